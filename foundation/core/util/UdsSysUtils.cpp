#include "UdsSysUtils.h"

#include "UdsDialogs.h"
#include "UdsIOUtils.h"
#include "UdsStrUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// The desktop's own "open"; a window manager decides the size, so Maximized has no say.
bool OpenWithDesktop(const QString &FileName, bool)
{
    return TdsSysUtils::StartProgram(QStringLiteral("xdg-open"), {FileName}, QString());
}

bool StartDetached(const QString &Program, const QStringList &Arguments, const QString &WorkingDir)
{
    return QProcess::startDetached(Program, Arguments, WorkingDir);
}

TdsSysUtils::TProgramStarter &ProgramStarter()
{
    static TdsSysUtils::TProgramStarter Starter = StartDetached;
    return Starter;
}

TdsSysUtils::TDocumentOpener &DocumentOpener()
{
    static TdsSysUtils::TDocumentOpener Opener = OpenWithDesktop;
    return Opener;
}

} // namespace

QString TdsSysUtils::GetFileVersionText(const QString &FileName, int Kind)
{
    const QString Version = TdsIOUtils::GetFileVersion(FileName);
    if (Version.isEmpty())
        return QString();
    QStringList Parts;
    TdsStrUtils::SplitString(Version, QStringLiteral("."), Parts);
    switch (Kind) {
    case 0:
        return Parts.value(0) + u'.' + Parts.value(1) + Parts.value(2);
    case 1:
        return Parts.value(0) + u'.' + Parts.value(1) + u'.' + Parts.value(2);
    default:
        return Version;
    }
}

QString TdsSysUtils::GetAppVersionText(int Kind)
{
    return GetFileVersionText(QCoreApplication::applicationFilePath(), Kind);
}

void TdsSysUtils::OpenDocument(const QString &FileName, bool Maximized)
{
    if (!QFileInfo(FileName).isFile()) {
        TdsDialogs::ShowMessage(QStringLiteral("帮助文件“%1”不存在！").arg(TdsIOUtils::ExtractFileNameEx(FileName)), mkError);
        return;
    }
    // Where no program is set up for the file, the clerk can still open it by hand.
    if (!DocumentOpener()(FileName, Maximized))
        TdsDialogs::ShowMessage(
            QStringLiteral("无法打开文件“%1”，请用能显示它的程序打开该文件。").arg(QDir::toNativeSeparators(FileName)),
            mkError);
}

void TdsSysUtils::SetDocumentOpener(TDocumentOpener Opener)
{
    DocumentOpener() = Opener ? std::move(Opener) : TDocumentOpener(OpenWithDesktop);
}

bool TdsSysUtils::StartProgram(const QString &Program, const QStringList &Arguments, const QString &WorkingDir)
{
    return ProgramStarter()(Program, Arguments, WorkingDir);
}

void TdsSysUtils::SetProgramStarter(TProgramStarter Starter)
{
    ProgramStarter() = Starter ? std::move(Starter) : TProgramStarter(StartDetached);
}
