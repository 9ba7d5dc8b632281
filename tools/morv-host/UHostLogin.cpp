/*
 * Serves a login front end for a host file. It lists taxpayer folders, checks a user code and
 * password against the system database, and starts the main program. Each method that needs paths
 * builds a TPathInfo from the host file name to find the data folder, the database and its
 * password. CheckLogin returns an empty text on success and fills Proof with the stored password
 * value. StartMain then passes that value to StartProgram with the taxpayer, user code and host
 * file.
 */
#include "UHostLogin.h"

#include "UGlobal.h"
#include "UPasswordDigest.h"
#include "UUserManageBiz.h"
#include "UdsAdoDBKit.h"
#include "UdsErrors.h"
#include "UdsResultTable.h"
#include "UdsSysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

THostLogin::THostLogin(const QString &HostFileName) : FHostFileName(HostFileName) {}

QStringList THostLogin::Taxpayers() const
{
    const TPathInfo Paths(FHostFileName, [] { return QString(); });
    QStringList Result;
    const QDir DataDir(Paths.GetDataDir());
    // Listed, sorted by name, are only folders whose name is a valid taxpayer number and that hold
    // a MORV.db file.
    for (const QString &Name : DataDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (TPathInfo::IsValidTaxpayerNumber(Name) && QFileInfo(DataDir.filePath(Name + u"/MORV.db"_s)).isFile())
            Result << Name;
    return Result;
}

QString THostLogin::CheckLogin(const QString &UserCode, const QString &Password, QByteArray *Proof) const
{
    const TPathInfo Paths(FHostFileName, [] { return QString(); });
    TdsAdoDBKit Kit;
    QString ErrorText;
    if (!Kit.ConnectAccess(Paths.GetSystemDBFile(), Paths.GetDBPassword(), ErrorText, false))
        return u"打开系统数据库失败！\r\n\r\n"_s + ErrorText;
    ResultTable User;
    try {
        // The code is bound as a parameter and not pasted into the SQL.
        Kit.OpenQuery(User, u"SELECT FPassword, FStatus FROM S_User WHERE FCode = ?"_s, TdsParams{UserCode}, true);
    } catch (const EdsError &Error) {
        return Error.Message();
    }
    // Unknown user and wrong password read alike, so that the box does not tell which codes exist.
    const bool Known = User.RecordCount() > 0;
    const QString Stored = Known ? User.Text(0, u"FPassword"_s) : QString();
    // Verified even for an unknown code: the check costs the same in every case.
    const bool Matches = TPasswordDigest::Verify(Password, Stored);
    if (!Matches || !Known)
        return u"用户代码或密码不正确，请重新输入！"_s;
    // Checked only after the password matched, so a wrong password never learns that a code is
    // deregistered.
    if (User.Integer(0, u"FStatus"_s) == TUserManageBiz::DeregisteredStatus)
        return u"用户“%1”已注销，请以其他用户登录！"_s.arg(UserCode);
    // Proof is optional, and it is filled only on success.
    if (Proof)
        *Proof = Stored.toUtf8();
    return {};
}

QString THostLogin::MainProgram()
{
    // The main program sits beside the running executable.
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"MORV"_s);
}

bool THostLogin::StartMain(const QString &TaxpayerID, const QString &UserCode, const QByteArray &Proof) const
{
    // The working folder is the one holding the host file.
    return TdsSysUtils::StartProgram(MainProgram(), {TaxpayerID, UserCode, FHostFileName},
                                     QFileInfo(FHostFileName).absolutePath(), Proof);
}

QString THostLogin::StartedPath(const QString &Argument0)
{
    // A bare name is looked up on PATH. A name with a slash, or one not found there, is made
    // absolute against the current folder.
    if (!Argument0.contains(u'/')) {
        const QString Found = QStandardPaths::findExecutable(Argument0);
        if (!Found.isEmpty())
            return Found;
    }
    return QFileInfo(Argument0).absoluteFilePath();
}
