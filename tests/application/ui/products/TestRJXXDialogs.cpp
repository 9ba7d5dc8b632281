/*
 * Tests the product dialogs directly: the add/edit form, the query form and the apportioning
 * confirmation form. The add form tests cover its default lists, Load followed by Input,
 * departments following the certificate numbers, byte limits, and the order of checks on save. The
 * query tests cover filters built from ticked boxes and moving through the form with Enter. The
 * confirmation tests cover reading and storing the mark in both the taxpayer object and the QYXX
 * table, and which key presses accept. SetUp stores product 4, named O'Neil, for the
 * duplicate-name check.
 */
#include "THostFolder.h"
#include "URJXXAddForm.h"
#include "URJXXConfirmForm.h"
#include "URJXXQueryForm.h"
#include "UTaxpayer.h"
#include "UdsAdoDBKit.h"
#include "dsComboBox.h"
#include "dsEdit.h"

#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What an input method commits: how Chinese text is typed.
void Commit(QWidget *Edit, const QString &Text)
{
    // Sending the commit string as an input method event delivers text the way Chinese typing
    // does, which key clicks cannot produce.
    QInputMethodEvent Event;
    Event.setCommitString(Text);
    QApplication::sendEvent(Edit, &Event);
}

class RJXXDialogsTest : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        // The quote is doubled inside the SQL literal, so the stored name is O'Neil.
        Exec(*GlobalState->DBKit, u"INSERT INTO RJXX (ID, SQRJMC, RJFL) VALUES (4, 'O''Neil', '01')"_s);
    }
};

} // namespace

TEST_F(RJXXDialogsTest, AddFormOffersTheCodeTablesAndDepartments)
{
    TRJXXAddForm Form;
    EXPECT_EQ(Form.windowTitle(), u"软件产品信息--添加"_s);
    EXPECT_TRUE(Form.ProductID.isEmpty());
    EXPECT_EQ(Form.cmbRJFL->count(), 6);
    EXPECT_EQ(Form.cmbRJFL->GetSelectedValue(), u"01"_s);
    EXPECT_EQ(Form.cmbJCJGMC->currentText(), u"Kestrow市软件评测中心"_s);
    EXPECT_EQ(Form.cmbCPZSBM->count(), 4);
    EXPECT_EQ(Form.cmbCPZSBM->currentText(), QString());
    EXPECT_EQ(Form.cmbZZQZSBM->itemText(1), u"中华人民共和国国家版权局"_s);
}

// What Load puts in, Input reads back: the stored department over the one its
// number picks, and texts the lists no longer offer.
TEST_F(RJXXDialogsTest, ALoadedProductReadsBackAsStored)
{
    const TProductFields Cases[] = {
        {u"财务软件"_s, u"财务"_s, u"03"_s, u"JC-1"_s, u"旧检测中心"_s, u"CP-1"_s, u"其他"_s, u"ZZ-1"_s,
         u"中华人民共和国国家版权局"_s},
        {u"进销存"_s, u"进"_s, u"01"_s, u"JC-2"_s, u"Kestrow市软件评测中心"_s, u"CP-2"_s, u"已撤销的部门"_s, QString(),
         QString()},
    };
    for (const TProductFields &Product : Cases) {
        TRJXXAddForm Form;
        Form.Load(Product);
        const TProductFields Read = Form.Input();
        // Comparing nine fields as one list prints every difference at once.
        const auto Texts = [](const TProductFields &F) {
            return QStringList{F.SQRJMC, F.RJMCJC, F.RJFL,    F.JCZMZH, F.JCJGMC,
                               F.CPZSZH, F.CPZSBM, F.ZZQZSZH, F.ZZQZSBM};
        };
        EXPECT_EQ(Texts(Read), Texts(Product)) << Product.SQRJMC.toStdString();
    }
}

