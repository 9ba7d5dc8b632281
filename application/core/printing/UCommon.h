#pragma once

#include <QByteArray>
#include <QString>

// QR barcode pictures of the printed forms: the framed record's GBK bytes in
// 8-bit mode, level M, the smallest version that holds them, as a 1-bit bitmap.
class TCommon
{
public:
    TCommon() = delete;

    // Status codes: 1 made; the others are shown in the failure box.
    static constexpr int qrsOk = 1;
    static constexpr int qrsTooLong = 2; // more bytes than the largest version holds
    static constexpr int qrsNotGBK = 3;  // a character that code page 936 cannot hold
    static constexpr int qrsFailed = 4;  // the encoder failed otherwise

    static constexpr int ModulePixels = 4;
    static constexpr int QuietModules = 4;

    static QString FrameRecord(const QString &Record);
    // The bitmap file's bytes, empty when no barcode was made; Status as above.
    static QByteArray EncodeQRBitmap(const QString &Text, int &Status);
    // As EncodeQRBitmap, and the failure box "#<status> 二维条码生成失败…" when empty.
    static QByteArray CreateQRBitmap(const QString &Text);
    // Frames Payload and writes its picture to FileName, an empty file when no
    // barcode was made. Raises EdsError when the file cannot be written.
    static bool SaveQRPicture(const QString &Payload, const QString &FileName);
    // The picture and, beside it with the extension ".dat", the record alone as
    // GBK bytes; both replace older files. The result is the picture's.
    static bool SaveQRFiles(const QString &Record, const QString &PictureFileName);
};
