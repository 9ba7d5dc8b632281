/*
 * Drives the refund approval list window and its add, modify, delete and find dialogs end to end
 * against the test database, checking both the stored rows and what the grids show. The fixture
 * seeds whole applications: a header row, two amount rows, one product link and one voucher, with
 * every key derived from the application ID. Dialog steps run through WhenShown, which must be
 * armed before the call that opens the modal window, because its script runs inside that window's
 * event loop. Replies to confirmations come from Dialogs.Answers, and shown messages are read back
 * from Dialogs. Injected triggers make a single statement fail, to test error reporting and
 * rollback.
 */
#include "THostFolder.h"
#include "TModalDialogs.h"
#include "UJZJTSQXXBiz.h"
#include "UMainForm.h"
#include "UTSCPBiz.h"
#include "UTSSPAddForm.h"
#include "UTSSPQueryForm.h"
#include "UTSSQSPXX.h"
#include "UTaxpayer.h"
#include "UUserManageBiz.h"
#include "UdsAdoDBKit.h"
#include "dsComboBox.h"
#include "dsEdit.h"
#include "dsGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

class TSSQSPManageFormTest : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        GlobalState->UserInfo->Code = u"clerk"_s;
        // Products 4 and 5 share category 03. Seeded applications link to 4 and
        // EnterValidApplication buffers 5, so a details grid showing 报表软件 proves that the new link
        // was stored.
        Exec(Kit(), u"INSERT INTO RJXX (ID, SQRJMC, RJFL) VALUES (4, '记账软件', '03'), (5, '报表软件', '03')"_s);
    }

    // Every statement and query in these tests goes through the application database kit held by
    // the global state.
    TdsAdoDBKit &Kit() { return *GlobalState->DBKit; }

    // An application with its amounts (B5 900, B7 840), product 4 and one voucher of 900.
    void SeedApplication(qint64 ID, const QString &Period, int Kind = 1)
    {
        // TSYY always starts as 理由, so a test that edits it can see whether the save reached the
        // header row.
        Exec(Kit(), u"INSERT INTO JZJTSQXX (ID, SKSSQ, TSZL_DM, TSYY) VALUES (?, ?, ?, '理由')"_s, {ID, Period, Kind});
        // The amount rows take IDs 2*ID-1 and 2*ID, so application 2 gets rows 3 and 4 and seeding
        // several applications never collides. Item 2 carries the B5 900 and B7 840 figures, and
        // item 1 leaves TSQTHZSS NULL.
        Exec(Kit(),
             u"INSERT INTO XMSE (ID, JZJTSQXX_DM, XM_DM, XSE, XSSE, JXSE, JXSEZC, YNZZS, HAVEZZS, TSQTHZSS) "
             "VALUES (?, ?, 1, 1, 0, 0, 0, 0, 0, NULL), (?, ?, 2, 2000, 1000, 100, 0, 900, 900, 840)"_s,
             {ID * 2 - 1, ID, ID * 2, ID});
        Exec(Kit(), u"INSERT INTO TSCP (ID, RDID, TYPE, SQCODE) VALUES (?, 4, 1, ?)"_s, {ID, ID});
        // The ticket ends in the last digit of the ID, so application 1 gets ...671 and
        // application 2 gets ...672. Tests tell whose vouchers are shown by that digit, which
        // works only while the seeded IDs differ in their last digit.
        Exec(Kit(), u"INSERT INTO JKSXX (ID, JZJTSQXX_DM, SZDM, YSKM, SPHM, SE) VALUES (?, ?, 1, '101', ?, 900)"_s,
             {ID, ID, u"12345678901234567"_s + QString::number(ID % 10)});
    }

    // Activation is awaited so that later key presses reach the window. Focus goes to the
    // application list because modify and delete are refused when another grid holds it.
    static void Show(TTSSQSPManageForm &Form)
    {
        Form.show();
        QApplication::setActiveWindow(&Form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
        Form.dgdTSSQ->setFocus();
    }

    // Returns the first column of each row the SQL yields, as text.
    QStringList Column(const QString &SQL) { return FirstColumn(Kit(), SQL); }

    // Calls the add handler directly. The voucher is buffered in the dialog and is only written
    // when OK saves the application.
    static void AddVoucher(TTSSPAddForm &Form, const QString &Ticket, const QString &Amount)
    {
        Form.edtYSKM->setText(u"101"_s);
        Form.edtSPHM->setText(Ticket);
        Form.edtSE->setText(Amount);
        Form.btnADDClick();
    }

    // A valid application for March 2011 (B5 900, B7 840) with product 5 and the given
    // vouchers, each a ticket number and its amount.
    static void EnterValidApplication(TTSSPAddForm &Form, const QList<std::pair<QString, QString>> &Vouchers)
    {
        Form.edtYear->setText(u"2011"_s);
        // Typed as 3 and stored as 2011-03, as the first test checks.
        Form.edtMonth->setText(u"3"_s);
        Form.edtB1->setText(u"2000.00"_s);
        Form.edtB2->setText(u"1000.00"_s);
        Form.edtB3->setText(u"100.00"_s);
        Form.edtB5->setText(u"900.00"_s);
        Form.edtB6->setText(u"900.00"_s);
        Form.edtB7->setText(u"840.00"_s);
        // The product is buffered with SQCODE 0 before the application exists. The first test
        // later finds it under the new application's ID.
        Form.ProductBiz->RDID = 5;
        Form.ProductBiz->SQCODE = 0;
        Form.ProductBiz->InsertBufferedProduct();
        for (const auto &[Ticket, Amount] : Vouchers)
            AddVoucher(Form, Ticket, Amount);
    }
};

} // namespace