TEST_F(RJXXDialogsTest, DepartmentsFollowTheNumbersTheUserEditsOnly)
{
    TRJXXAddForm Form;
    Form.show();
    // Typing a number selects department index 1.
    QTest::keyClicks(Form.edtCPZSZH, u"A1"_s);
    EXPECT_EQ(Form.cmbCPZSBM->currentIndex(), 1);

    // Picking another department holds until the number is edited again.
    Form.cmbCPZSBM->setFocus();
    QTest::keyClick(Form.cmbCPZSBM, Qt::Key_Down);
    EXPECT_EQ(Form.cmbCPZSBM->currentText(), u"Kestrow市科学技术委员会"_s);
    EXPECT_EQ(Form.edtCPZSZH->text(), u"A1"_s);
    QTest::keyClicks(Form.edtCPZSZH, u"2"_s);
    // Editing the number again, to A12, overrides the department picked by hand.
    EXPECT_EQ(Form.cmbCPZSBM->currentText(), u"Kestrow市经济和信息化委员会"_s);

    // Picking the empty department clears the number.
    Form.cmbCPZSBM->setFocus();
    QTest::keyClick(Form.cmbCPZSBM, Qt::Key_Up);
    EXPECT_EQ(Form.edtCPZSZH->text(), QString());
    EXPECT_EQ(Form.cmbCPZSBM->currentIndex(), 0);

    QTest::keyClicks(Form.edtZZQZSZH, u"Z"_s);
    EXPECT_EQ(Form.cmbZZQZSBM->currentIndex(), 1);
    // Backspacing the number to empty returns the department to index 0.
    QTest::keyClick(Form.edtZZQZSZH, Qt::Key_Backspace);
    EXPECT_EQ(Form.cmbZZQZSBM->currentIndex(), 0);

    // A number the program sets leaves the department as the program set it.
    Form.cmbCPZSBM->setCurrentIndex(3);
    Form.edtCPZSZH->setText(u"B2"_s);
    EXPECT_EQ(Form.cmbCPZSBM->currentText(), u"其他"_s);
}

TEST_F(RJXXDialogsTest, EditsCountCodePage936Bytes)
{
    TRJXXAddForm Form;
    Form.show();
    // Chars is the limit in wide characters; each one is two bytes in code page 936.
    const struct
    {
        TdsEdit *Edit;
        int Chars;
    } Cases[] = {
        {Form.edtSQRJMC, 100}, {Form.edtRJMCJC, 50}, {Form.edtJCZMZH, 25}, {Form.edtCPZSZH, 25}, {Form.edtZZQZSZH, 25},
    };
    for (const auto &C : Cases) {
        // For edtSQRJMC, 99 软 plus 件 make 100 characters, or 200 bytes. Neither another wide
        // character nor a one-byte x then fits, so the limit is exactly 200 bytes.
        Commit(C.Edit, QString(C.Chars - 1, u'软'));
        Commit(C.Edit, u"件"_s);
        Commit(C.Edit, u"多"_s);
        QTest::keyClicks(C.Edit, u"x"_s);
        EXPECT_EQ(C.Edit->text(), QString(C.Chars - 1, u'软') + u"件"_s) << C.Edit->objectName().toStdString();
    }
}

TEST_F(RJXXDialogsTest, SaveChecksInOrderAndFocusesTheFirstBadControl)
{
    TRJXXAddForm Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    // An empty form fails on the first check, and focus moves to the name box.
    Form.btnOk->click();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"申请软件名称不能为空！"_s});
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkWarning);
    EXPECT_EQ(QApplication::focusWidget(), Form.edtSQRJMC);

    // The surrounding spaces are trimmed before the lookup, so the name matches stored product 4
    // and the save is refused as a duplicate.
    Form.edtSQRJMC->setText(u" O'Neil "_s);
    Form.edtRJMCJC->setText(u"简"_s);
    Form.edtJCZMZH->setText(u"J"_s);
    Form.edtZZQZSZH->setText(u"Z"_s);
    Form.btnOk->click();
    EXPECT_EQ(Dialogs.Texts().last(), u"相同名称的软件已存在，不能重复添加！"_s);
    EXPECT_TRUE(Form.isVisible());

    // As product 4's own edit, the same name no longer clashes, so the form accepts without a
    // third box.
    Form.ProductID = u"4"_s;
    Form.btnOk->click();
    EXPECT_EQ(Form.result(), int(QDialog::Accepted));
    EXPECT_EQ(Dialogs.Shown.size(), 2);
}

