/*
 * Drives one run of the launcher. With no taxpayer folder it shows an error and returns 1, and a
 * cancelled login returns 0. An accepted login starts the main program with the chosen taxpayer,
 * the user code and the form's proof, and returns 1 if that start fails.
 */
#include "UHostMain.h"

#include "UHostLogin.h"
#include "ULoginForm.h"
#include "UProgramEnvironment.h"
#include "UdsDialogs.h"
#include "UdsGuardedApplication.h"
#include "UdsSysUtils.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

int HostMain(int &Argc, char **Argv)
{
    TdsSysUtils::RestrictNewFiles();
    TdsGuardedApplication Application(Argc, Argv);
    const TProgramEnvironment Environment;

    // The host folder is where the launcher was started from, even through a link.
    const THostLogin Login(THostLogin::StartedPath(QString::fromLocal8Bit(Argv[0])));
    if (Login.Taxpayers().isEmpty()) {
        TdsDialogs::ShowMessage(u"本目录下没有纳税人数据，请先用安装程序建立！"_s, mkError);
        return 1;
    }
    TLoginForm Form(Login);
    if (Form.exec() != QDialog::Accepted)
        return 0;
    // The user code is trimmed here just as it was for the check, so the program starts with the
    // code that was verified.
    if (!Login.StartMain(Form.cmbTaxpayer->currentText(), Form.edtUserCode->text().trimmed(), Form.Proof())) {
        TdsDialogs::ShowMessage(u"无法启动“%1”！"_s.arg(THostLogin::MainProgram()), mkError);
        return 1;
    }
    return 0;
}
