#include "UMorvMain.h"

#include "UBusinessForm.h"
#include "UMainForm.h"
#include "UProgramEnvironment.h"
#include "UStartup.h"
#include "UdsDialogs.h"
#include "UdsGuardedApplication.h"
#include "UdsReportRenderer.h"
#include "UdsSysUtils.h"
#include "UdsSystemPrinters.h"

#include "MorvVersion.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLockFile>
#include <QStandardPaths>
#include <QToolTip>

namespace {

// The system's printers for the program's run, taken back at its end.
class TPrintersInstallation
{
public:
    TPrintersInstallation() { TdsPrinters::Install(&FPrinters); }
    ~TPrintersInstallation() { TdsPrinters::Install(nullptr); }
    TPrintersInstallation(const TPrintersInstallation &) = delete;
    TPrintersInstallation &operator=(const TPrintersInstallation &) = delete;

private:
    TdsSystemPrintEnvironment FPrinters;
};

// Qt loads the font database, the tool tip font and the SVG icon engine on
// their first use. The main window's first widgets would wait for them after
// the databases opened; loaded here, they overlap the key derivations.
void LoadWidgetResources()
{
    QFontDatabase::families();
    QToolTip::font();
    QIcon(QStringLiteral(":/icons/MORV.svg")).pixmap(32, 32);
}

// As QApplication reads them before it takes out options of its own.
QStringList CommandLineParameters(int Argc, char **Argv)
{
    QStringList Parameters;
    for (int I = 1; I < Argc; ++I)
        Parameters << QString::fromLocal8Bit(Argv[I]);
    return Parameters;
}

} // namespace

int MorvMain(int &Argc, char **Argv)
{
    TdsSysUtils::RestrictNewFiles();
    // Taken before anything else exists, so that a second start ends at once and leaves no trace.
    QLockFile InstanceLock(
        TStartup::InstanceLockFile(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)));
    if (!TStartup::TakeInstanceLock(InstanceLock))
        return 0;

    // The host launcher has written the proof and closed its end before the start.
    const QByteArray Proof = TdsSysUtils::ReadStandardInput(TStartup::MaxProofBytes, 2000);
    // The databases open while Qt starts.
    TStartOpening Opening(CommandLineParameters(Argc, Argv), Proof);

    TdsGuardedApplication Application(Argc, Argv);
    const TProgramEnvironment Environment;
    QApplication::setApplicationVersion(QStringLiteral(MORV_VERSION_TEXT));
    TdsReportRenderer::InstallFontSubstitutions();
    const TPrintersInstallation Printers;
    LoadWidgetResources();

    std::unique_ptr<TGlobal> State;
    bool Relogin = false;
    bool Ran = false;
    TBusinessForm::Guarded([&] {
        State = TStartup::CheckStart(Opening, QApplication::arguments().mid(1));
        if (!State)
            return;
        TMainForm MainForm;
        MainForm.showMaximized();
        Application.exec();
        Relogin = MainForm.ReloginRequested();
        Ran = true;
    });
    if (!Ran)
        return 1;
    const QString HostFileName = State->PathInfo->GetHostFileName();
    // The host starts a new instance, which needs both the lock and the system database.
    State.reset();
    InstanceLock.unlock();
    if (Relogin)
        TStartup::StartHost(HostFileName);
    return 0;
}
