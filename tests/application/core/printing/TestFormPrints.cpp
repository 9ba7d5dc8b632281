/*
 * Tests the refund and confirmation print paths from start to finish. Each case checks the
 * records, prepares a report into the report directory with a fixed text measurer, and then
 * inspects the prepared pages, the files written to that directory and the dialogs shown. The
 * fixture installs a print environment with one printer for each test and seeds RJXX rows with IDs
 * 1 to 20, so that sample products pointing at those IDs pass the completeness checks. PrintRefund
 * runs the check and then the preparation, and stops at the first failure. PageText and Item read
 * the most recent prepared report, so they describe whichever print ran last.
 */
#include "TFixedTextMeasurer.h"
#include "THostFolder.h"
#include "TPrintSamples.h"
#include "UAmountCells.h"
#include "UFormPrints.h"
#include "UTaxpayer.h"
#include "UdsAdoDBKit.h"
#include "UdsEncoding.h"
#include "UdsIOUtils.h"
#include "UdsPrinters.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A print environment that reports the names in Names and no paper sizes. Clearing Names makes it
// report no printer at all, which the first test uses to reach the missing-driver warning.
class TOnePrinter : public TdsPrintEnvironment
{
public:
    QStringList PrinterNames() const override { return Names; }
    QList<TdsPaperInfo> Papers() const override { return {}; }
    QStringList Names{u"测试打印机"_s};
};

class FormPrints : public THostTest
{
protected:
    // The base SetUp must run first so that GlobalState exists. The printer is installed before
    // any print call. Each seeded row has non-empty JCZMZH, JCJGMC and CPZSZH values and an empty
    // ZZQZSZH.
    void SetUp() override
    {
        THostTest::SetUp();
        TdsPrinters::Install(&Printer);
        ReportDir = GlobalState->PathInfo->GetReportDir();
        for (int ID = 1; ID <= 20; ++ID)
            Exec(*GlobalState->DBKit,
                 u"INSERT INTO RJXX (ID, JCZMZH, JCJGMC, CPZSZH, ZZQZSZH) VALUES (?, 'T', 'B', 'P', '')"_s, {ID});
    }
    // Uninstalls the environment before the base teardown, so no installed pointer still refers to
    // this fixture's Printer member after the test.
    void TearDown() override
    {
        TdsPrinters::Install(nullptr);
        THostTest::TearDown();
    }

    // The && short-circuits, so preparation (which writes the picture and .dat files) runs only
    // when the check passes. Prepared is filled through the last argument.
    bool PrintRefund(const TRefundPrintData &Data)
    {
        return CheckRefundPrint(Data, *GlobalState->Taxpayer)
            && PrepareRefundPrint(Data, ReportDir, Measurer, Prepared);
    }
    // Prepared is replaced only after the check passes, so on a failed check it still holds the
    // pages of an earlier print.
    bool PrintConfirmation(const TConfirmPrintData &Data)
    {
        if (!CheckConfirmationRecords(Data))
            return false;
        Prepared = PrepareConfirmationPrint(Data, ReportDir, Measurer);
        return true;
    }
    // Lists regular files only, sorted by name, so expected lists can be written in alphabetical
    // order.
    QStringList ReportFiles() const { return QDir(ReportDir).entryList(QDir::Files, QDir::Name); }
    // The texts of a prepared page, joined by line breaks.
    QString PageText(int PageNo) const
    {
        QStringList Texts;
        // PageNo counts from 1. Items with empty text are skipped, so blank cells add no empty
        // lines.
        for (const auto &Item : Prepared.Pages.at(PageNo - 1).Items)
            if (!Item.Text.isEmpty())
                Texts << Item.Text;
        return Texts.join(u'\n');
    }
    // Returns the first element with that name on the page, or nullptr when the page has none.
    const TdsReportElement *Item(int PageNo, const QString &Name) const
    {
        for (const auto &Element : Prepared.Pages.at(PageNo - 1).Items)
            if (Element.Name == Name)
                return &Element;
        return nullptr;
    }

