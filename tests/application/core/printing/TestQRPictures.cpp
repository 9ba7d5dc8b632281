/*
 * Checks that TCommon writes QR pictures. SaveQRFiles writes a BMP and, next to it, a file with
 * the same name ending in .dat that holds the record in GBK. SaveQRPicture writes only the
 * picture. Each test gets its own temporary folder. TScriptedDialogs records the dialogs it is
 * asked for in Shown instead of showing them. The decoding test needs the zbarimg tool and is
 * skipped without it.
 */
#include "TPrintSamples.h"
#include "TScriptedDialogs.h"
#include "UCommon.h"
#include "UdsEncoding.h"
#include "UdsErrors.h"
#include "UdsIOUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class QRPictures : public ::testing::Test
{
protected:
    // Every file a test names lives in the fixture's temporary folder.
    QString File(const QString &Name) const { return Dir.path() + u'/' + Name; }
    QByteArray Bytes(const QString &Name) const { return TdsIOUtils::FileToString(File(Name)); }

    QTemporaryDir Dir;
    TScriptedDialogs Dialogs;
};

} // namespace

TEST_F(QRPictures, PictureDecodesToTheFramedGBKBytesAndTheDatFileHoldsTheRecord)
{
    if (!HasZbar())
        GTEST_SKIP() << "zbarimg missing";
    const QString Records[] = {
        u"2000%$#1%$#"_s,
        u"2001%$#北京华林软件有限公司%$#A#$%#$%C#$%%$#"_s, // Chinese and an empty sub-field
        u"3000%$#增值税#$%#$%#$%￥#$%1#$%-5.00%$#"_s,
    };
    for (const auto &Record : Records) {
        ASSERT_TRUE(TCommon::SaveQRFiles(Record, File(u"code.bmp"_s)));
        // The decoded bytes are the record with "<BEGIN>%$#" before it and "<END>" after it, all
        // in GBK. The .dat file holds only the record, without that framing.
        EXPECT_EQ(DecodeQR(File(u"code.bmp"_s)), TdsEncoding::ToGBK(u"<BEGIN>%$#"_s + Record + u"<END>"_s))
            << qPrintable(Record);
        EXPECT_EQ(Bytes(u"code.dat"_s), TdsEncoding::ToGBK(Record));
    }
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
    // The .dat name replaces the ".bmp" ending instead of being added after it.
    EXPECT_FALSE(QFile::exists(File(u"code.bmp.dat"_s)));
}

TEST_F(QRPictures, PictureIsAOneBitBitmapWithAQuietZone)
{
    ASSERT_TRUE(TCommon::SaveQRPicture(u"1000%$#"_s, File(u"rjcp.bmp"_s)));
    const QByteArray Bmp = Bytes(u"rjcp.bmp"_s);
    // 62 bytes is a 14-byte file header, a 40-byte info header and two 4-byte palette entries, the
    // smallest size a 1-bit BMP with pixels can have.
    ASSERT_GT(Bmp.size(), 62);
    EXPECT_TRUE(Bmp.startsWith("BM"));
    // In the BMP header, offset 2 holds the file size, 18 the width, 22 the height and 28 the bits
    // per pixel. Equal width and height means the picture is square.
    EXPECT_EQ(qFromLittleEndian<quint32>(Bmp.constData() + 2), quint32(Bmp.size()));
    EXPECT_EQ(qFromLittleEndian<quint16>(Bmp.constData() + 28), 1); // bits per pixel
    const int Side = qFromLittleEndian<qint32>(Bmp.constData() + 18);
    EXPECT_EQ(qFromLittleEndian<qint32>(Bmp.constData() + 22), Side);
    // The top rows (stored last) are the quiet zone: white, palette entry 0.
    const int RowBytes = (Side + 31) / 32 * 4;
    // BMP stores rows bottom-up, so the top rows are the last bytes of the file. The quiet zone is
    // QuietModules times ModulePixels pixel rows high.
    const QByteArray TopRows = Bmp.right(qsizetype(RowBytes) * TCommon::QuietModules * TCommon::ModulePixels);
    EXPECT_EQ(TopRows.count('\0'), TopRows.size());
}

