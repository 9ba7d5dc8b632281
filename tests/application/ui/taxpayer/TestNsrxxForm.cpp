/*
 * Tests TNsrxxForm, the editor of the single QYXX taxpayer row. SetUp writes known values into
 * that row. Stored reads the table back, so each test can compare what was saved. The tests cover
 * showing and saving the row, keeping the stored line break of the bank field, refusing blank
 * fields, Enter and Escape in the bank memo, inserting when no row exists, and the main menu
 * opening the product list only over a complete record.
 */
#include "THostFolder.h"
#include "TModalDialogs.h"
#include "UMainForm.h"
#include "UNsrxx.h"
#include "USoftWareXXForm.h"
#include "UTaxpayer.h"
#include "UUserManageBiz.h"
#include "UdsAdoDBKit.h"
#include "dsComboBox.h"
#include "dsEdit.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class NsrxxFormTest : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        // The bank name goes in as a bound parameter, so its line break is stored as data.
        Exec(*GlobalState->DBKit,
             u"UPDATE QYXX SET NSRMC = '甲公司', ZYCPLWMC = '其他产品', JBR = '张三', "
             "JYDZ = '北京', LXDH = '010-1', KHYH = ?, KHYHZH = '6222'"_s,
             {u"工商银行\n北京分行"_s});
    }

    ResultTable Stored()
    {
        ResultTable Rows;
        GlobalState->DBKit->OpenQuery(Rows, u"SELECT * FROM QYXX"_s);
        return Rows;
    }
};

} // namespace

TEST_F(NsrxxFormTest, ShowsTheRecordAndSavesItWithTheMainProductsFixed)
{
    TNsrxxForm Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    // The identification number is shown but disabled, so it cannot be edited here.
    EXPECT_EQ(Form.edtNsrsbh->text(), u"110"_s);
    EXPECT_FALSE(Form.edtNsrsbh->isEnabled());
    EXPECT_EQ(Form.memKHYH->toPlainText(), u"工商银行\n北京分行"_s);
    // The product box shows its fixed value although the row holds another, and saving writes that
    // fixed value back.
    EXPECT_EQ(Form.cbbZYCP->currentText(), u"软件产品"_s);
    EXPECT_EQ(QApplication::focusWidget(), Form.edtNsrMc);

    Form.edtNsrMc->setText(u"  乙公司"_s);
    Form.btnOk->click();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"保存纳税人信息成功！"_s});
    EXPECT_EQ(Dialogs.Shown.last().Kind, mkWarning);
    EXPECT_EQ(Form.result(), int(QDialog::Accepted));
    const ResultTable Row = Stored();
    ASSERT_EQ(Row.RecordCount(), 1);
    EXPECT_EQ(Row.Text(0, u"NSRMC"_s), u"  乙公司"_s); // leading blanks are kept
    EXPECT_EQ(Row.Text(0, u"ZYCPLWMC"_s), u"软件产品"_s);
    EXPECT_EQ(Row.Text(0, u"KHYH"_s), u"工商银行\n北京分行"_s);
    // Saving also updates the shared taxpayer object, not only the table.
    EXPECT_EQ(GlobalState->Taxpayer->NSRMC, u"  乙公司"_s);
}

TEST_F(NsrxxFormTest, TheBankIsSavedBackWithTheLineBreakItWasStoredWith)
{
    // A memo of the earlier Windows program stored "\r\n"; the window shows one line break either way.
    for (const QString &Bank : {u"工商银行\n北京分行"_s, u"工商银行\r\n北京分行"_s}) {
        Exec(*GlobalState->DBKit, u"UPDATE QYXX SET KHYH = ?"_s, {Bank});
        // Reloads the shared taxpayer after the direct UPDATE so that the form is built from the
        // new value.
        GlobalState->Taxpayer->Load();
        TNsrxxForm Form;
        Form.show();
        EXPECT_EQ(Form.memKHYH->toPlainText(), u"工商银行\n北京分行"_s);
        Form.btnOk->click();
        EXPECT_EQ(Stored().Text(0, u"KHYH"_s), Bank) << qPrintable(Bank);
    }
}

TEST_F(NsrxxFormTest, BlankFieldsAreRefusedAndNothingIsSaved)
{
    // Each field is blanked in a fresh form, so exactly one field is missing in each round. Text
    // made only of spaces or line breaks counts as blank.
    for (const char *Name : {"edtNsrMc", "edtJBR", "memKHYH", "edtKHYHDH"}) {
        TNsrxxForm Form;
        Form.show();
        auto *Target = Form.findChild<QWidget *>(QString::fromLatin1(Name));
        if (auto *Edit = qobject_cast<TdsEdit *>(Target))
            Edit->setText(u"   "_s);
        else
            qobject_cast<QPlainTextEdit *>(Target)->setPlainText(u" \n "_s);
        Form.btnOk->click();
        EXPECT_EQ(Dialogs.Texts().last(), u"纳税人信息填写不完整！"_s) << Name;
        EXPECT_TRUE(Form.isVisible()) << Name;
    }
    // After all four refusals the row still holds the name written in SetUp.
    EXPECT_EQ(Stored().Text(0, u"NSRMC"_s), u"甲公司"_s);
}

