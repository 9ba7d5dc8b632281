/*
 * Tests TLoginForm's keyboard handling over a host folder made by MakeHostFolder. It checks where
 * focus lands when the form opens, and that Return or Enter in the user code moves to the password
 * field, where it logs in. Each form is shown and activated first, because focus belongs only to
 * an active window.
 */
#include "THostFolder.h"
#include "UHostLogin.h"
#include "ULoginForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void ShowActive(QWidget &Window)
{
    Window.show();
    QApplication::setActiveWindow(&Window);
    // Fails the helper if the window is not activated, as focus would then be meaningless.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
}

class LoginFormKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(MakeHostFolder(Dir.path() + u'/', THostFolder::NSRSBH));
    }

    QTemporaryDir Dir;
    // Dir is declared before Login, so its path exists when Login is built.
    THostLogin Login{Dir.path() + u"/morv-host"_s};
    TScriptedDialogs Dialogs;
};

} // namespace

// What is typed first lands in the first field still empty, never in the taxpayer list
// that is already chosen.
TEST_F(LoginFormKeys, OpensInTheFirstEmptyField)
{
    QTemporaryDir Empty;
    const THostLogin &WithTaxpayer = Login;
    // This empty folder holds no taxpayer databases, so the list is empty and focus must start
    // there.
    const THostLogin WithoutTaxpayer(Empty.path() + u"/morv-host"_s);
    const struct
    {
        const char *Name;
        const THostLogin &Login;
        QString UserCode;
        const char *Focus;
    } Cases[] = {
        {"taxpayer chosen", WithTaxpayer, {}, "edtUserCode"},
        {"blank user code", WithTaxpayer, u"  "_s, "edtUserCode"},
        {"user code given", WithTaxpayer, u"sa"_s, "edtPassword"},
        {"no taxpayer", WithoutTaxpayer, {}, "cmbTaxpayer"},
    };
    for (const auto &C : Cases) {
        TLoginForm Form(C.Login);
        Form.edtUserCode->setText(C.UserCode);
        ShowActive(Form);
        ASSERT_NE(QApplication::focusWidget(), nullptr) << C.Name;
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1StringView(C.Focus)) << C.Name;
    }
}

TEST_F(LoginFormKeys, EnterInTheUserCodeGoesOnToThePasswordAndThereLogsIn)
{
    TLoginForm Form(Login);
    ShowActive(Form);
    QTest::keyClicks(QApplication::focusWidget(), u"sa"_s);
    EXPECT_EQ(Form.edtUserCode->text(), u"sa"_s);
    for (Qt::Key Key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Focus is put back each time, so both Return and Enter are tested from the user code.
        Form.edtUserCode->setFocus();
        QTest::keyClick(Form.edtUserCode, Key);
        EXPECT_EQ(QApplication::focusWidget(), Form.edtPassword) << Key;
    }
    // Enter in the user code only moves focus, so no box appears.
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << "no login was tried without a password";
    EXPECT_TRUE(Form.isVisible());
    QTest::keyClicks(Form.edtPassword, THostFolder::AdminPassword);
    // With the right password, Return in the password field accepts the form without any box.
    QTest::keyClick(Form.edtPassword, Qt::Key_Return);
    EXPECT_EQ(Form.result(), QDialog::Accepted);
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}
