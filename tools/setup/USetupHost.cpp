/*
 * Builds or completes a host folder in a fixed order. First it settles the database password from
 * MORV.ini or the options and proves that each existing database opens with it. Then it creates
 * dat/, links the launcher, copies the help file, stores the password, writes the region file and
 * creates the missing databases. Checks that can refuse the options run before anything is
 * written, and existing databases are only reported. Errors go to Err and progress to Out.
 */
#include "USetupHost.h"

#include "UDatabaseBuilder.h"
#include "UHelpFile.h"
#include "UPasswordDigest.h"
#include "URegionConfig.h"
#include "UdsAdoDBKit.h"
#include "UdsIOUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTextStream>

#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

// The password the databases carried before it became a setting.
const QString DefaultDBPassword = u"qelwomd"_s;
const QString PasswordKey = u"Database/Password"_s;
constexpr int RandomPasswordLength = 10;

// Draws ten characters with the system generator from an alphabet that leaves out I, O, l, o, 0
// and 1.
QString RandomPassword()
{
    static const QString Alphabet = u"ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789"_s;
    QString Result;
    for (int I = 0; I < RandomPasswordLength; ++I)
        Result += Alphabet[QRandomGenerator::system()->bounded(int(Alphabet.size()))];
    return Result;
}

QString SystemDBFile(const TSetupOptions &Options)
{
    return Options.HostDir + u"dat/Master.db"_s;
}

QString TaxpayerDBFile(const TSetupOptions &Options, const QString &ID)
{
    return Options.HostDir + u"dat/"_s + ID + u"/MORV.db"_s;
}

// A database that is kept must open with the password the program will use.
bool ExistingDatabasesOpen(const TSetupOptions &Options, const QString &Password, QTextStream &Err)
{
    // Checks the system database plus one database for each requested taxpayer; taxpayer folders
    // not named in the options are not checked.
    QStringList Files{SystemDBFile(Options)};
    for (const QString &ID : Options.TaxpayerIDs)
        Files << TaxpayerDBFile(Options, ID);
    for (const QString &File : Files) {
        // A missing file passes, because it is created later with this same password.
        if (!QFileInfo::exists(File))
            continue;
        TdsAdoDBKit Kit;
        QString ErrorText;
        if (!Kit.ConnectAccess(File, Password, ErrorText, false)) {
            Err << u"已有的数据库“%1”无法用 MORV.ini 中的数据库密码打开：%2\n请检查 MORV.ini 中 [Database] 的 Password。"_s
                       .arg(File, ErrorText)
                << Qt::endl;
            return false;
        }
    }
    return true;
}

// The launcher in the host folder is a link to the one built beside this tool,
// so that it finds MORV beside its real executable.
bool InstallHostLauncher(const QString &HostDir, QTextStream &Out, QTextStream &Err)
{
    const QString Launcher = HostDir + u"morv-host"_s;
    // isSymLink catches a dangling link, which exists() reports as absent, so a link or file
    // already at that path is left alone.
    if (QFileInfo(Launcher).exists() || QFileInfo(Launcher).isSymLink())
        return true;
    // applicationDirPath has no trailing slash, unlike HostDir.
    const QString Built = QCoreApplication::applicationDirPath() + u"/morv-host"_s;
    if (!QFileInfo(Built).isExecutable()) {
        Err << u"找不到主机程序 %1，请先完整编译后再运行。"_s.arg(Built) << Qt::endl;
        return false;
    }
    if (!QFile::link(Built, Launcher)) {
        Err << u"无法在 %1 建立主机程序 morv-host，请检查权限。"_s.arg(HostDir) << Qt::endl;
        return false;
    }
    Out << u"已安装主机程序 morv-host。"_s << Qt::endl;
    return true;
}

// The help document of this version replaces an older one whole.
bool InstallHelpFile(const QString &HostDir, QTextStream &Out, QTextStream &Err)
{
    QFile Source(u":/help/"_s + THelpFile::Name);
    const QString Target = HostDir + THelpFile::Name;
    // The help file is written on every run, replacing whatever was there.
    if (!Source.open(QIODevice::ReadOnly) || !TdsIOUtils::StringToFile(Source.readAll(), Target)) {
        Err << u"无法写入帮助文件 %1，请检查权限。"_s.arg(Target) << Qt::endl;
        return false;
    }
    Out << u"已安装帮助文件 %1。"_s.arg(THelpFile::Name) << Qt::endl;
    return true;
}

} // namespace

// compressBound gives the largest stream compress2 can produce, so the buffer is big enough. Size
// comes back holding the real length, and the buffer is cut to it. Any zlib failure returns an
// empty array, which RunSetup reports as a write failure.
QByteArray EncodeRegionFile(const QByteArray &Xml)
{
    uLongf Size = compressBound(uLong(Xml.size()));
    QByteArray Stream(qsizetype(Size), '\0');
    if (compress2(reinterpret_cast<Bytef *>(Stream.data()), &Size, reinterpret_cast<const Bytef *>(Xml.constData()),
                  uLong(Xml.size()), Z_BEST_COMPRESSION)
        != Z_OK)
        return QByteArray();
    Stream.truncate(qsizetype(Size));
    // The three bytes go in front of the compressed stream, and the two are base64-encoded
    // together.
    return TdsIOUtils::EncodeBase64(QByteArrayLiteral("VQK") + Stream).toLatin1();
}

