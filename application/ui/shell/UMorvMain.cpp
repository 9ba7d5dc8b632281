#include "UMainForm.h"
#include "UStartup.h"
#include "UdsMessageBoxDialogs.h"
#include "UdsReportRenderer.h"
#include "UdsSystemPrinters.h"

#include "MorvVersion.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTranslator>

int main(int argc, char *argv[])
{
    // Taken before anything else exists, so that a second start ends at once and leaves no trace.
    QLockFile InstanceLock(
        TStartup::InstanceLockFile(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)));
    if (!TStartup::TakeInstanceLock(InstanceLock))
        return 0;

    QApplication Application(argc, argv);
    // The application name, not the display name, which Qt would append to every window title.
    QApplication::setApplicationName(TStartup::AppTitle);
    QApplication::setApplicationVersion(QStringLiteral(MORV_VERSION_TEXT));
    QTranslator QtTranslator;
    if (QtTranslator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&QtTranslator);
    TdsReportRenderer::InstallFontSubstitutions();
    TdsMessageBoxDialogs Dialogs;
    TdsDialogs::Install(&Dialogs);
    TdsSystemPrintEnvironment Printers;
    TdsPrinters::Install(&Printers);

    std::unique_ptr<TGlobal> State = TStartup::CheckStart(QApplication::arguments().mid(1));
    if (!State)
        return 1;

    bool Relogin = false;
    {
        TMainForm MainForm;
        MainForm.showMaximized();
        Application.exec();
        Relogin = MainForm.ReloginRequested();
    }
    const QString HostFileName = State->PathInfo->GetHostFileName();
    // The host starts a new instance, which needs both the lock and the system database.
    State.reset();
    InstanceLock.unlock();
    if (Relogin)
        TStartup::StartHost(HostFileName);
    TdsPrinters::Install(nullptr);
    TdsDialogs::Install(nullptr);
    return 0;
}