TEST_F(TSSQSPManageFormTest, AddedApplicationIsListedWithItsDetails)
{
    // The seeded application takes ID 1, so the added one is expected under ID 2.
    SeedApplication(1, u"2010-01"_s);
    TTSSQSPManageForm Form;
    Show(Form);
    // Armed before tbtnAddClick, whose modal add dialog then runs this script.
    WhenShown<TTSSPAddForm>([](TTSSPAddForm &Dialog) {
        EXPECT_EQ(Dialog.windowTitle(), u"增值税即征即退审批管理--添加"_s);
        EnterValidApplication(Dialog, {{u"223456789012345678"_s, u"500"_s}, {u"323456789012345678"_s, u"400"_s}});
        Dialog.btnOK->click();
    });
    Form.tbtnAddClick();
    EXPECT_EQ(Dialogs.Texts().last(), u"添加数据成功！"_s);
    EXPECT_EQ(Dialogs.Shown.last().Kind, mkInformation);

    EXPECT_EQ(Column(u"SELECT SKSSQ || '/' || TSZL_DM FROM JZJTSQXX WHERE ID = 2"_s), QStringList{u"2011-03/1"_s});
    // Item 1 keeps its NULL TSQTHZSS and item 2 stores B7's 840.
    EXPECT_EQ(Column(u"SELECT ifnull(TSQTHZSS, 'NULL') FROM XMSE WHERE JZJTSQXX_DM = 2 ORDER BY XM_DM"_s),
              (QStringList{u"NULL"_s, u"840"_s}));
    EXPECT_EQ(Column(u"SELECT RDID FROM TSCP WHERE SQCODE = 2"_s), QStringList{u"5"_s});
    EXPECT_EQ(Column(u"SELECT SE FROM JKSXX WHERE JZJTSQXX_DM = 2 ORDER BY SE"_s), (QStringList{u"400"_s, u"500"_s}));

    // The new application is current and its details are shown.
    ASSERT_EQ(Form.dgdTSSQ->Rows(), 2);
    // The new application is current, so each detail grid shows its rows: two amount rows, product
    // 5 and both vouchers.
    EXPECT_EQ(Form.dgdTSSQ->GetCurrentCellText(u"SKSSQ"_s), u"2011-03"_s);
    EXPECT_EQ(Form.dgdMain->Rows(), 2);
    EXPECT_EQ(Form.dgdMain->GetCellText(2, u"YNZZS"_s), u"900"_s);
    ASSERT_EQ(Form.dgdTsCP->Rows(), 1);
    EXPECT_EQ(Form.dgdTsCP->GetCellText(1, u"SQRJMC"_s), u"报表软件"_s);
    EXPECT_EQ(Form.dgdJKS->Rows(), 2);
}

