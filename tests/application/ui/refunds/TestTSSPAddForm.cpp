/*
 * Tests the refund application dialog: its amount edits, defaults, voucher list, OK checks,
 * loading, and the focus after a refusal. Some edits carry TagStr formulas that recompute on
 * leaving an edit and highlight the dependent edits while inside it. Vouchers are added, changed
 * and deleted in dgdJKS, and OK checks the application against them and the buffered refund
 * products. Execute loads the stored rows, while Load and ReadInput move a TRefundInput in and out
 * of the form. Enter moves the focus with a tab reason and processes events so focus handlers run,
 * and Show activates the window so focus changes take effect.
 */
#include "THostFolder.h"
#include "URefundRules.h"
#include "UTSSPAddForm.h"
#include "UdsAdoDBKit.h"
#include "dsComboBox.h"
#include "dsEdit.h"
#include "dsGrid.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class TSSPAddFormTest : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        GlobalState->UserInfo->Code = u"clerk"_s;
    }

    TdsAdoDBKit &Kit() { return *GlobalState->DBKit; }

    // Focus moves as the user moves it, so the edits see entering and leaving.
    static void Enter(QWidget *Control)
    {
        Control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    static void Show(TTSSPAddForm &Form)
    {
        Form.show();
        QApplication::setActiveWindow(&Form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    }

    static QColor Base(const QWidget *Edit) { return Edit->palette().color(QPalette::Base); }

    void AddVoucher(TTSSPAddForm &Form, const QString &Ticket, const QString &Amount)
    {
        Form.edtSPHM->setText(Ticket);
        Form.edtSE->setText(Amount);
        Form.btnADDClick();
    }
};

} // namespace