    TOnePrinter Printer;
    TFixedTextMeasurer Measurer;
    QString ReportDir;
    TdsPreparedReport Prepared;
};

} // namespace

TEST_F(FormPrints, RefundPrintStopsBeforeWritingAnything)
{
    TRefundPrintData NoAmounts = SampleRefund(3, 1);
    NoAmounts.HasAmounts = false;
    TRefundPrintData Incomplete = SampleRefund(3, 1);
    // The second product points at row 99, which is inserted with only JCZMZH and CPZSZH, so its
    // details count as incomplete.
    Incomplete.Products[1].RJID = 99;
    Exec(*GlobalState->DBKit, u"INSERT INTO RJXX (ID, JCZMZH, CPZSZH) VALUES (99, 'T', 'P')"_s);
    TRefundPrintData Separator = SampleRefund(3, 1);
    // The message names the product by its position counted from 1, here the third.
    Separator.Products[2].SQRJMC = u"财务%$#软件"_s;
    const struct
    {
        const char *Case;
        TRefundPrintData Data;
        const char16_t *Message;
    } Cases[] = {
        {"no amount row", NoAmounts, u"请选择要打印的记录！"},
        {"no product", SampleRefund(0, 1), u"申请退还增值税税款的软件产品不能为空！"},
        {"incomplete product", Incomplete, u"申请退还增值税税款的软件产品信息填写不完整！"},
        {"separator in a name", Separator,
         u"“第3个软件产品”中含有二维条码的分隔符“%$#”或“#$%”，税务机关将无法识读，请修改后再打印！"},
    };
    for (const auto &C : Cases) {
        // Clearing the dialogs before each case means each case sees only the messages it caused.
        Dialogs.Shown.clear();
        EXPECT_FALSE(PrintRefund(C.Data)) << C.Case;
        // ASSERT rather than EXPECT, so Shown[0] is never read when no dialog was shown.
        ASSERT_EQ(Dialogs.Texts(), QStringList{QString::fromUtf16(C.Message)}) << C.Case;
        EXPECT_EQ(Dialogs.Shown[0].Kind, mkWarning);
    }
    // With no printer names left, an otherwise valid sample must fail at the printer check.
    Printer.Names.clear();
    Dialogs.Shown.clear();
    EXPECT_FALSE(PrintRefund(SampleRefund(3, 1)));
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"没有可用的打印机驱动程序！"_s});
    // Five failed prints leave the report directory empty, which shows that every check runs
    // before any file is written.
    EXPECT_TRUE(ReportFiles().isEmpty());
}

