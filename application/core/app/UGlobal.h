#pragma once

#include "UBusiness.h"

#include <QDomElement>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class TdsAdoDBKit;
class TdsAppLogger;
class TTaxpayer;

// The paths under the host folder, computed anew on every call from the host
// program's path and the current taxpayer number.
class TPathInfo
{
public:
    using TTaxpayerNumber = std::function<QString()>;

    TPathInfo(const QString &HostFileName, TTaxpayerNumber TaxpayerNumber);

    QString GetHostFileName() const;
    // With a trailing "/"; empty when the host path names no folder.
    QString GetHostDir() const;
    QString GetDataDir() const;
    // Created with every missing parent.
    QString GetLogDir() const;
    QString GetSystemDBFile() const;
    QString GetTaxpayerDBFile() const;
    QString GetTaxpayerDir() const;
    // Created one level only: it stays missing when the taxpayer folder is missing.
    QString GetReportDir() const;
    // MORV.ini in the host folder.
    QString GetIniFileName() const;
    // [Database] Password of MORV.ini in the host folder; no setting means no key.
    QString GetDBPassword() const;

    // Letters and digits only, so that a number always names a folder inside dat/.
    static bool IsValidTaxpayerNumber(const QString &Number);

private:
    QString FHostFileName;
    TTaxpayerNumber FTaxpayerNumber;
};

// The current user: a row of S_User joined with its role. Password holds the
// stored text (a digest), never the typed password.
struct TUserInfo
{
    QString Code;
    QString Name;
    QString Password;
    QString RoleCode;
    QString RoleName;
    int RoleLevel = 0;
    int Reserve = 0;

    void Assign(const TUserInfo &Source) { *this = Source; }
};

class TLogManager : public TBusiness
{
};

// The one application-wide context: both database kits, the paths, the
// current user, the taxpayer record and the daily log.
class TGlobal
{
public:
    using TWait = std::function<void(int Milliseconds)>;

    // Opens no database. Raises EdsError when the log cannot be written.
    explicit TGlobal(const QString &HostFileName);
    // Closes both databases before the log's closing line is written.
    ~TGlobal();
    TGlobal(const TGlobal &) = delete;
    TGlobal &operator=(const TGlobal &) = delete;

    QString RegionCode;
    QDomElement RegionOptions;
    QString Version;
    QRect MainRect;
    std::unique_ptr<TdsAdoDBKit> SysDBKit;
    std::unique_ptr<TdsAdoDBKit> DBKit;
    std::unique_ptr<TPathInfo> PathInfo;
    std::unique_ptr<TUserInfo> UserInfo;
    std::unique_ptr<TLogManager> LogManager;
    std::unique_ptr<TdsAppLogger> AppLogger;
    std::unique_ptr<TTaxpayer> Taxpayer;
    // The pause between attempts to open the system database; tests replace it.
    TWait Wait;

    static QString GetAppVersion();
    // Exclusive; three attempts, each followed by a pause of a second when it fails.
    bool OpenSystemDB();
    // The same without the box, so that it may run on a thread of its own:
    // it touches nothing but the system kit and Wait.
    bool ConnectSystemDB(QString &ErrorText) { return ConnectSystemDB(*SysDBKit, *PathInfo, Wait, ErrorText); }
    // Both opens on kits that the state takes over later: the start begins them before it exists.
    static bool ConnectSystemDB(TdsAdoDBKit &Kit, const TPathInfo &Paths, const TWait &Wait, QString &ErrorText);
    // Skipped: why the upgrade of a database that cannot be written was left out, for the log.
    static bool ConnectTaxpayerDB(TdsAdoDBKit &Kit, const TPathInfo &Paths, QString &ErrorText, QString &Skipped);
    // The pause between attempts unless a test replaces it.
    static void Sleep(int Milliseconds);
    static void ShowSystemDBFailure(const QString &ErrorText);
    // Shared; one attempt.
    bool OpenTaxpayerDB(const QString &FileName);
    // A dated line in the day's log for a maintainer; a log that cannot be written is passed over.
    void Log(const QString &Line);
};

// The run's one global state: set by the start check, and by tests to their own.
// Setting it points the files the program writes of its own (an import's
// Temp/) into its host folder, as the log's; clearing it points them back.
TGlobal &Global();
void SetGlobal(TGlobal *Instance);
