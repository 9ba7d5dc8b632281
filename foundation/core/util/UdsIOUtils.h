#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The points at which a checked copy, and the putting back of the file it
// replaced, can fail; tests make each fail here.
enum TdsCopyStep { csWrite, csSync, csVerify, csReplace, csPutBack };

struct TdsCopyChecks
{
    std::function<bool(TdsCopyStep Step)> StepFails;
    // A check of the finished copy before it replaces the target: false with ErrorText.
    std::function<bool(const QString &CopyFile, QString &ErrorText)> CheckCopy;
    // When set, the checked copy does not itself replace the target: this
    // writes PartFile, a new empty part file of the target's, from it, and
    // that file replaces the target. False with ErrorText.
    std::function<bool(const QString &CopyFile, const QString &PartFile, QString &ErrorText)> MakeReplacement;
    // Told the bytes read and written so far of all the copy's reading and
    // writing (Total: three times the source's size), after every chunk.
    std::function<void(qint64 Done, qint64 Total)> Progress;
    // When set, the target that the copy replaces stays under the part name
    // given here, for PutBackKept or DeleteKept.
    QString *KeptTarget = nullptr;
    // When set, tells whether a failure was the source changing while it was copied.
    bool *SourceChanged = nullptr;
};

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
    // Takes from an existing file every permission beyond its owner's; false when that failed.
    static bool MakeOwnerOnly(const QString &FileName);
    static QString EncodeBase64(const QByteArray &Bytes);
    // Line breaks are ignored; Ok is false for text that is not base64.
    static QByteArray DecodeBase64(const QString &Text, bool *Ok = nullptr);
    // Writes a new file beside FileName, made exclusively, and renames it over
    // FileName: the old file survives a failed write, and a link placed at
    // FileName is replaced, never written through. ErrorText: the reason of a failure.
    static bool StringToFile(const QByteArray &Bytes, const QString &FileName, QString *ErrorText = nullptr);
    // Copies Source over Target whole or not at all: every write checked, the
    // copy synced, read back and compared with the source (size and SHA-256),
    // the source seen unchanged (its size, time and file the same, its bytes
    // read again alike) and the copy given to Checks.CheckCopy before it is
    // renamed over Target and the folder synced. On failure Target is as it
    // was, no part file is left and ErrorText says why (a full disk as such).
    // The copy is owner-only.
    static bool CopyFileWhole(const QString &Source, const QString &Target, QString &ErrorText,
                              const TdsCopyChecks &Checks = {});
    // Has Write fill a new, empty part file of FileName and gives the finished
    // file that name, never over a file that stands there by then (which is
    // left as it is, and ErrorText says so); a failure leaves no part file.
    static bool CreateFileWhole(const QString &FileName,
                                const std::function<bool(const QString &PartFile, QString &ErrorText)> &Write,
                                QString &ErrorText);
    // Part files are named after their target, ".<name>.~morv-" + 6 random
    // letters or digits + ".part", so that only this program's are cleaned up;
    // a name too long for the folder's file system is shortened and told apart
    // by a digest of it. KeepAside gives FileName a second name of that shape
    // ending in ".kept", which no clean-up takes; PutBackKept renames it back.
    static bool KeepAside(const QString &FileName, QString &Kept, QString &ErrorText);
    static bool PutBackKept(const QString &Kept, const QString &FileName);
    static void DeleteKept(const QString &Kept);
    // Bytes that the folder's file system gives this user; -1 when it cannot tell.
    static qint64 FreeSpace(const QString &Folder);
    // A size as a clerk reads it: "317 MB", "1.9 GB".
    static QString SizeText(qint64 Bytes);
    // Raises EdsError when the file cannot be read.
    static QByteArray FileToString(const QString &FileName);
    // RFC 1950 stream; raises EdsError on a truncated or damaged stream or past MaxOutput.
    static QByteArray DecompressString(const QByteArray &Bytes, qsizetype MaxOutput = DefaultInflateLimit);
};