TEST_F(FormPrints, RefundPrintPagesComeInOrderEachReportCountingItsOwn)
{
    // Each entry lists the page order: application pages, list pages from 2 onward, approval
    // pages, then the voucher continuation page. Each report numbers only its own pages.
    const struct
    {
        int Products, Vouchers;
        QStringList Pages; // the title each page shows
    } Cases[] = {
        {8, 2, {u"申请表"_s, u"申请表"_s, u"申请表"_s, u"清单 2/2"_s, u"审批表"_s, u"审批表"_s}},
        {17,
         3,
         {u"申请表"_s, u"申请表"_s, u"申请表"_s, u"清单 2/4"_s, u"清单 3/4"_s, u"清单 4/4"_s, u"审批表"_s, u"审批表"_s,
          u"缴款书 2/2"_s}},
    };
    for (const auto &C : Cases) {
        Dialogs.Shown.clear();
        ASSERT_TRUE(PrintRefund(SampleRefund(C.Products, C.Vouchers)));
        EXPECT_TRUE(Dialogs.Shown.isEmpty());
        ASSERT_EQ(Prepared.Pages.size(), C.Pages.size()) << C.Products;
        // Eight products go on each list page. With 17 products, (17 + 7) / 8 = 3, so the
        // application pages show 4 pages in all and the list pages are numbered 2/4 to 4/4.
        const int ListPages = (C.Products + 7) / 8;
        for (int PageNo = 1; PageNo <= C.Pages.size(); ++PageNo) {
            const QString Text = PageText(PageNo);
            const QString Kind = C.Pages.at(PageNo - 1);
            if (Kind == u"申请表"_s) {
                EXPECT_TRUE(Text.contains(u"增值税即征即退申请表"_s));
                EXPECT_TRUE(Text.contains(u"第 1 页  共 %1 页"_s.arg(ListPages + 1))) << qPrintable(Text);
            } else if (Kind.startsWith(u"清单"_s)) {
                EXPECT_TRUE(Text.contains(u"《申请退还增值税款的软件产品清单》"_s));
                // mid(3) skips the two characters of the label and the space, so "清单 2/4" becomes
                // "2/4" and splits into the page number and the page count.
                const QStringList Numbers = Kind.mid(3).split(u'/');
                EXPECT_TRUE(Text.contains(u"第 %1 页　　共 %2 页"_s.arg(Numbers[0], Numbers[1]))) << qPrintable(Text);
            } else if (Kind == u"审批表"_s) {
                EXPECT_TRUE(Text.contains(u"Hollinvale退税申请审批表"_s));
                // More than two vouchers add a continuation page, which makes the approval report
                // two pages long.
                EXPECT_TRUE(Text.contains(u"第 1 页  共 %1 页"_s.arg(C.Vouchers > 2 ? 2 : 1))) << qPrintable(Text);
            } else {
                EXPECT_TRUE(Text.contains(u"缴款书信息"_s));
                EXPECT_TRUE(Text.contains(u"第 2 页  共 2 页"_s));
            }
        }
    }
    // The last list page of 17 products holds the seventeenth alone.
    EXPECT_TRUE(PageText(6).contains(u"华林财务软件V17.0"_s));
    // The sixteenth product sits on page 5, so page 6 holds only the seventeenth.
    EXPECT_FALSE(PageText(6).contains(u"华林财务软件V16.0"_s));
}

TEST_F(FormPrints, RefundPrintWritesEveryPictureAndPlacesItOnItsPage)
{
    const TRefundPrintData Data = SampleRefund(17, 3);
    ASSERT_TRUE(PrintRefund(Data));
    // Each of the five records gets a .bmp picture and a .dat text file.
    EXPECT_EQ(ReportFiles(),
              QStringList({u"jks.bmp"_s, u"jks.dat"_s, u"tsrjcp1.bmp"_s, u"tsrjcp1.dat"_s, u"tsrjcp2.bmp"_s,
                           u"tsrjcp2.dat"_s, u"tsrjcp3.bmp"_s, u"tsrjcp3.dat"_s, u"tssp.bmp"_s, u"tssp.dat"_s}));
    // ReportDir is joined directly to the file name, so the directory path must end with a
    // separator.
    const auto File = [this](const QString &Name) { return TdsIOUtils::FileToString(ReportDir + Name); };
    // The three application pages share one picture. List pages 4 to 6 get tsrjcp1 to tsrjcp3,
    // because list picture numbers start at 1 on the second list page.
    for (int PageNo = 1; PageNo <= 3; ++PageNo)
        EXPECT_EQ(Item(PageNo, u"pvBarCode1"_s)->Picture, File(u"tssp.bmp"_s));
    for (int PageNo = 1; PageNo <= 3; ++PageNo)
        EXPECT_EQ(Item(3 + PageNo, u"pvBarCodeList"_s)->Picture, File(u"tsrjcp%1.bmp"_s.arg(PageNo)));
    EXPECT_EQ(Item(7, u"pvBarCodeJKS"_s)->Picture, File(u"jks.bmp"_s));
    EXPECT_EQ(Item(8, u"pvBarCodeJKS"_s)->Picture, File(u"jks.bmp"_s));
    // The .dat file holds the GBK encoding of the record text: type code 2003, the taxpayer
    // fields, and the seventeenth product's four sub-fields, each ended by the list separator and
    // then closed by the field separator.
    EXPECT_EQ(File(u"tsrjcp3.dat"_s),
              TdsEncoding::ToGBK(u"2003%$#北京华林软件有限公司%$#110108123456789%$#"
                                 u"华林财务软件V17.0#$%检字17号    软件评测中心#$%"
                                 u"京DGY-2011-0017    北京市经济和信息化委员会#$%"
                                 u"软著登字第1017号    国家版权局#$%%$#"_s));
    // The picture and file checks above have already run when decoding is skipped.
    if (!HasZbar())
        GTEST_SKIP() << "zbarimg missing";
    // Each picture must decode to the framed contents of the .dat file with the same name.
    for (const auto &Name : {u"tssp"_s, u"jks"_s, u"tsrjcp1"_s, u"tsrjcp2"_s, u"tsrjcp3"_s})
        EXPECT_EQ(DecodeQR(ReportDir + Name + u".bmp"_s), FramedDat(ReportDir + Name + u".dat"_s)) << qPrintable(Name);
}