TEST_F(TSSQSPManageFormTest, ModifyOpensTheCurrentApplicationAndSavesItWhole)
{
    SeedApplication(1, u"2011-09"_s);
    SeedApplication(2, u"2011-10"_s);
    TTSSQSPManageForm Form;
    Show(Form);
    // The select-changed handler is called after LocateRow so that the details follow application
    // 1.
    ASSERT_EQ(Form.dgdTSSQ->LocateRow(u"ID"_s, u"1"_s), 1);
    Form.dgdTSSQSelectChanged();

    // With the vouchers grid focused, modify is refused with a prompt and no dialog is opened.
    Form.dgdJKS->setFocus();
    Form.tbtnModifyClick();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"请选择要进行修改的增值税即征即退审批信息！"_s});
    Form.dgdTSSQ->setFocus();

    WhenShown<TTSSPAddForm>([](TTSSPAddForm &Dialog) {
        EXPECT_EQ(Dialog.windowTitle(), u"增值税即征即退审批管理--修改"_s);
        EXPECT_EQ(Dialog.edtYear->text(), u"2011"_s);
        // The stored 2011-09 comes back as month 09. The amounts get two decimals, so item 1's XSE
        // of 1 shows as 1.00 in A1.
        EXPECT_EQ(Dialog.edtMonth->text(), u"09"_s);
        EXPECT_EQ(Dialog.cmbTSZL->currentText(), u"软件产品"_s);
        EXPECT_EQ(Dialog.edtB5->text(), u"900.00"_s);
        EXPECT_EQ(Dialog.edtA1->text(), u"1.00"_s);
        EXPECT_EQ(Dialog.dgdJKS->Rows(), 1);
        // Another application's period is refused; its own is kept.
        Dialog.edtMonth->setText(u"10"_s);
        Dialog.btnOK->click();
        Dialog.edtMonth->setText(u"9"_s);
        Dialog.edtTSYY->setText(u"新理由"_s);
        Dialog.btnOK->click();
    });
    // Drops the earlier refusal so that the texts below come from this modify only.
    Dialogs.Shown.clear();
    Form.tbtnModifyClick();
    EXPECT_EQ(Dialogs.Texts(), (QStringList{u"当前所属期只能添加一次即征即退信息！"_s, u"更新数据成功！"_s}));
    EXPECT_EQ(Dialogs.Shown.last().Kind, mkInformation);
    EXPECT_EQ(Column(u"SELECT SKSSQ || TSYY FROM JZJTSQXX WHERE ID = 1"_s), QStringList{u"2011-09新理由"_s});
    // The save rewrites instead of adding: application 1 still has one product, and there are two
    // vouchers overall, one per application.
    EXPECT_EQ(Column(u"SELECT COUNT(*) FROM TSCP WHERE SQCODE = 1"_s), QStringList{u"1"_s});
    EXPECT_EQ(Column(u"SELECT COUNT(*) FROM JKSXX"_s), QStringList{u"2"_s});
    EXPECT_EQ(Form.dgdTSSQ->GetCurrentCellText(u"ID"_s), u"1"_s);
    EXPECT_EQ(Form.dgdTSSQ->GetCurrentCellText(u"TSYY"_s), u"新理由"_s);
}

