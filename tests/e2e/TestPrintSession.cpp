#include "TE2ETest.h"

#include "TPdfTools.h"
#include "TPrintSamples.h"
#include "UGlobal.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

TEST_F(E2ETest, RefundFormsPrintToTheFilePrinterOnADeskWithoutAPrinter)
{
    // No print server answers, so the system lists no printer of its own.
    qputenv("CUPS_SERVER", (Dir.path() + u"/no-print-server"_s).toLocal8Bit());
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine lists printers of its own";
    if (!HasPdfTools() || !HasZbar())
        GTEST_SKIP() << "poppler-utils or zbarimg missing";
    // One application as the windows would have saved it: both amount rows, one product, one voucher.
    ASSERT_TRUE(Seed(CompleteTaxpayer));
    ASSERT_TRUE(Seed(u"INSERT INTO RJXX (ID, SQRJMC, RJFL, JCZMZH, JCJGMC, CPZSZH, CPZSBM) "
                     "VALUES (1, '打印财务软件V1.0', '03', 'JC-1', '评测中心', 'ZS-1', '工业和信息化部')"_s));
    ASSERT_TRUE(Seed(u"INSERT INTO JZJTSQXX (ID, SKSSQ, TSZL_DM, TSYY, DJR_DM, DJ_RQ) "
                     "VALUES (1, '2011-03', 1, '实际税负超过3%的部分即征即退', 'sa', '2011-04-01')"_s));
    ASSERT_TRUE(Seed(u"INSERT INTO XMSE (ID, JZJTSQXX_DM, XM_DM, XSE, XSSE, JXSE, JXSEZC, YNZZS, HAVEZZS, TSQTHZSS, "
                     "DJR_DM, DJ_RQ) VALUES (1, 1, 1, 0, 0, 0, 0, 0, 0, NULL, 'sa', '2011-04-01'), "
                     "(2, 1, 2, 2000, 340, 100, 0, 240, 240, 180, 'sa', '2011-04-01')"_s));
    ASSERT_TRUE(
        Seed(u"INSERT INTO TSCP (ID, RDID, TYPE, SQCODE, DJR_DM, DJ_RQ) VALUES (1, 1, 1, 1, 'sa', '2011-04-01')"_s));
    ASSERT_TRUE(Seed(u"INSERT INTO JKSXX (ID, JZJTSQXX_DM, SZDM, YSKM, SPHM, SKSSQ, SE, DJR_DM, DJ_RQ) "
                     "VALUES (1, 1, 1, '101', '123456789012345678', '2011-03', 240, 'sa', '2011-04-01')"_s));
    const QString PdfFile = Dir.path() + u"/打印/退税申请.pdf"_s;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(PdfFile).absolutePath()));

    LogInAndOpen(u"miTT"_s, u"TSSQSPManageForm"_s);
    Session.ExpectCell(u"dgdTSSQ"_s, 0, u"税款所属时间"_s, u"2011-03"_s);
    Session.Click(u"btnPrint"_s);
    Session.WaitForWindow(u"TdsReportPreviewForm"_s);
    Session.Screenshot(u"preview"_s);
    // From the pages by Tab to 打印, which the file printer takes: it asks for the file.
    Session.PressKeyUntil(Qt::Key_Tab, u"tbtnPrint"_s);
    Session.PressKey(Qt::Key_Return);
    Session.Screenshot(u"file-question"_s);
    Session.TypeInto(u"fileNameEdit"_s, PdfFile);
    Session.PressKey(Qt::Key_Return);
    Session.WaitForWindow(u"TdsReportPreviewForm"_s);
    Session.PressKey(Qt::Key_Escape);
    Session.WaitForWindow(u"TSSQSPManageForm"_s);
    Session.Click(u"tbtnClose"_s);
    Session.Click(u"tbUX"_s);
    Session.AnswerBox(u"是"_s, u"您确定要退出本系统吗？"_s);
    ASSERT_TRUE(Session.Run());

    // Three copies of the form, the product list, two copies of the approval table.
    ASSERT_EQ(PdfPageCount(PdfFile), 6);
    EXPECT_TRUE(PdfText(PdfFile).contains(u"打印财务软件V1.0"_s));
    const QString Pages = Dir.path() + u"/page"_s;
    // The approval table's denser code needs more than the lowest resolution.
    ASSERT_TRUE(PdfRendersToPng(PdfFile, Pages, 100));
    const QString ReportDir = Paths().GetReportDir();
    const struct
    {
        int Page;
        const char *Record;
    } Codes[] = {{1, "tssp.dat"}, {2, "tssp.dat"}, {3, "tssp.dat"}, {4, "tsrjcp1.dat"}, {5, "jks.dat"}, {6, "jks.dat"}};
    for (const auto &C : Codes) {
        const QByteArray Expected = FramedDat(ReportDir + QString::fromLatin1(C.Record));
        ASSERT_FALSE(Expected.isEmpty()) << C.Record;
        EXPECT_EQ(DecodeQR(u"%1-%2.png"_s.arg(Pages).arg(C.Page)), Expected) << "page " << C.Page;
    }
}