TEST_F(TSSPAddFormTest, WorkedExampleRecomputesOnLeavingAndHighlightsWhileInside)
{
    TTSSPAddForm Form;
    Form.edtB1->setText(u"2000.00"_s);
    Form.edtB3->setText(u"100.00"_s);
    Show(Form);
    const QColor Plain = Base(Form.edtB1);

    Enter(Form.edtB2);
    // While inside B2, the edits that depend on it are cyan, B1 keeps its plain colour, and A7 is
    // pale yellow.
    for (QWidget *Edit : {Form.edtB5, Form.edtB6, Form.edtB7})
        EXPECT_EQ(Base(Edit), QColor(0, 255, 255)) << Edit->objectName().toStdString();
    EXPECT_EQ(Base(Form.edtB1), Plain);
    EXPECT_EQ(Base(Form.edtA7), QColor(255, 255, 225));
    Form.edtB2->setText(u"1000"_s);
    // Leaving B2 formats it to two decimals and recomputes the dependent edits. B7's formula
    // B5-B1*0.03 gives 900 - 2000*0.03 = 840.
    Enter(Form.edtA1);
    EXPECT_EQ(Form.edtB2->text(), u"1000.00"_s);
    EXPECT_EQ(Form.edtB5->text(), u"900.00"_s);
    EXPECT_EQ(Form.edtB6->text(), u"900.00"_s);
    EXPECT_EQ(Form.edtB7->text(), u"840.00"_s);
    for (QWidget *Edit : {Form.edtB5, Form.edtB6, Form.edtB7})
        EXPECT_EQ(Base(Edit), Plain) << Edit->objectName().toStdString();

    // A B5 typed over survives entering and leaving B2 without a change.
    Form.edtB5->setText(u"1.00"_s);
    Enter(Form.edtB2);
    Enter(Form.edtB3);
    EXPECT_EQ(Form.edtB5->text(), u"1.00"_s);
    EXPECT_EQ(Form.edtA7->text(), u" 　       －－－"_s);
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

TEST_F(TSSPAddFormTest, DefaultsAreLastMonthTheSoftwareKindAndTheFirstTaxKind)
{
    TTSSPAddForm Form;
    const QDate LastMonth = QDate::currentDate().addMonths(-1);
    EXPECT_EQ(Form.edtYear->text(), QString::number(LastMonth.year()));
    EXPECT_EQ(Form.edtMonth->text(), QString::number(LastMonth.month()));
    EXPECT_EQ(Form.cmbTSZL->currentText(), u"软件产品"_s);
    EXPECT_EQ(Form.cmbTSZL->GetSelectedValue(), u"1"_s);
    EXPECT_EQ(Form.cbbSZMC->currentText(), u"增值税"_s);
    // Fourteen amount edits; B1 has no formula and is typed in.
    EXPECT_EQ(Form.AmountEdits.size(), 14);
    EXPECT_EQ(Form.edtB7->TagStr, u"={B5}-{B1}*0.03"_s);
    EXPECT_TRUE(Form.edtB1->TagStr.isEmpty());
}

TEST_F(TSSPAddFormTest, VouchersAreBufferedAndTheApplicationValidatedOnOK)
{
    TTSSPAddForm Form;
    Form.edtYear->setText(u"2011"_s);
    Form.edtMonth->setText(u"3"_s);
    Form.edtB1->setText(u"2000.00"_s);
    Form.edtB5->setText(u"900.00"_s);
    Form.edtB6->setText(u"900.00"_s);
    Form.edtB7->setText(u"840.00"_s);
    Form.edtYSKM->setText(u"101"_s);

    AddVoucher(Form, u"123456789012345678"_s, u"500.00"_s);
    // A repeated ticket number is refused, and the dialog, like the success boxes, is expected as
    // a warning kind.
    AddVoucher(Form, u"123456789012345678"_s, u"400.00"_s);
    AddVoucher(Form, u"223456789012345678"_s, u"400.00"_s);
    EXPECT_EQ(Dialogs.Texts(), (QStringList{u"添加数据成功！"_s, u"税票号码重复！"_s, u"添加数据成功！"_s}));
    for (const TScriptedDialogs::TShown &Box : Dialogs.Shown)
        EXPECT_EQ(Box.Kind, mkWarning) << Box.Text.toStdString();
    ASSERT_EQ(Form.dgdJKS->Rows(), 2);
    // A saved voucher empties the ticket number edit.
    EXPECT_TRUE(Form.edtSPHM->text().isEmpty());

    Dialogs.Shown.clear();
    // With no buffered refund product, OK refuses and the dialog is not accepted.
    Form.btnOKClick();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"未添加退税产品！"_s});
    EXPECT_EQ(Form.result(), QDialog::Rejected);

    Exec(Kit(), u"INSERT INTO RJXX (ID, SQRJMC, RJFL) VALUES (4, '记账软件', '03')"_s);
    // SQCODE 0 is used because ApplicationID is never set in this test.
    Exec(Kit(), u"INSERT INTO TSCP_Temp (ID, RDID, TYPE, SQCODE) VALUES (1, 4, 1, 0)"_s);
    Dialogs.Shown.clear();
    Form.btnOKClick();
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Texts().join(u' ').toStdString();
    // With a product buffered, the 500.00 plus 400.00 vouchers pass every check.
    EXPECT_EQ(Form.result(), QDialog::Accepted);

    // Changing the second voucher's amount, then deleting it.
    Form.dgdJKS->SetCurrentDataRow(2);
    // Loads the current voucher into the edits.
    Form.dgdJKSDblClickCell();
    EXPECT_EQ(Form.edtSPHM->text(), u"223456789012345678"_s);
    Form.edtSE->setText(u"399.99"_s);
    Dialogs.Shown.clear();
    Form.btnModifyClick();
    Form.btnOKClick();
    // Changing the amount to 399.99 brings the total to 899.99, which OK now refuses.
    EXPECT_EQ(Dialogs.Texts(), (QStringList{u"修改数据成功"_s, u"缴款书累计税额应该等于即征即退应纳税额！"_s}));
    EXPECT_EQ(Dialogs.Shown.first().Kind, mkWarning);
    // A refused amount leaves the focus where the user had it.
    Form.dgdJKSDblClickCell();
    Form.edtSE->setText(u"-1"_s);
    Form.edtYSKM->setFocus();
    Dialogs.Shown.clear();
    Form.btnModifyClick();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"税额不合法!"_s});
    EXPECT_EQ(Form.focusWidget(), Form.edtYSKM);
    // The queued yes confirms the deletion.
    Dialogs.Answers = {IDYES};
    Dialogs.Shown.clear();
    Form.btnDelClick();
    EXPECT_EQ(Dialogs.Texts(), (QStringList{u"确认要删除该记录吗?"_s, u"删除数据成功"_s}));
    EXPECT_EQ(Dialogs.Shown.last().Kind, mkWarning);
    EXPECT_EQ(Form.dgdJKS->Rows(), 1);
}

TEST_F(TSSPAddFormTest, AFailedBufferLoadEndsTheDialogBeforeItShows)
{
    Exec(Kit(), u"INSERT INTO TSCP_Temp (ID, RDID, TYPE, SQCODE) VALUES (1, 4, 1, 7)"_s);
    // The trigger aborts every delete on TSCP_Temp, which is expected to make Execute's load of
    // the buffer fail.
    Exec(Kit(), u"CREATE TRIGGER Injected BEFORE DELETE ON TSCP_Temp BEGIN SELECT RAISE(ABORT, 'locked'); END"_s);
    TTSSPAddForm Form;
    Form.ApplicationID = 3;
    EXPECT_EQ(Form.Execute(), QDialog::Rejected);
    // Execute returns Rejected without the dialog ever having been shown.
    EXPECT_FALSE(Form.isVisible());
    ASSERT_FALSE(Dialogs.Shown.isEmpty());
    EXPECT_EQ(Dialogs.Shown.last().Text, u"读取退税产品和缴款书失败，无法编辑该申请，请稍后重试！"_s);
}