TEST_F(RJXXDialogsTest, QueryFormBuildsTheFilterFromTheTickedBoxes)
{
    TRJXXQueryForm Form;
    Form.show();
    EXPECT_FALSE(Form.edtSQRJMC->isEnabled());
    EXPECT_FALSE(Form.cmbRJFL->isEnabled());
    EXPECT_EQ(Form.cmbRJFL->currentText(), u"系统软件"_s);

    Form.chkSQRJMC->click();
    EXPECT_TRUE(Form.edtSQRJMC->isEnabled());
    TSoftWareFilter Filter = Form.Filter();
    EXPECT_TRUE(Filter.ByName);
    // An empty prefix still sets ByName.
    EXPECT_EQ(Filter.NamePrefix, QString()); // an empty name lists every product
    EXPECT_FALSE(Filter.ByCategory);

    Form.edtSQRJMC->setText(u" 50%_ "_s);
    Form.chkRJFL->click();
    Form.cmbRJFL->setCurrentIndex(2);
    Filter = Form.Filter();
    // The name is trimmed, but % and _ stay as typed.
    EXPECT_EQ(Filter.NamePrefix, u"50%_"_s);
    EXPECT_TRUE(Filter.ByCategory);
    // Index 2 of the category list gives code 03.
    EXPECT_EQ(Filter.CategoryCode, u"03"_s);

    Form.chkSQRJMC->click();
    EXPECT_FALSE(Form.edtSQRJMC->isEnabled());
    EXPECT_FALSE(Form.Filter().ByName);
}

TEST_F(RJXXDialogsTest, QueryFormRunsFromTheKeyboardWithEnterOnOk)
{
    const struct
    {
        const char *Name;
        bool ByCategory;
    } Cases[] = {
        {"the name box is the last field", false},
        {"the category box follows the name", true},
    };
    for (const auto &C : Cases) {
        TRJXXQueryForm Form;
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
        // Space toggles a focused check box, just as a click does.
        QTest::keyClick(Form.chkSQRJMC, Qt::Key_Space);
        if (C.ByCategory)
            QTest::keyClick(Form.chkRJFL, Qt::Key_Space);
        Form.edtSQRJMC->setFocus();
        QTest::keyClicks(Form.edtSQRJMC, u"Edit"_s);
        // Return in a field moves focus to the next enabled field, ending at Ok, rather than
        // accepting at once.
        QTest::keyClick(Form.edtSQRJMC, Qt::Key_Return);
        if (C.ByCategory) {
            EXPECT_EQ(QApplication::focusWidget(), Form.cmbRJFL) << C.Name;
            QTest::keyClick(Form.cmbRJFL, Qt::Key_Return);
        }
        ASSERT_EQ(QApplication::focusWidget(), Form.btnOk) << C.Name;
        QTest::keyClick(Form.btnOk, Qt::Key_Return);
        EXPECT_EQ(Form.result(), int(QDialog::Accepted)) << C.Name;
        EXPECT_EQ(Form.Filter().NamePrefix, u"Edit"_s) << C.Name;
        EXPECT_EQ(Form.Filter().ByCategory, C.ByCategory) << C.Name;
    }
}

TEST_F(RJXXDialogsTest, DialogsAreLargeEnoughForAllTheyHold)
{
    TRJXXConfirmForm Confirm;
    TRJXXQueryForm Query;
    TRJXXAddForm Add;
    for (TBusinessForm *Form : std::initializer_list<TBusinessForm *>{&Confirm, &Query, &Add}) {
        Form->show();
        // The layout's minimum size is what the widgets need; a smaller dialog would cut them off.
        const QSize Needed = Form->layout()->minimumSize();
        EXPECT_GE(Form->width(), Needed.width()) << Form->objectName().toStdString();
        EXPECT_GE(Form->height(), Needed.height()) << Form->objectName().toStdString();
    }
}

