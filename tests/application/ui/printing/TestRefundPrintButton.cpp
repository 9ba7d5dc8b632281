/*
 * Tests the print button of the refund application list window. SetUp stores one application for
 * 2011-09 with nine products, two amount rows and three vouchers. The first test checks the eight
 * previewed pages, the exact content of two data files, the voucher records, and, where zbarimg is
 * installed, the voucher barcode. The second empties the grid and expects only the prompt box.
 */
#include "THostFolder.h"
#include "TPrintSamples.h"
#include "TTestPrinters.h"
#include "UTSSQSPXX.h"
#include "UdsAdoDBKit.h"
#include "UdsEncoding.h"
#include "UdsIOUtils.h"
#include "dsGrid.h"

#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The refund list window over an application with nine products and three vouchers.
class RefundPrintButton : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        TdsAdoDBKit &Kit = *GlobalState->DBKit;
        for (int ID = 1; ID <= 9; ++ID) {
            Exec(Kit,
                 u"INSERT INTO RJXX (ID, SQRJMC, RJFL, JCZMZH, JCJGMC, CPZSZH, CPZSBM) "
                 "VALUES (?, ?, '03', ?, '评测中心', ?, '信息产业部')"_s,
                 {ID, u"财务软件%1"_s.arg(ID), u"检%1"_s.arg(ID), u"登%1"_s.arg(ID)});
            // Each product gets a TSCP row whose RDID points back to the same product, tying it to
            // the refund application.
            Exec(Kit, u"INSERT INTO TSCP (ID, RDID, TYPE, SQCODE) VALUES (?, ?, 1, 1)"_s, {ID, ID});
        }
        Exec(Kit, u"INSERT INTO JZJTSQXX (ID, SKSSQ, TSZL_DM, TSYY) VALUES (1, '2011-09', 1, '税负超过3%')"_s);
        Exec(Kit,
             u"INSERT INTO XMSE (ID, JZJTSQXX_DM, XM_DM, XSE, XSSE, JXSE, JXSEZC, YNZZS, HAVEZZS, TSQTHZSS) "
             "VALUES (1, 1, 1, 1000, 170, 50, 0, 120, 120, NULL), (2, 1, 2, 800, 136, 40, 0, 96, 96, 72)"_s);
        for (int ID = 1; ID <= 3; ++ID)
            Exec(Kit, u"INSERT INTO JKSXX (ID, JZJTSQXX_DM, SZDM, YSKM, SPHM, SE) VALUES (?, 1, 1, '101', ?, ?)"_s,
                 {ID, u"3201%1"_s.arg(ID), ID * 100});
    }

    QString ReportFile(const QString &Name) const { return GlobalState->PathInfo->GetReportDir() + Name; }

    TTestPrintEnvironment Printers;
    TRecordedReportOutput Output;
};

} // namespace

TEST_F(RefundPrintButton, PrintsTheCurrentApplicationIntoThePreview)
{
    TTSSQSPManageForm Form;
    Form.btnPrint->click();
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << qPrintable(Dialogs.Texts().join(u'\n'));
    ASSERT_EQ(Output.Previewed.size(), 1);
    // The form three times, two product list pages, the approval table twice, the continuation page.
    EXPECT_EQ(Output.Previewed[0].Pages.size(), 8);
    // The data file is compared as GBK bytes, so the expected text is encoded the same way before
    // comparing.
    EXPECT_EQ(TdsIOUtils::FileToString(ReportFile(u"tssp.dat"_s)),
              TdsEncoding::ToGBK(u"2000%$#2%$#2011-09%$#%$#110%$#软件%$#《申请退还增值税款的软件产品清单》%$#"
                                 u"1000%$#800%$#170%$#136%$#50%$#40%$#0%$#0%$#120%$#96%$#120%$#96%$#－%$#72%$#"_s));
    EXPECT_EQ(TdsIOUtils::FileToString(ReportFile(u"tsrjcp2.dat"_s)),
              TdsEncoding::ToGBK(u"2002%$#%$#110%$#财务软件9#$%检9    评测中心#$%登9    信息产业部#$%    #$%%$#"_s));
    // Each of the three vouchers writes one record with this prefix.
    EXPECT_EQ(TdsIOUtils::FileToString(ReportFile(u"jks.dat"_s)).count("#$%101#$%2011-09#$%3201"), 3);
    if (HasZbar()) {
        EXPECT_EQ(DecodeQR(ReportFile(u"jks.bmp"_s)), FramedDat(ReportFile(u"jks.dat"_s)));
    }
}

TEST_F(RefundPrintButton, NoAmountRowNoPrint)
{
    TTSSQSPManageForm Form;
    // With no rows, the click finds no current application and stops at the prompt.
    Form.dgdMain->SetRows(0);
    Form.btnPrint->click();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"请选择要打印的记录！"_s});
    EXPECT_TRUE(Output.Previewed.isEmpty());
}