TEST_F(FormPrints, VoucherRowsOfTheApprovalTable)
{
    // Voucher amounts are shown in fen in ten cells. The total of the first two is 10050 + 20050 =
    // 30100. With three vouchers the rows stay blank, the total is 60150, and the vouchers move to
    // a continuation page.
    const struct
    {
        int Vouchers;
        const char16_t *Row1, *Row2, *Total;
        bool Continuation;
    } Cases[] = {
        {0, u"          ", u"          ", u"          ", false}, // empty rows instead of a failure
        {1, u"    ￥10050", u"          ", u"    ￥10050", false},
        {2, u"    ￥10050", u"    ￥20050", u"    ￥30100", false},
        {3, u"          ", u"          ", u"    ￥60150", true},
    };
    for (const auto &C : Cases) {
        ASSERT_TRUE(PrintRefund(SampleRefund(1, C.Vouchers)));
        // With one product there are three application pages and one list page, so page 5 is the
        // first approval page. That gives 6 pages, or 7 with a continuation page.
        const int Approval = 5;
        EXPECT_EQ(Item(Approval, u"mvA"_s)->Text, QString::fromUtf16(C.Row1)) << C.Vouchers;
        EXPECT_EQ(Item(Approval, u"mvAA"_s)->Text, QString::fromUtf16(C.Row2)) << C.Vouchers;
        EXPECT_EQ(Item(Approval, u"mvB"_s)->Text, QString::fromUtf16(C.Total)) << C.Vouchers;
        // The tax kind appears only when one or two vouchers fill the rows.
        EXPECT_EQ(Item(Approval, u"Memo39"_s)->Text, C.Vouchers == 1 || C.Vouchers == 2 ? u"增值税"_s : QString());
        ASSERT_EQ(Prepared.Pages.size(), C.Continuation ? 7 : 6) << C.Vouchers;
        if (C.Continuation) {
            QStringList Cells;
            // The continuation page is the last page. Its mvE and mvF cells come in item order:
            // the three voucher amounts, then the total.
            for (const auto &Element : Prepared.Pages.last().Items)
                if (Element.Name == u"mvE"_s || Element.Name == u"mvF"_s)
                    Cells << Element.Text;
            EXPECT_EQ(Cells, QStringList({u"    ￥10050"_s, u"    ￥20050"_s, u"    ￥30050"_s, u"    ￥60150"_s}));
        }
    }
}