TEST_F(TSSPAddFormTest, ExecuteLoadsTheApplicationsRowsAndFormatsTheAmounts)
{
    // One voucher belongs to application 3 and one to application 4; only application 3's voucher
    // is expected in the list.
    Exec(Kit(),
         u"INSERT INTO JKSXX (ID, JZJTSQXX_DM, SZDM, YSKM, SPHM, SE) VALUES (5, 3, 1, '101', 'T', 12.5), "
         "(6, 4, 1, '101', 'U', 1)"_s);
    TTSSPAddForm Form;
    Form.ApplicationID = 3;
    Form.edtB1->setText(u"12"_s);
    Form.edtB7->setText(u"-1"_s);
    // Runs inside Execute's event loop, checks the loaded state, and clicks Cancel to end that
    // loop.
    QTimer::singleShot(0, &Form, [&Form] {
        EXPECT_EQ(Form.dgdJKS->Rows(), 1);
        EXPECT_EQ(Form.dgdJKS->GetCellText(1, u"SPHM"_s), u"T"_s);
        EXPECT_EQ(Form.edtB1->text(), u"12.00"_s);
        // B1's "12" is formatted to 12.00, while B7's "-1" is expected unchanged.
        EXPECT_EQ(Form.edtB7->text(), u"-1"_s);
        Form.btnCancel->click();
    });
    EXPECT_EQ(Form.Execute(), QDialog::Rejected);
}

// What Load puts in, ReadInput reads back; a kind that is not offered selects none.
TEST_F(TSSPAddFormTest, ALoadedApplicationReadsBackAsGiven)
{
    const struct
    {
        const char16_t *Kind;
        const char16_t *Expected;
    } Cases[] = {
        {u"软件产品", u"软件产品"},
        {u"无此种类", u""},
    };
    for (const auto &C : Cases) {
        TTSSPAddForm Form;
        TRefundInput Input = Form.ReadInput();
        Input.ApplicationID = 7;
        Input.YearText = u"2011"_s;
        Input.MonthText = u"09"_s;
        Input.RefundKind = QString::fromUtf16(C.Kind);
        Input.Reason = u"理由"_s;
        for (const QString &Name : TAmountSheet::Names())
            if (Name != u"A7"_s)
                Input.Amounts.SetText(Name, Name.mid(1) + u".50"_s);
        Form.Load(Input);
        const TRefundInput Read = Form.ReadInput();
        EXPECT_EQ(Read.ApplicationID, 7);
        EXPECT_EQ(QStringList({Read.YearText, Read.MonthText, Read.RefundKind, Read.Reason}),
                  QStringList({u"2011"_s, u"09"_s, QString::fromUtf16(C.Expected), u"理由"_s}));
        for (const QString &Name : TAmountSheet::Names())
            EXPECT_EQ(Read.Amounts.Text(Name), Input.Amounts.Text(Name)) << Name.toStdString();
        EXPECT_EQ(Form.edtA7->text(), Input.Amounts.Text(u"A7"_s));
    }
}

TEST_F(TSSPAddFormTest, EachRefusedFieldTakesTheFocus)
{
    TTSSPAddForm Form;
    Show(Form);
    const struct
    {
        const char *Name;
        std::function<void()> Act;
        QWidget *Focus;
    } Cases[] = {
        {"year",
         [&] {
             Form.edtYear->setText(u"1899"_s);
             Form.btnOKClick();
         },
         Form.edtYear},
        {"month",
         [&] {
             Form.edtYear->setText(u"2011"_s);
             Form.edtMonth->setText(u"13"_s);
             Form.btnOKClick();
         },
         Form.edtMonth},
        {"refund kind",
         [&] {
             Form.edtMonth->setText(u"3"_s);
             Form.cmbTSZL->setCurrentIndex(-1);
             Form.btnOKClick();
         },
         Form.cmbTSZL},
        {"products",
         [&] {
             Form.cmbTSZL->setCurrentIndex(0);
             Form.btnOKClick();
         },
         Form.btnRJCP},
        {"ticket number", [&] { AddVoucher(Form, u"12345"_s, u"10"_s); }, Form.edtSPHM},
        {"voucher amount", [&] { AddVoucher(Form, u"123456789012345678"_s, u"0"_s); }, Form.edtSE},
    };
    for (const auto &C : Cases) {
        // The focus starts on Cancel, so any move to the expected field comes from the refusal.
        Form.btnCancel->setFocus();
        C.Act();
        EXPECT_EQ(Form.focusWidget(), C.Focus) << C.Name;
    }
}