TEST_F(TSSQSPManageFormTest, DeleteRemovesTheApplicationWithItsRowsAndShowsTheNextOnesDetails)
{
    SeedApplication(1, u"2011-09"_s);
    SeedApplication(2, u"2011-10"_s);
    TTSSQSPManageForm Form;
    Show(Form);
    ASSERT_EQ(Form.dgdTSSQ->GetCurrentCellText(u"ID"_s), u"1"_s);

    // No answer is queued and both rows remain, so the confirmation alone deletes nothing.
    Form.tbtnDeleteClick();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"确认要删除该记录吗?"_s});
    EXPECT_EQ(Form.dgdTSSQ->Rows(), 2);

    // A failed delete keeps the chosen application current, with its details.
    Form.dgdTSSQ->SetCurrentDataRow(2);
    ASSERT_EQ(Form.dgdTSSQ->GetCurrentCellText(u"ID"_s), u"2"_s);
    // The trigger aborts any delete on TSCP, so the multi-table delete fails part way. The details
    // must still show application 2, whose ticket ends in 2.
    Exec(Kit(), u"CREATE TRIGGER Injected BEFORE DELETE ON TSCP BEGIN SELECT RAISE(ABORT, 'injected failure'); END"_s);
    Dialogs.Answers = {IDYES};
    Dialogs.Shown.clear();
    Form.tbtnDeleteClick();
    EXPECT_EQ(Dialogs.Texts().last(), u"删除数据失败!"_s);
    EXPECT_EQ(Form.dgdTSSQ->Rows(), 2);
    EXPECT_EQ(Form.dgdTSSQ->GetCurrentCellText(u"ID"_s), u"2"_s);
    EXPECT_EQ(Form.dgdJKS->GetCellText(1, u"SPHM"_s), u"123456789012345672"_s);
    Exec(Kit(), u"DROP TRIGGER Injected"_s);
    Form.dgdTSSQ->SetCurrentDataRow(1);

    Dialogs.Answers = {IDYES};
    Dialogs.Shown.clear();
    Form.tbtnDeleteClick();
    EXPECT_EQ(Dialogs.Texts(), (QStringList{u"确认要删除该记录吗?"_s, u"删除数据成功"_s}));
    // The success text is expected with the warning kind.
    EXPECT_EQ(Dialogs.Shown.last().Kind, mkWarning);
    // The UNION of every table's application key leaves only 2, so all four tables lost
    // application 1's rows.
    EXPECT_EQ(Column(u"SELECT JZJTSQXX_DM FROM XMSE UNION SELECT SQCODE FROM TSCP UNION SELECT JZJTSQXX_DM FROM JKSXX "
                     "UNION SELECT ID FROM JZJTSQXX"_s),
              QStringList{u"2"_s});
    ASSERT_EQ(Form.dgdTSSQ->Rows(), 1);
    // Application 2 becomes current, and its voucher fills the details.
    EXPECT_EQ(Form.dgdJKS->GetCellText(1, u"SPHM"_s), u"123456789012345672"_s);

    Dialogs.Answers = {IDYES};
    Form.tbtnDeleteClick();
    EXPECT_EQ(Form.dgdTSSQ->Rows(), 0);
    // Deleting the last application empties the list and each detail grid. The object name labels
    // whichever grid failed.
    for (TdsGrid *Grid : {Form.dgdMain, Form.dgdTsCP, Form.dgdJKS})
        EXPECT_EQ(Grid->Rows(), 0) << Grid->objectName().toStdString();
}

TEST_F(TSSQSPManageFormTest, FindListsByKindAndPeriod)
{
    // Adds kind 2 so that application 2 can be seeded with a kind other than 1.
    Exec(Kit(), u"INSERT INTO DM_TSZL (FCODE, NAME) VALUES (2, '其他')"_s);
    SeedApplication(1, u"2011-09"_s);
    SeedApplication(2, u"2011-10"_s, 2);
    SeedApplication(3, u"2012-09"_s);
    TTSSQSPManageForm Form;
    Show(Form);
    // Arms the query dialog script, runs the find, and returns the listed periods in row order.
    const auto Find = [&](const std::function<void(TTSSPQueryForm &)> &Fill) {
        WhenShown<TTSSPQueryForm>([Fill](TTSSPQueryForm &Query) {
            Fill(Query);
            Query.btnOk->click();
        });
        Form.btnFindClick();
        QStringList Periods;
        for (int Row = 1; Row <= Form.dgdTSSQ->Rows(); ++Row)
            Periods << Form.dgdTSSQ->GetCellText(Row, u"SKSSQ"_s);
        return Periods;
    };
    // With the first month entry, the whole of 2011 matches: both 2011 periods, but not 2012-09.
    EXPECT_EQ(Find([](TTSSPQueryForm &Q) {
                  Q.chkSKSSQ->setChecked(true);
                  Q.edtYear->setText(u"2011"_s);
                  Q.cmbMonth->setCurrentIndex(0);
              }),
              (QStringList{u"2011-09"_s, u"2011-10"_s}));
    // Kind plus period 2011-09 leaves one row, and its voucher (ticket ending in 1) fills the
    // details.
    EXPECT_EQ(Find([](TTSSPQueryForm &Q) {
                  Q.chkTSZL->setChecked(true);
                  Q.chkSKSSQ->setChecked(true);
                  Q.edtYear->setText(u"2011"_s);
                  Q.cmbMonth->SelectByValue(u"09"_s);
              }),
              QStringList{u"2011-09"_s});
    EXPECT_EQ(Form.dgdJKS->GetCellText(1, u"SPHM"_s), u"123456789012345671"_s);
    // With only the kind unticked, no filter takes effect and all three periods are listed in
    // ascending order.
    EXPECT_EQ(Find([](TTSSPQueryForm &Q) { Q.chkTSZL->setChecked(false); }),
              (QStringList{u"2011-09"_s, u"2011-10"_s, u"2012-09"_s}));
    // A year with no applications leaves the list empty, and every detail grid with it.
    EXPECT_TRUE(Find([](TTSSPQueryForm &Q) {
                    Q.chkSKSSQ->setChecked(true);
                    Q.edtYear->setText(u"1999"_s);
                }).isEmpty());
    for (TdsGrid *Grid : {Form.dgdMain, Form.dgdTsCP, Form.dgdJKS})
        EXPECT_EQ(Grid->Rows(), 0) << Grid->objectName().toStdString();
}