TEST_F(NsrxxFormTest, EnterInTheBankMovesOnAndEscapeChangesNothing)
{
    TNsrxxForm Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    Form.memKHYH->setFocus();
    // Ctrl+End puts the cursor after the text, so the typed "x" is appended. Return then moves
    // focus to the next field instead of adding a line.
    QTest::keyClick(Form.memKHYH, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(Form.memKHYH, u"x"_s);
    QTest::keyClick(Form.memKHYH, Qt::Key_Return);
    EXPECT_EQ(Form.memKHYH->toPlainText(), u"工商银行\n北京分行x"_s);
    EXPECT_EQ(QApplication::focusWidget(), Form.edtKHYHDH);

    // Escape rejects the dialog. The typed text reaches neither the table nor the shared taxpayer,
    // and no box is shown.
    QTest::keyClick(&Form, Qt::Key_Escape);
    EXPECT_EQ(Form.result(), int(QDialog::Rejected));
    EXPECT_EQ(Stored().Text(0, u"KHYH"_s), u"工商银行\n北京分行"_s);
    EXPECT_EQ(GlobalState->Taxpayer->KHYH, u"工商银行\n北京分行"_s);
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

TEST_F(NsrxxFormTest, WithoutAStoredRecordTheStartNumberIsShownAndSavingInsertsIt)
{
    // With the row deleted, the form shows the start number, and saving must insert a new row.
    Exec(*GlobalState->DBKit, u"DELETE FROM QYXX"_s);
    TNsrxxForm Form;
    Form.show();
    EXPECT_EQ(Form.edtNsrsbh->text(), u"110"_s);
    const std::pair<TdsEdit *, QString> Fields[] = {
        {Form.edtNsrMc, u"丙公司"_s}, {Form.edtJBR, u"李四"_s},    {Form.edtJYDZ, u"上海"_s},
        {Form.edtLXDH, u"021-2"_s},   {Form.edtKHYHDH, u"6228"_s},
    };
    for (const auto &[Edit, Text] : Fields)
        Edit->setText(Text);
    Form.memKHYH->setPlainText(u"建设银行"_s);
    Form.btnOk->click();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"保存纳税人信息成功！"_s});
    const ResultTable Row = Stored();
    ASSERT_EQ(Row.RecordCount(), 1);
    EXPECT_EQ(Row.Text(0, u"NSRSBH"_s), u"110"_s);
    EXPECT_EQ(Row.Text(0, u"NSRMC"_s), u"丙公司"_s);
    EXPECT_TRUE(GlobalState->Taxpayer->IsComplete());
}

TEST_F(NsrxxFormTest, ProductListOpensFromTheMenuOnlyOverACompleteRecord)
{
    // An empty account number makes the record incomplete. Logging in as "sa" is needed for the
    // main menu to run commands.
    Exec(*GlobalState->DBKit, u"UPDATE QYXX SET KHYHZH = ''"_s);
    TUserManageBiz Users;
    ASSERT_TRUE(Users.LoadUser(u"sa"_s, *GlobalState->UserInfo));
    TMainForm Main;
    Main.show();
    bool Opened = false;
    // With Tries 1 the watch gives up after its first poll about 10 ms on. qWait(50) lets it run,
    // and Opened stays false unless the list did open.
    WhenShown<TSoftWareXXForm>(
        [&](TSoftWareXXForm &Form) {
            Opened = true;
            Form.tbtnClose->click();
        },
        TModal::Optional, 1);
    Main.MenuItem_Click(u"MS"_s);
    QTest::qWait(50);
    EXPECT_FALSE(Opened);
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"请首先在“纳税人信息管理”中将纳税人信息填写完整！"_s});
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkWarning);

    // "ST" opens the taxpayer form, where the watcher fills the account field emptied above and
    // saves, which completes the record.
    WhenShown<TNsrxxForm>([](TNsrxxForm &Form) {
        Form.edtKHYHDH->setText(u"6222"_s);
        Form.btnOk->click();
    });
    Main.MenuItem_Click(u"ST"_s);
    QRect Shown;
    WhenShown<TSoftWareXXForm>([&](TSoftWareXXForm &Form) {
        Shown = Form.geometry();
        Form.tbtnClose->click();
    });
    Main.MenuItem_Click(u"MS"_s);
    // The list window opens at the size of the main window's stored rectangle.
    EXPECT_EQ(Shown.size(), GlobalState->MainRect.size());
    EXPECT_FALSE(Shown.isEmpty());
}