int RunSetup(const TSetupOptions &Options, QTextStream &Out, QTextStream &Err)
{
    QSettings Settings(Options.HostDir + u"MORV.ini"_s, QSettings::IniFormat);
    if (Settings.status() != QSettings::NoError) {
        Err << u"无法读取 %1MORV.ini，请检查该文件。"_s.arg(Options.HostDir) << Qt::endl;
        return 1;
    }
    // A stored password wins; otherwise --db-password is used, and failing that the default
    // constant.
    const bool HasPassword = Settings.contains(PasswordKey);
    const QString Password =
        HasPassword ? Settings.value(PasswordKey).toString() : Options.DBPassword.value_or(DefaultDBPassword);
    // Repeating the stored password is accepted; only a different one is refused.
    if (HasPassword && Options.DBPassword && *Options.DBPassword != Password) {
        Err << u"MORV.ini 中已有数据库密码，不能用 --db-password 更换：已有的数据库用原来的密码加密。请去掉 --db-password 后重试。"_s
            << Qt::endl;
        return 2;
    }
    // This check runs before anything is written, so a wrong password leaves the folder untouched.
    if (!ExistingDatabasesOpen(Options, Password, Err))
        return 2;

    if (!QDir().mkpath(Options.HostDir + u"dat"_s)) {
        Err << u"无法创建文件夹 %1dat，请检查权限。"_s.arg(Options.HostDir) << Qt::endl;
        return 1;
    }
    if (!InstallHostLauncher(Options.HostDir, Out, Err) || !InstallHelpFile(Options.HostDir, Out, Err))
        return 1;
    // The password is stored only once the launcher and help file are in place. A failed sync
    // returns 1 before any database is made with a password that was never recorded.
    if (!HasPassword) {
        Settings.setValue(PasswordKey, Password);
        Settings.sync();
        if (Settings.status() != QSettings::NoError) {
            Err << u"无法写入 %1MORV.ini，请检查权限。"_s.arg(Options.HostDir) << Qt::endl;
            return 1;
        }
        Out << u"已在 MORV.ini 中写入数据库密码。"_s << Qt::endl;
    }

    if (!Options.RegionXml.isEmpty()) {
        const QByteArray RegionFile = EncodeRegionFile(Options.RegionXml);
        if (RegionFile.isEmpty() || !TdsIOUtils::StringToFile(RegionFile, Options.HostDir + TRegionConfig::FileName)) {
            Err << u"无法写入区域文件 %1%2，请检查权限。"_s.arg(Options.HostDir, TRegionConfig::FileName) << Qt::endl;
            return 1;
        }
        Out << u"已写入区域文件 %1。"_s.arg(TRegionConfig::FileName) << Qt::endl;
    }

    QString ErrorText;
    const QString SystemFile = SystemDBFile(Options);
    // An existing system database keeps its sa password, so --admin-password only draws a warning
    // here.
    if (QFileInfo::exists(SystemFile)) {
        Out << u"系统数据库 dat/Master.db 已存在，保持不变。"_s << Qt::endl;
        if (Options.AdminPassword)
            Err << u"注意：--admin-password 只在新建系统数据库时使用，这次没有改动 sa 的密码。"_s << Qt::endl;
    } else {
        // CreateSystemDB gets only the digest. The plain text is printed once, and only when it
        // was generated.
        const QString AdminPassword = Options.AdminPassword.value_or(RandomPassword());
        if (!TDatabaseBuilder::CreateSystemDB(SystemFile, Password, TPasswordDigest::Make(AdminPassword), ErrorText)) {
            Err << u"无法建立系统数据库：%1"_s.arg(ErrorText) << Qt::endl;
            return 1;
        }
        Out << u"已建立系统数据库 dat/Master.db。"_s << Qt::endl;
        if (!Options.AdminPassword)
            Out << u"预置用户 sa 的初始密码：%1（只显示这一次，请记下，登录后尽快修改）"_s.arg(AdminPassword)
                << Qt::endl;
    }

    // The parser has already removed duplicate IDs. ErrorText is shared across calls, but it is
    // read only right after a call that fails.
    for (const QString &ID : Options.TaxpayerIDs) {
        const QString File = TaxpayerDBFile(Options, ID);
        if (QFileInfo::exists(File)) {
            Out << u"纳税人数据库 dat/%1/MORV.db 已存在，保持不变。"_s.arg(ID) << Qt::endl;
            continue;
        }
        if (!TDatabaseBuilder::CreateTaxpayerDB(File, Password, ID, ErrorText)) {
            Err << u"无法建立纳税人 %1 的数据库：%2"_s.arg(ID, ErrorText) << Qt::endl;
            return 1;
        }
        Out << u"已建立纳税人数据库 dat/%1/MORV.db。"_s.arg(ID) << Qt::endl;
    }
    return 0;
}