TEST_F(TSSQSPManageFormTest, QueryFormsTickedPeriodNeedsAYear)
{
    TTSSPQueryForm Form;
    Form.chkSKSSQ->setChecked(true);
    Form.edtYear->clear();
    // Called directly: an empty year under a ticked period is refused and the result stays
    // Rejected.
    Form.btnOkClick();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"税款所属期填写不完整！"_s});
    EXPECT_EQ(Form.result(), QDialog::Rejected);
    EXPECT_EQ(Form.cmbMonth->count(), 13);
    // The month box holds 13 entries and defaults to last month, zero padded. Run in April it
    // shows 03, and in January it shows 12.
    EXPECT_EQ(Form.cmbMonth->currentText(),
              u"%1"_s.arg(QDate::currentDate().addMonths(-1).month(), 2, 10, QChar(u'0')));
}

TEST_F(TSSQSPManageFormTest, QueryFormRunsFromTheKeyboardWithEnterOnOk)
{
    TTSSPQueryForm Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    Form.chkSKSSQ->setFocus();
    // Space ticks the period box and Tab moves to the year. Return then advances field by field
    // until, on OK, it accepts the dialog.
    QTest::keyClick(Form.chkSKSSQ, Qt::Key_Space);
    QTest::keyClick(Form.chkSKSSQ, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Form.edtYear);
    Form.edtYear->selectAll();
    QTest::keyClicks(Form.edtYear, u"2011"_s);
    QTest::keyClick(Form.edtYear, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), Form.cmbMonth);
    QTest::keyClick(Form.cmbMonth, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), Form.btnOk);
    QTest::keyClick(Form.btnOk, Qt::Key_Return);
    EXPECT_EQ(Form.result(), int(QDialog::Accepted));
    // Only the year and dash are checked, because the month part depends on the default month.
    EXPECT_EQ(Form.Filter().PeriodPrefix.value_or(QString()).left(5), u"2011-"_s);
}

TEST_F(TSSQSPManageFormTest, MenuEntryOpensTheListOnlyOverACompleteTaxpayer)
{
    TUserManageBiz Users;
    ASSERT_TRUE(Users.LoadUser(u"sa"_s, *GlobalState->UserInfo));
    TMainForm Main;
    // The taxpayer is incomplete until KHYHZH is set below, so the TT entry first refuses with a
    // prompt.
    GlobalState->Taxpayer->SetData(u"110"_s, u"软件公司"_s, u"软件"_s, u"张三"_s, u"北京"_s, u"010-1"_s, u"银行"_s,
                                   QString());
    Main.MenuItem_Click(u"TT"_s);
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"请首先在“纳税人信息管理”中将纳税人信息填写完整！"_s});

    GlobalState->Taxpayer->KHYHZH = u"6222"_s;
    QString Title;
    WhenShown<TTSSQSPManageForm>([&Title](TTSSQSPManageForm &Form) {
        Title = Form.windowTitle();
        // Closing from the script ends the modal run and returns control to MenuItem_Click.
        Form.tbtnClose->click();
    });
    Main.MenuItem_Click(u"TT"_s);
    EXPECT_EQ(Title, u"增值税即征即退审批管理"_s);
}

