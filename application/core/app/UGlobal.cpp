/*
 * Builds the application-wide state and the folder layout it works in. TPathInfo derives every
 * path from the host program's path and, through a callback, from the taxpayer number in the
 * state's TTaxpayer, so the paths follow that number as it changes. TGlobal owns both database
 * kits. It opens the system database with retries, and it opens the taxpayer database and then
 * upgrades it. It also writes dated log lines. One TGlobal at a time is reachable through Global()
 * once SetGlobal installs it.
 */
#include "UGlobal.h"

#include "UDatabaseBuilder.h"
#include "UTaxpayer.h"
#include "UdsAdoDBKit.h"
#include "UdsAppLogger.h"
#include "UdsDateUtils.h"
#include "UdsDialogs.h"
#include "UdsErrors.h"
#include "UdsStrUtils.h"
#include "UdsSysUtils.h"

#include <QDir>
#include <QSettings>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// Null until SetGlobal installs a state, and null again once that state is cleared or destroyed.
TGlobal *CurrentGlobal = nullptr;

constexpr int SystemDBAttempts = 3;
constexpr int SystemDBPauseMs = 1000;

} // namespace

TPathInfo::TPathInfo(const QString &HostFileName, TTaxpayerNumber TaxpayerNumber)
    : FHostFileName(HostFileName), FTaxpayerNumber(std::move(TaxpayerNumber))
{
}

QString TPathInfo::GetHostFileName() const
{
    return FHostFileName;
}

QString TPathInfo::GetHostDir() const
{
    const QString Path = QDir::fromNativeSeparators(FHostFileName);
    // Keeps everything through the last slash, so /opt/app/MORV gives /opt/app/; a path with no
    // slash gives -1 + 1 = 0 characters, an empty string.
    return Path.left(Path.lastIndexOf(u'/') + 1);
}

QString TPathInfo::GetDataDir() const
{
    return GetHostDir() + u"dat/"_s;
}

QString TPathInfo::GetLogDir() const
{
    const QString Dir = GetHostDir() + u"Log/"_s;
    QDir().mkpath(Dir);
    return Dir;
}

QString TPathInfo::GetSystemDBFile() const
{
    return GetDataDir() + u"Master.db"_s;
}

QString TPathInfo::GetTaxpayerDBFile() const
{
    return GetTaxpayerDir() + u"MORV.db"_s;
}

QString TPathInfo::GetTaxpayerDir() const
{
    return GetDataDir() + FTaxpayerNumber() + u'/';
}

QString TPathInfo::GetReportDir() const
{
    const QString Dir = GetTaxpayerDir() + u"Report/"_s;
    QDir().mkdir(Dir);
    return Dir;
}

QString TPathInfo::GetIniFileName() const
{
    return GetHostDir() + u"MORV.ini"_s;
}

QString TPathInfo::GetDBPassword() const
{
    // Read afresh on each call, so a changed ini file applies to the next open.
    const QSettings Settings(GetIniFileName(), QSettings::IniFormat);
    return Settings.value(u"Database/Password"_s).toString();
}

bool TPathInfo::IsValidTaxpayerNumber(const QString &Number)
{
    return !Number.isEmpty() && TdsStrUtils::IsAlphaNumeric(Number);
}

TGlobal::TGlobal(const QString &HostFileName) : Wait(&TGlobal::Sleep)
{
    SysDBKit = std::make_unique<TdsAdoDBKit>();
    DBKit = std::make_unique<TdsAdoDBKit>();
    // Reads Taxpayer through this at each call, and gives an empty number while Taxpayer is unset,
    // as it is until it is made below.
    PathInfo = std::make_unique<TPathInfo>(HostFileName, [this] { return Taxpayer ? Taxpayer->NSRSBH : QString(); });
    UserInfo = std::make_unique<TUserInfo>();
    LogManager = std::make_unique<TLogManager>();
    // Needs PathInfo for its folder; if it raises, the members already made are freed by their
    // owners.
    AppLogger = std::make_unique<TdsAppLogger>(1, PathInfo->GetLogDir());
    Taxpayer = std::make_unique<TTaxpayer>();
    Version = GetAppVersion();
}

TGlobal::~TGlobal()
{
    // The order is explicit because member destruction alone would free Taxpayer and AppLogger
    // first, before the kits close.
    SysDBKit.reset();
    DBKit.reset();
    PathInfo.reset();
    UserInfo.reset();
    LogManager.reset();
    AppLogger.reset();
    Taxpayer.reset();
    // Only the installed instance clears the slot, so freeing some other state leaves the
    // installed one in place.
    if (CurrentGlobal == this)
        SetGlobal(nullptr);
}

QString TGlobal::GetAppVersion()
{
    return TdsSysUtils::GetAppVersionText(2);
}

bool TGlobal::OpenSystemDB()
{
    QString ErrorText;
    if (ConnectSystemDB(ErrorText))
        return true;
    ShowSystemDBFailure(ErrorText);
    return false;
}

void TGlobal::ShowSystemDBFailure(const QString &ErrorText)
{
    TdsDialogs::ShowMessage(u"打开系统数据库失败！\r\n\r\n"_s + ErrorText, mkError);
}

bool TGlobal::ConnectSystemDB(TdsAdoDBKit &Kit, const TPathInfo &Paths, const TWait &Wait, QString &ErrorText)
{
    // Wait follows every failed attempt, the last one included, so three failures cost three
    // pauses.
    for (int Attempt = 0; Attempt < SystemDBAttempts; ++Attempt) {
        if (Kit.ConnectAccess(Paths.GetSystemDBFile(), Paths.GetDBPassword(), ErrorText, true))
            return true;
        Wait(SystemDBPauseMs);
    }
    return false;
}

bool TGlobal::ConnectTaxpayerDB(TdsAdoDBKit &Kit, const TPathInfo &Paths, QString &ErrorText, QString &Skipped)
{
    return Kit.ConnectAccess(Paths.GetTaxpayerDBFile(), Paths.GetDBPassword(), ErrorText, false)
        && TDatabaseBuilder::UpgradeTaxpayerDB(Kit, ErrorText, Skipped);
}

void TGlobal::Sleep(int Milliseconds)
{
    QThread::msleep(Milliseconds);
}

bool TGlobal::OpenTaxpayerDB(const QString &FileName)
{
    QString ErrorText;
    QString Skipped;
    if (DBKit->ConnectAccess(FileName, PathInfo->GetDBPassword(), ErrorText, false)
        && TDatabaseBuilder::UpgradeTaxpayerDB(*DBKit, ErrorText, Skipped)) {
        Log(Skipped);
        return true;
    }
    TdsDialogs::ShowMessage(ErrorText, mkError);
    return false;
}

void TGlobal::Log(const QString &Line)
{
    if (Line.isEmpty() || !AppLogger)
        return;
    try {
        // An EdsError from the write is swallowed, so logging never breaks the caller's work.
        AppLogger->WriteLines({TdsDateUtils::FormatDateTime(QDateTime::currentDateTime(), false) + u"  "_s + Line});
    } catch (const EdsError &) {
    }
}

TGlobal &Global()
{
    if (!CurrentGlobal)
        qFatal("The global state is used before it was set.");
    return *CurrentGlobal;
}

void SetGlobal(TGlobal *Instance)
{
    CurrentGlobal = Instance;
    TdsSysUtils::SetOutputDir(Instance ? Instance->PathInfo->GetHostDir() : QString());
}
