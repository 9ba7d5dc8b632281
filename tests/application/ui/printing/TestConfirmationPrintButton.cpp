/*
 * Tests the print button of the software product list window, from click to the recorded preview
 * and the report folder. SetUp stores eleven products. Each test ticks the rows and scripts the
 * confirmation dialog with WhenShown before clicking. The first test picks the sales-revenue
 * option and checks the plan counts, a three-page preview, and where the choice was stored. The
 * second cancels and checks that nothing was produced.
 */
#include "THostFolder.h"
#include "TModalDialogs.h"
#include "TPrintSamples.h"
#include "TTestPrinters.h"
#include "URJXXConfirmForm.h"
#include "USoftWareXXForm.h"
#include "UTaxpayer.h"
#include "UdsAdoDBKit.h"
#include "UdsIOUtils.h"
#include "dsGrid.h"

#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The software product list over eleven complete products, every one ticked.
class ConfirmationPrintButton : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        // Names are padded to two digits by arg(ID, 2, 10, '0'): ID 3 becomes 软件03 and ID 11 stays
        // 软件11.
        for (int ID = 1; ID <= 11; ++ID)
            Exec(*GlobalState->DBKit,
                 u"INSERT INTO RJXX (ID, SQRJMC, RJFL, JCZMZH, JCJGMC, CPZSZH, CPZSBM) "
                 "VALUES (?, ?, '03', ?, '评测中心', ?, '信息产业部')"_s,
                 {ID, u"软件%1"_s.arg(ID, 2, 10, QChar(u'0')), u"检%1"_s.arg(ID), u"登%1"_s.arg(ID)});
    }

    QString ReportFile(const QString &Name) const { return GlobalState->PathInfo->GetReportDir() + Name; }

    TTestPrintEnvironment Printers;
    TRecordedReportOutput Output;
};

} // namespace

TEST_F(ConfirmationPrintButton, TickedProductsGoToThePreviewAfterTheApportioningChoice)
{
    TSoftWareXXForm Form;
    Form.dgdMain->CheckRows(0);
    // Registered before the click because the dialog comes up inside btnPrint->click();
    // registering afterwards would leave the dialog unanswered.
    WhenShown<TRJXXConfirmForm>([](TRJXXConfirmForm &Dialog) {
        Dialog.chkXSSR->setChecked(true);
        Dialog.btnOk->click();
    });
    Form.btnPrint->click();
    // On failure, the message lists the text of every box that was shown, so a stray warning
    // explains the empty preview.
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << qPrintable(Dialogs.Texts().join(u'\n'));
    ASSERT_EQ(Output.Previewed.size(), 1);
    EXPECT_EQ(Output.Previewed[0].Pages.size(), 3);
    // Eleven ticked products give the counts 11, 2 and 1, and the preview has three pages.
    EXPECT_EQ(Form.PrintCount, 11);
    EXPECT_EQ(Form.PageCount, 2);
    EXPECT_EQ(Form.LastPageCount, 1);
    // The stored choice is in every record.
    EXPECT_EQ(GlobalState->Taxpayer->JXSE_FTBZ, u"2"_s);
    // The choice 2 also appears, between the "%$#" separators, in the second list page's data
    // file.
    EXPECT_TRUE(TdsIOUtils::FileToString(ReportFile(u"rjcp2.dat"_s)).contains("%$#2%$#"));
    // The barcode comparison runs only where zbarimg is installed; elsewhere the test passes on
    // the checks above.
    if (HasZbar()) {
        EXPECT_EQ(DecodeQR(ReportFile(u"rjcp.bmp"_s)), FramedDat(ReportFile(u"rjcp.dat"_s)));
    }
}

TEST_F(ConfirmationPrintButton, CancelledChoicePrintsNothing)
{
    TSoftWareXXForm Form;
    Form.dgdMain->CheckRows(0);
    WhenShown<TRJXXConfirmForm>([](TRJXXConfirmForm &Dialog) { Dialog.btnCancel->click(); });
    Form.btnPrint->click();
    EXPECT_TRUE(Output.Previewed.isEmpty());
    EXPECT_EQ(Form.PrintCount, 0);
    // No barcode image in the report folder shows the print stopped before any page was prepared.
    EXPECT_FALSE(QFile::exists(ReportFile(u"rjcp.bmp"_s)));
}