TEST_F(TSSQSPManageFormTest, AFailedSaveIsToldInOneBoxWithItsReasonAndKeepsNothing)
{
    // The product commit fails inside the save: after the kit's statements ran, before its end.
    const struct
    {
        const char *Name;
        bool Modify;
        const char16_t *Message;
    } Cases[] = {
        {"add", false, u"添加数据失败！"},
        {"modify", true, u"更新数据失败！"},
    };
    // Each case starts with all four tables empty. The modify case then seeds application 1 to
    // edit.
    for (const auto &C : Cases) {
        Exec(Kit(), u"DELETE FROM JZJTSQXX"_s);
        Exec(Kit(), u"DELETE FROM XMSE"_s);
        Exec(Kit(), u"DELETE FROM TSCP"_s);
        Exec(Kit(), u"DELETE FROM JKSXX"_s);
        if (C.Modify)
            SeedApplication(1, u"2011-09"_s);
        // Every row of the four tables as text, compared again after the failed save.
        const QStringList Before =
            Column(u"SELECT ID || SKSSQ || TSYY FROM JZJTSQXX UNION ALL "
                   "SELECT JZJTSQXX_DM || XM_DM || XSE FROM XMSE UNION ALL "
                   "SELECT SQCODE || RDID FROM TSCP UNION ALL SELECT JZJTSQXX_DM || SE FROM JKSXX"_s);
        // Every insert into TSCP aborts, so the save fails at its product step after its earlier
        // statements have run.
        Exec(Kit(),
             u"CREATE TRIGGER Injected BEFORE INSERT ON TSCP BEGIN SELECT RAISE(ABORT, 'injected failure'); END"_s);
        TTSSQSPManageForm Form;
        Show(Form);
        WhenShown<TTSSPAddForm>([this](TTSSPAddForm &Dialog) {
            Dialog.edtYear->setText(u"2011"_s);
            Dialog.edtMonth->setText(u"3"_s);
            Dialog.edtTSYY->setText(u"新理由"_s);
            Dialog.edtB1->setText(u"2000.00"_s);
            Dialog.edtB5->setText(u"900.00"_s);
            Dialog.edtB6->setText(u"900.00"_s);
            Dialog.edtB7->setText(u"840.00"_s);
            // Only the add case opens with ApplicationID 0 and needs its own product and voucher.
            // The modify case keeps the seeded ones.
            if (Dialog.ApplicationID == 0) {
                Dialog.ProductBiz->RDID = 5;
                Dialog.ProductBiz->SQCODE = 0;
                Dialog.ProductBiz->InsertBufferedProduct();
                AddVoucher(Dialog, u"223456789012345678"_s, u"900"_s);
            }
            // Cleared just before OK so that only the save's message boxes are counted.
            Dialogs.Shown.clear();
            Dialog.btnOK->click();
        });
        if (C.Modify)
            Form.tbtnModifyClick();
        else
            Form.tbtnAddClick();
        ASSERT_EQ(Dialogs.Shown.size(), 1) << C.Name << ": " << Dialogs.Texts().join(u" | "_s).toStdString();
        const QString Text = Dialogs.Shown[0].Text;
        // The box holds the failure text, a blank line and then the database's reason.
        EXPECT_TRUE(Text.startsWith(QString::fromUtf16(C.Message) + u"\r\n\r\n"_s)) << C.Name;
        EXPECT_TRUE(Text.contains(u"injected failure"_s)) << C.Name;
        EXPECT_EQ(Dialogs.Shown[0].Kind, mkError) << C.Name;
        EXPECT_EQ(Column(u"SELECT ID || SKSSQ || TSYY FROM JZJTSQXX UNION ALL "
                         "SELECT JZJTSQXX_DM || XM_DM || XSE FROM XMSE UNION ALL "
                         "SELECT SQCODE || RDID FROM TSCP UNION ALL SELECT JZJTSQXX_DM || SE FROM JKSXX"_s),
                  Before)
            << C.Name;
        // The list keeps the seeded application for modify and stays empty for add.
        EXPECT_EQ(Form.dgdTSSQ->Rows(), C.Modify ? 1 : 0) << C.Name;
        // The failure must not leave a transaction open on the connection.
        EXPECT_FALSE(Kit().Connection()->InTransaction()) << C.Name;
        // Dropped so that the next case and later tests can insert products again.
        Exec(Kit(), u"DROP TRIGGER Injected"_s);
    }
}