TEST_F(FormPrints, RefundAmountCellsAndTheLargeAmountWarning)
{
    TRefundPrintData Data = SampleRefund(1, 1);
    // 1234.56 is 123456 fen. It is right-aligned in ten cells, with the ￥ sign in the cell just
    // before the first digit, and the capital row puts its mark in the same position.
    Data.Amounts[1].TSQTHZSS = u"1234.56"_s;
    ASSERT_TRUE(PrintRefund(Data));
    EXPECT_EQ(Item(5, u"mvC"_s)->Text, u"   ￥123456"_s);
    EXPECT_EQ(Item(5, u"mvD"_s)->Text, u"   ⊗壹贰叁肆伍陆"_s);
    // The summary field on page 1 shows the amount exactly as entered.
    EXPECT_EQ(Item(1, u"Memo119"_s)->Text, u"1234.56"_s);
    EXPECT_TRUE(Dialogs.Shown.isEmpty());

    // 100000000 would need eleven cells, so both cell rows print blank. The print still succeeds,
    // with one warning that shows the amount with thousands separators and two decimals.
    Data.Amounts[1].TSQTHZSS = u"100000000"_s;
    Data.Amounts[1].XSE = QString(); // an empty amount prints an empty field
    ASSERT_TRUE(PrintRefund(Data));
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkWarning);
    EXPECT_TRUE(Dialogs.Shown[0].Text.contains(u"申请退还的增值税：100,000,000.00"_s))
        << qPrintable(Dialogs.Shown[0].Text);
    EXPECT_EQ(Item(5, u"mvC"_s)->Text, u"          "_s);
    EXPECT_EQ(Item(5, u"mvD"_s)->Text, u"          "_s);
    EXPECT_EQ(Item(1, u"Memo113"_s)->Text, QString());
}

TEST_F(FormPrints, FailedFormPictureAloneLeavesItsPlaceEmpty)
{
    TRefundPrintData Data = SampleRefund(1, 1);
    Data.Amounts[0].XSE = u"9"_s.repeated(3000); // only the form's record carries it
    ASSERT_TRUE(PrintRefund(Data));
    // A single picture failure only warns, and the print still returns true.
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"#2 二维条码生成失败，请检查要打印的内容是否超长！"_s});
    // Only the form's picture is missing. The approval page still gets its voucher picture.
    EXPECT_TRUE(Item(1, u"pvBarCode1"_s)->Picture.isEmpty());
    EXPECT_FALSE(Item(5, u"pvBarCodeJKS"_s)->Picture.isEmpty());

    Data.Taxpayer.NSRMC = u"汉"_s.repeated(1500); // in every record: the voucher picture fails too
    Dialogs.Shown.clear();
    // Once the voucher picture fails as well, the print returns false, with one message for each
    // failed picture.
    EXPECT_FALSE(PrintRefund(Data));
    EXPECT_EQ(Dialogs.Shown.size(), 2);
}

TEST_F(FormPrints, ConfirmationChecksBeforeItsDialog)
{
    // Row 99 has no CPZSZH, so selecting it makes the selection incomplete.
    Exec(*GlobalState->DBKit, u"INSERT INTO RJXX (ID, JCZMZH, JCJGMC) VALUES (99, 'T', 'B')"_s);
    const struct
    {
        QList<qint64> IDs;
        const char16_t *Message;
    } Cases[] = {{{}, u"请复选要打印的记录！"}, {{1, 99}, u"要打印的软件产品信息填写不完整！"}, {{1, 2}, nullptr}};
    for (const auto &C : Cases) {
        Dialogs.Shown.clear();
        EXPECT_EQ(CheckConfirmationPrint(C.IDs, *GlobalState->Taxpayer), C.Message == nullptr);
        EXPECT_EQ(Dialogs.Texts(), C.Message ? QStringList{QString::fromUtf16(C.Message)} : QStringList());
    }
}