TEST_F(QRPictures, FailureShowsItsStatusAndWritesAnEmptyPictureAndTheDatFile)
{
    // The status number of each case appears after '#' in the error text.
    const struct
    {
        QString Record;
        int Status;
    } Cases[] = {
        {u"汉"_s.repeated(2000), TCommon::qrsTooLong}, // 4000 bytes: more than version 40 holds at M
        {u"2000%$#😀%$#"_s, TCommon::qrsNotGBK},
    };
    for (const auto &C : Cases) {
        // A non-empty picture written beforehand shows that a failure empties the old file instead
        // of leaving it as it was.
        TdsIOUtils::StringToFile("older", File(u"tssp.bmp"_s));
        Dialogs.Shown.clear();
        EXPECT_FALSE(TCommon::SaveQRFiles(C.Record, File(u"tssp.bmp"_s)));
        ASSERT_EQ(Dialogs.Shown.size(), 1);
        EXPECT_EQ(Dialogs.Shown[0].Text, u"#%1 二维条码生成失败，请检查要打印的内容是否超长！"_s.arg(C.Status));
        EXPECT_EQ(Dialogs.Shown[0].Kind, mkError);
        EXPECT_TRUE(QFile::exists(File(u"tssp.bmp"_s)));
        EXPECT_TRUE(Bytes(u"tssp.bmp"_s).isEmpty());
        // The record file is written even when the picture cannot be made.
        EXPECT_FALSE(Bytes(u"tssp.dat"_s).isEmpty());
    }
}

TEST_F(QRPictures, PrintingAgainReplacesBothFiles)
{
    ASSERT_TRUE(TCommon::SaveQRFiles(u"2001%$#甲%$#"_s, File(u"tsrjcp1.bmp"_s)));
    const QByteArray First = Bytes(u"tsrjcp1.bmp"_s);
    // A longer record gives a different picture, so the comparison shows that both files were
    // overwritten.
    ASSERT_TRUE(TCommon::SaveQRFiles(u"2001%$#乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙%$#"_s, File(u"tsrjcp1.bmp"_s)));
    EXPECT_NE(Bytes(u"tsrjcp1.bmp"_s), First);
    EXPECT_EQ(Bytes(u"tsrjcp1.dat"_s), TdsEncoding::ToGBK(u"2001%$#乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙%$#"_s));
}

TEST_F(QRPictures, LinksPlacedInTheReportFolderAreReplacedNotWrittenThrough)
{
    // Someone else's files, linked in as the picture and its record.
    QDir(Dir.path()).mkdir(u"elsewhere"_s);
    TdsIOUtils::StringToFile("picture owner", File(u"elsewhere/a"_s));
    TdsIOUtils::StringToFile("record owner", File(u"elsewhere/b"_s));
    // Both output names are links to other files. After the save, the targets keep their contents
    // and the report folder holds regular files.
    ASSERT_TRUE(QFile::link(File(u"elsewhere/a"_s), File(u"tssp.bmp"_s)));
    ASSERT_TRUE(QFile::link(File(u"elsewhere/b"_s), File(u"tssp.dat"_s)));
    ASSERT_TRUE(TCommon::SaveQRFiles(u"2000%$#"_s, File(u"tssp.bmp"_s)));
    EXPECT_EQ(Bytes(u"elsewhere/a"_s), "picture owner");
    EXPECT_EQ(Bytes(u"elsewhere/b"_s), "record owner");
    EXPECT_TRUE(Bytes(u"tssp.bmp"_s).startsWith("BM"));
    EXPECT_EQ(Bytes(u"tssp.dat"_s), "2000%$#");
    EXPECT_FALSE(QFileInfo(File(u"tssp.bmp"_s)).isSymLink());
    EXPECT_FALSE(QFileInfo(File(u"tssp.dat"_s)).isSymLink());
}

TEST_F(QRPictures, UnwritableFolderRaises)
{
    // A folder that does not exist raises EdsError instead of returning false.
    EXPECT_THROW(TCommon::SaveQRFiles(u"2000%$#"_s, File(u"missing/tssp.bmp"_s)), EdsError);
}
