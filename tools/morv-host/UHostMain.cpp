#include "UHostLogin.h"
#include "ULoginForm.h"
#include "UdsDialogs.h"
#include "UdsMessageBoxDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QTranslator>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication Application(argc, argv);
    QApplication::setApplicationName(u"Hollin软件退税系统"_s);
    QTranslator QtTranslator;
    if (QtTranslator.load(u"qtbase_zh_CN"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&QtTranslator);
    TdsMessageBoxDialogs Dialogs;
    TdsDialogs::Install(&Dialogs);

    // The host folder is where the launcher was started from, even through a link.
    const THostLogin Login(THostLogin::StartedPath(QString::fromLocal8Bit(argv[0])));
    if (Login.Taxpayers().isEmpty()) {
        TdsDialogs::ShowMessage(u"本目录下没有纳税人数据，请先用安装程序建立！"_s, mkError);
        return 1;
    }
    TLoginForm Form(Login);
    if (Form.exec() != QDialog::Accepted)
        return 0;
    if (!Login.StartMain(Form.cmbTaxpayer->currentText(), Form.edtUserCode->text().trimmed())) {
        TdsDialogs::ShowMessage(u"无法启动“%1”！"_s.arg(THostLogin::MainProgram()), mkError);
        return 1;
    }
    return 0;
}