TEST_F(RJXXDialogsTest, ConfirmFormShowsAndStoresTheApportioningMark)
{
    const struct
    {
        const char *Stored;
        bool SalesRevenue;
        bool Pick;
        const char *Saved;
    } Cases[] = {
        {nullptr, false, false, "1"},
        {"1", false, true, "2"},
        {"2", true, false, "2"},
    };
    for (const auto &C : Cases) {
        Exec(*GlobalState->DBKit, u"UPDATE QYXX SET JXSE_FTBZ = ?"_s,
             {C.Stored ? QVariant(QString::fromLatin1(C.Stored).toInt()) : QVariant()});
        TRJXXConfirmForm Form;
        EXPECT_EQ(Form.chkXSSR->isChecked(), C.SalesRevenue) << C.Stored;
        EXPECT_EQ(Form.chkSJCB->isChecked(), !C.SalesRevenue) << C.Stored;
        if (C.Pick)
            Form.chkXSSR->click();
        Form.btnOk->click();
        EXPECT_EQ(Form.result(), int(QDialog::Accepted));
        EXPECT_EQ(Form.Choice, QString::fromLatin1(C.Saved));
        // The choice is checked in three places: the form's Choice, the taxpayer object, and the
        // QYXX row.
        EXPECT_EQ(GlobalState->Taxpayer->JXSE_FTBZ, QString::fromLatin1(C.Saved));
        ResultTable Rows;
        GlobalState->DBKit->OpenQuery(Rows, u"SELECT JXSE_FTBZ FROM QYXX"_s);
        EXPECT_EQ(Rows.Text(0, 0), QString::fromLatin1(C.Saved));
    }
}

TEST_F(RJXXDialogsTest, EnterInTheConfirmFormsChoicePressesOk)
{
    const struct
    {
        const char *Name;
        Qt::Key Key;
        // Arrows move the choice within the radio group.
        bool MoveToSales;
        const char *Saved;
    } Cases[] = {
        {"Return on the stored choice", Qt::Key_Return, false, "1"},
        {"Enter on the stored choice", Qt::Key_Enter, false, "1"},
        {"Return after choosing sales revenue", Qt::Key_Return, true, "2"},
    };
    for (const auto &C : Cases) {
        Exec(*GlobalState->DBKit, u"UPDATE QYXX SET JXSE_FTBZ = 1"_s);
        TRJXXConfirmForm Form;
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form)) << C.Name;
        // Focus opens on the actual-cost box, which is the stored choice here.
        ASSERT_EQ(QApplication::focusWidget(), Form.chkSJCB) << C.Name;
        EXPECT_TRUE(Form.btnOk->isDefault()) << C.Name << ": drawn as the button Enter presses";
        if (C.MoveToSales)
            QTest::keyClick(Form.chkSJCB, Qt::Key_Right);
        // The key goes to whichever widget has focus, so a default button is what accepts.
        QTest::keyClick(QApplication::focusWidget(), C.Key);
        EXPECT_EQ(Form.result(), int(QDialog::Accepted)) << C.Name;
        EXPECT_FALSE(Form.isVisible()) << C.Name;
        EXPECT_EQ(Form.Choice, QString::fromLatin1(C.Saved)) << C.Name;
    }

    // A focused 取消 takes Enter itself.
    TRJXXConfirmForm Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    Form.btnCancel->setFocus();
    // Return on a focused Cancel rejects and leaves Choice empty.
    QTest::keyClick(Form.btnCancel, Qt::Key_Return);
    EXPECT_EQ(Form.result(), int(QDialog::Rejected));
    EXPECT_TRUE(Form.Choice.isEmpty());
}

TEST_F(RJXXDialogsTest, AFailedNameLookupKeepsTheDialogOpen)
{
    TRJXXAddForm Form;
    Form.show();
    Form.edtSQRJMC->setText(u"新软件"_s);
    Form.edtRJMCJC->setText(u"新"_s);
    Form.edtJCZMZH->setText(u"J"_s);
    Form.edtCPZSZH->setText(u"C"_s);
    // Renaming the table makes the duplicate-name lookup fail.
    Exec(*GlobalState->DBKit, u"ALTER TABLE RJXX RENAME TO RJXX_Gone"_s);
    Form.btnOk->click();
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkError);
    // The error box names the table, and the dialog stays open without being accepted.
    EXPECT_TRUE(Dialogs.Shown[0].Text.contains(u"RJXX"_s)) << Dialogs.Shown[0].Text.toStdString();
    EXPECT_TRUE(Form.isVisible());
    EXPECT_NE(Form.result(), int(QDialog::Accepted));
}
