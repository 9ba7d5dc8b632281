#pragma once

#include <QByteArray>
#include <QString>

class TdsIOUtils
{
public:
    TdsIOUtils() = delete;

    // Inflated output beyond this is refused: the region file is outside input.
    static constexpr qsizetype DefaultInflateLimit = qsizetype(16) * 1024 * 1024;

    // No version resource on this platform: the running program answers the
    // version its main set (QCoreApplication::applicationVersion), any other file nothing.
    static QString GetVersionInfoValue(const QString &FileName, const QString &Key);
    static QString GetFileVersion(const QString &FileName);
    // Both "\" and "/" separate folders.
    static QString ExtractFileNameEx(const QString &FileName);
    static QString ExtractFileTitle(const QString &FileName, bool WithExtension);
    static bool DeleteFileEx(const QString &FileName);
    static QString EncodeBase64(const QByteArray &Bytes);
    // Line breaks are ignored; Ok is false for text that is not base64.
    static QByteArray DecodeBase64(const QString &Text, bool *Ok = nullptr);
    // Writes beside the file and renames over it, so the old file survives a failed write.
    static bool StringToFile(const QByteArray &Bytes, const QString &FileName);
    // Raises EdsError when the file cannot be read.
    static QByteArray FileToString(const QString &FileName);
    // RFC 1950 stream; raises EdsError on a truncated or damaged stream or past MaxOutput.
    static QByteArray DecompressString(const QByteArray &Bytes, qsizetype MaxOutput = DefaultInflateLimit);
};