// Modify and delete need the focus in the list: the list takes it when the window opens and
// again after every save, with the saved application current, so F2 reaches what is shown.
TEST_F(TSSQSPManageFormTest, F2AfterASaveChangesTheApplicationJustSaved)
{
    TTSSQSPManageForm Form;
    Form.show();
    QApplication::setActiveWindow(&Form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    // The window gives its list the focus as soon as it opens, with no Show helper.
    EXPECT_EQ(QApplication::focusWidget(), Form.dgdTSSQ) << "the list has the focus from the start";
    // As typed: into the window's focus, once the window is active again after a dialog.
    const auto Press = [&](Qt::Key Key) {
        QApplication::setActiveWindow(&Form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
        QTest::keyClick(Form.focusWidget(), Key);
    };

    WhenShown<TTSSPAddForm>([](TTSSPAddForm &Dialog) {
        EnterValidApplication(Dialog, {{u"223456789012345678"_s, u"900"_s}});
        Dialog.btnOK->click();
    });
    // Insert opens the add dialog, which this test reaches only through the keyboard.
    Press(Qt::Key_Insert);
    ASSERT_EQ(Dialogs.Texts().last(), u"添加数据成功！"_s);
    ASSERT_EQ(Form.dgdTSSQ->Rows(), 1);
    EXPECT_EQ(Form.focusWidget(), Form.dgdTSSQ);

    // Two F2 presses in a row must each reach the saved application. The third moves focus to the
    // vouchers and expects the refusal, so no dialog opens and Period stays empty.
    const struct
    {
        const char *Name;
        QWidget *Focus;
        QString Told;
    } Cases[] = {
        {"after the add", nullptr, u"更新数据成功！"_s},
        {"after the change", nullptr, u"更新数据成功！"_s},
        {"from the vouchers", Form.dgdJKS, u"请选择要进行修改的增值税即征即退审批信息！"_s},
    };
    for (const auto &C : Cases) {
        QString Period;
        if (C.Focus)
            C.Focus->setFocus();
        else
            WhenShown<TTSSPAddForm>([&](TTSSPAddForm &Dialog) {
                // Year plus month text as the dialog shows them, so each modify must open 2011-03.
                Period = Dialog.edtYear->text() + u'-' + Dialog.edtMonth->text();
                Dialog.btnOK->click();
            });
        Press(Qt::Key_F2);
        EXPECT_EQ(Dialogs.Texts().last(), C.Told) << C.Name;
        EXPECT_EQ(Period, C.Focus ? QString() : u"2011-03"_s) << C.Name;
    }
    EXPECT_EQ(Form.dgdTSSQ->GetCurrentCellText(u"SKSSQ"_s), u"2011-03"_s);
}

// The arrows move through the rows a list was just filled with, in the display order.
TEST_F(TSSQSPManageFormTest, ArrowsMoveThroughTheApplicationsAndTheirDetailsFollow)
{
    SeedApplication(1, u"2011-09"_s);
    SeedApplication(2, u"2011-10"_s);
    TTSSQSPManageForm Form;
    Show(Form);
    // Up on the first row stays on application 1, Down moves to 2, Down again stays on the last
    // row, and Up returns to 1.
    const QString Tickets[] = {u"123456789012345671"_s, u"123456789012345672"_s, u"123456789012345672"_s,
                               u"123456789012345671"_s};
    const Qt::Key Keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up};
    for (int Step = 0; Step < 4; ++Step) {
        QTest::keyClick(Form.dgdTSSQ, Keys[Step]);
        EXPECT_EQ(Form.dgdJKS->GetCellText(1, u"SPHM"_s), Tickets[Step]) << Step;
    }
}
