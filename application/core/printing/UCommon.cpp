/*
 * Makes the QR barcode pictures of the forms. EncodeQRBitmap converts the text to GBK, has
 * libqrencode encode the bytes, and draws the symbol with MonochromeBitmap as the bytes of a
 * bitmap file. CreateQRBitmap adds the failure box. SaveQRPicture frames the record and writes the
 * picture, and SaveQRFiles also writes the raw record beside it. A file that cannot be written
 * raises EdsError, while a failed encoding still writes an empty picture file.
 */
#include "UCommon.h"

#include "UdsDialogs.h"
#include "UdsEncoding.h"
#include "UdsErrors.h"
#include "UdsIOUtils.h"

#include <QFileInfo>
#include <QtEndian>

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

void PutLE16(QByteArray &Bytes, qsizetype At, quint16 Value)
{
    qToLittleEndian(Value, Bytes.data() + At);
}

void PutLE32(QByteArray &Bytes, qsizetype At, quint32 Value)
{
    qToLittleEndian(Value, Bytes.data() + At);
}

// A Windows bitmap of one bit per pixel: palette entry 0 white, 1 black; rows
// bottom-up, each padded to four bytes.
QByteArray MonochromeBitmap(const QRcode &Code)
{
    // Example: a 21-module symbol plus four quiet modules on each side gives 29 modules, which is
    // 116 pixels a side. Rows of 116 bits round up to 128 bits, which is 16 bytes.
    const int Modules = Code.width + 2 * TCommon::QuietModules;
    const int Side = Modules * TCommon::ModulePixels;
    const int RowBytes = (Side + 31) / 32 * 4;
    // The header is 14 bytes of file header, 40 bytes of info header and 8 bytes for the two
    // palette entries.
    const int HeaderSize = 14 + 40 + 8;
    QByteArray Bytes(HeaderSize + qsizetype(RowBytes) * Side, '\0');
    Bytes[0] = 'B';
    Bytes[1] = 'M';
    PutLE32(Bytes, 2, quint32(Bytes.size()));
    PutLE32(Bytes, 10, HeaderSize);
    PutLE32(Bytes, 14, 40);
    PutLE32(Bytes, 18, quint32(Side));
    // A positive height marks the rows as stored bottom-up, so pixel row Y lies at row Side - 1 -
    // Y of the data.
    PutLE32(Bytes, 22, quint32(Side));
    PutLE16(Bytes, 26, 1);
    PutLE16(Bytes, 28, 1);
    PutLE32(Bytes, 34, quint32(RowBytes * Side));
    PutLE32(Bytes, 38, 3780); // 96 dpi in pixels per metre
    PutLE32(Bytes, 42, 3780);
    PutLE32(Bytes, 46, 2);
    for (int Index = 0; Index < 3; ++Index)
        Bytes[54 + Index] = char(0xFF);
    auto *Pixels = reinterpret_cast<uchar *>(Bytes.data() + HeaderSize);
    const int Quiet = TCommon::QuietModules * TCommon::ModulePixels;
    // Each module row is drawn once into its first pixel row, then copied.
    for (int ModuleY = 0; ModuleY < Code.width; ++ModuleY) {
        const int FirstY = Quiet + ModuleY * TCommon::ModulePixels;
        uchar *Row = Pixels + qsizetype(Side - 1 - FirstY) * RowBytes;
        const unsigned char *Modules = Code.data + qsizetype(ModuleY) * Code.width;
        for (int ModuleX = 0; ModuleX < Code.width; ++ModuleX) {
            // In a libqrencode module byte only the lowest bit means a dark module; the other bits
            // carry other information.
            if (!(Modules[ModuleX] & 1))
                continue;
            const int FirstX = Quiet + ModuleX * TCommon::ModulePixels;
            for (int X = FirstX; X < FirstX + TCommon::ModulePixels; ++X)
                Row[X / 8] |= uchar(0x80 >> (X % 8));
        }
        for (int Y = FirstY + 1; Y < FirstY + TCommon::ModulePixels; ++Y)
            std::memcpy(Pixels + qsizetype(Side - 1 - Y) * RowBytes, Row, size_t(RowBytes));
    }
    return Bytes;
}

} // namespace

QString TCommon::FrameRecord(const QString &Record)
{
    return u"<BEGIN>%$#"_s + Record + u"<END>"_s;
}

QByteArray TCommon::EncodeQRBitmap(const QString &Text, int &Status)
{
    bool Ok = false;
    const QByteArray Bytes = TdsEncoding::ToGBK(Text, &Ok);
    if (!Ok) {
        Status = qrsNotGBK;
        return {};
    }
    // errno is cleared first, so an ERANGE left by an earlier call is not read as this encode's
    // "too long" failure.
    errno = 0;
    // Version 0 lets the encoder pick the smallest version that holds the bytes, and the case
    // argument 0 keeps the data in 8-bit mode.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> Code(
        QRcode_encodeData(int(Bytes.size()), reinterpret_cast<const unsigned char *>(Bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!Code) {
        Status = errno == ERANGE ? qrsTooLong : qrsFailed;
        return {};
    }
    Status = qrsOk;
    return MonochromeBitmap(*Code);
}

QByteArray TCommon::CreateQRBitmap(const QString &Text)
{
    int Status = 0;
    QByteArray Bitmap = EncodeQRBitmap(Text, Status);
    if (Status != qrsOk)
        TdsDialogs::ShowMessage(u"#%1 二维条码生成失败，请检查要打印的内容是否超长！"_s.arg(Status), mkError);
    return Bitmap;
}

bool TCommon::SaveQRPicture(const QString &Payload, const QString &FileName)
{
    const QByteArray Bitmap = CreateQRBitmap(FrameRecord(Payload));
    if (!TdsIOUtils::StringToFile(Bitmap, FileName))
        throw EdsError(u"无法写入二维条码图片“%1”，请检查报表文件夹是否可写！"_s.arg(FileName));
    // The file is written even when the bitmap is empty, so a stale picture from an earlier run is
    // replaced.
    return !Bitmap.isEmpty();
}

bool TCommon::SaveQRFiles(const QString &Record, const QString &PictureFileName)
{
    // The data file is written even when no picture was made.
    const bool Made = SaveQRPicture(Record, PictureFileName);
    const QFileInfo Info(PictureFileName);
    const QString DataFileName = Info.path() + u'/' + Info.completeBaseName() + u".dat"_s;
    // A character outside GBK has already failed the picture; the text keeps the rest.
    if (!TdsIOUtils::StringToFile(TdsEncoding::ToGBK(Record), DataFileName))
        throw EdsError(u"无法写入二维条码内容文件“%1”，请检查报表文件夹是否可写！"_s.arg(DataFileName));
    return Made;
}