// A separator in a taxpayer field is refused with the field's label, and no file is written.
TEST_F(FormPrints, ConfirmationRefusesASeparatorInAField)
{
    TConfirmPrintData Data = SampleConfirmation(3);
    Data.Taxpayer.JYDZ = u"海淀区#$%1号"_s;
    EXPECT_FALSE(PrintConfirmation(Data));
    EXPECT_EQ(Dialogs.Texts(),
              QStringList{u"“经营地址”中含有二维条码的分隔符“%$#”或“#$%”，税务机关将无法识读，请修改后再打印！"_s});
    EXPECT_TRUE(ReportFiles().isEmpty());
}

TEST_F(FormPrints, ConfirmationPagesPicturesAndTickedBox)
{
    const struct
    {
        int Products;
        int Pages;
        QStringList Pictures;
    } Cases[] = {
        {1, 1, {u"rjcp.bmp"_s}},
        {2, 1, {u"rjcp.bmp"_s}},
        {3, 2, {u"rjcp.bmp"_s, u"rjcp1.bmp"_s}},
        {11, 3, {u"rjcp.bmp"_s, u"rjcp1.bmp"_s, u"rjcp2.bmp"_s}},
    };
    for (const auto &C : Cases) {
        // The report folder is removed between cases so the .bmp listing shows only this case. The
        // path is then fetched again for the next print.
        QDir(ReportDir).removeRecursively();
        ReportDir = GlobalState->PathInfo->GetReportDir();
        ASSERT_TRUE(PrintConfirmation(SampleConfirmation(C.Products)));
        EXPECT_EQ(Prepared.Pages.size(), C.Pages) << C.Products;
        EXPECT_EQ(QDir(ReportDir).entryList({u"*.bmp"_s}, QDir::Files, QDir::Name), C.Pictures) << C.Products;
        // With a single product, the second product slot on the form stays empty.
        EXPECT_EQ(Item(1, u"Product2_1"_s)->Text, C.Products >= 2 ? u"华林财务软件V2.0"_s : QString());
        EXPECT_TRUE(PageText(1).contains(u"第 1 页　　共 %1 页"_s.arg(C.Pages)));
        // Page n after the form shows picture rjcp(n-1).bmp.
        for (int PageNo = 2; PageNo <= C.Pages; ++PageNo)
            EXPECT_EQ(Item(PageNo, u"pvBarCodeSub"_s)->Picture,
                      TdsIOUtils::FileToString(ReportDir + u"rjcp%1.bmp"_s.arg(PageNo - 1)));
    }
    // After the loop, Prepared holds the 11-product case. Two products go on the form, eight on
    // page 2, and the eleventh alone on page 3.
    EXPECT_TRUE(PageText(3).contains(u"华林财务软件V11.0"_s));
    if (HasZbar()) {
        for (const auto &Name : {u"rjcp"_s, u"rjcp1"_s, u"rjcp2"_s})
            EXPECT_EQ(DecodeQR(ReportDir + Name + u".bmp"_s), FramedDat(ReportDir + Name + u".dat"_s))
                << qPrintable(Name);
    }
    // With the sample's default JXSE_FTBZ, the actual-cost box is the one ticked.
    EXPECT_TRUE(Item(1, u"mvDeclaration"_s)
                    ->Text.endsWith(u"选择按照（☑ 实际成本  ☐销售收入）比例确定软件产品应分摊的进项税额。"_s));
    TConfirmPrintData BySales = SampleConfirmation(1);
    // A value of "2" ticks the sales-revenue box instead, and the same value appears as a field of
    // rjcp.dat.
    BySales.Taxpayer.JXSE_FTBZ = u"2"_s;
    ASSERT_TRUE(PrintConfirmation(BySales));
    EXPECT_TRUE(Item(1, u"mvDeclaration"_s)
                    ->Text.endsWith(u"选择按照（☐ 实际成本  ☑销售收入）比例确定软件产品应分摊的进项税额。"_s));
    // The file is compared as raw bytes. This works because digits and the separator characters
    // are ASCII, so GBK leaves them unchanged.
    EXPECT_TRUE(TdsIOUtils::FileToString(ReportDir + u"rjcp.dat"_s).contains("%$#2%$#"));
}
