/*
 * Runs the separate setup program on a fresh temporary host folder and inspects what it leaves
 * behind: the settings password, databases that open only with that password, the administrator's
 * stored digest, the help document, the encoded region file and owner-only permissions. Each test
 * starts the program through RunSetup with its options and the host folder last, then reads the
 * results back with TPathInfo, TdsAdoDBKit and TRegionConfig. Refused runs are expected to exit
 * with code 2, explain themselves on standard error and leave the host folder unwritten. Running
 * setup again on an existing folder keeps its data and password.
 */
#include "TScriptedDialogs.h"
#include "UCommon.h"
#include "UGlobal.h"
#include "UHelpFile.h"
#include "UPasswordDigest.h"
#include "URegionConfig.h"
#include "USystemBiz.h"
#include "UTaxpayer.h"
#include "UdsAdoDBKit.h"
#include "UdsResultTable.h"
#include "UdsSysUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

struct TRun
{
    // Stays -1, with empty output, when the run hangs past the bound or ends abnormally, so such a
    // run never passes an exit-code check.
    int ExitCode = -1;
    QString Out;
    QString Err;
};

TRun RunSetup(const QStringList &Arguments)
{
    QProcess Process;
    Process.start(QStringLiteral(MORV_SETUP_PROGRAM), Arguments);
    TRun Result;
    // A bound against a hang only: a sanitizer build on a busy machine takes minutes.
    if (!Process.waitForFinished(300000) || Process.exitStatus() != QProcess::NormalExit)
        return Result;
    Result.ExitCode = Process.exitCode();
    Result.Out = QString::fromUtf8(Process.readAllStandardOutput());
    Result.Err = QString::fromUtf8(Process.readAllStandardError());
    return Result;
}

QString FirstText(TdsAdoDBKit &Kit, const QString &SQL)
{
    ResultTable Rows;
    // Returns the first cell of the first row, or an empty string when the query yields no rows.
    return Kit.OpenQuery(Rows, SQL, true) > 0 ? Rows.Text(0, 0) : QString();
}

} // namespace

class Setup : public ::testing::Test
{
protected:
    // The host folder is a subfolder of the temporary directory, so it does not exist until setup
    // creates it; the refusal test relies on this.
    QString Host() const { return Dir.path() + u"/host/"_s; }
    TPathInfo Paths(const QString &NSRSBH) const
    {
        // The taxpayer number is captured by value, so the returned TPathInfo does not depend on
        // the argument's lifetime.
        return TPathInfo(Host() + u"morv-host"_s, [NSRSBH] { return NSRSBH; });
    }

    QTemporaryDir Dir;
};

TEST_F(Setup, FreshHostFolderOpensWithThePasswordOfTheSettingsOnly)
{
    // The semicolon in the database password checks that it survives being written to and read
    // back from the settings file unchanged.
    const TRun Run = RunSetup({u"--taxpayer"_s, u"110101"_s, u"--region-id"_s, u"11"_s, u"--region-code"_s, u"1100"_s,
                               u"--db-password"_s, u"k3y;x"_s, u"--admin-password"_s, u"Adm1n"_s, Host()});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Err.toStdString();
    EXPECT_FALSE(Run.Out.contains(u"Adm1n"_s));
    const TPathInfo PathInfo = Paths(u"110101"_s);
    EXPECT_EQ(PathInfo.GetDBPassword(), u"k3y;x"_s);

    for (const QString &File : {PathInfo.GetSystemDBFile(), PathInfo.GetTaxpayerDBFile()}) {
        TdsAdoDBKit Kit;
        QString ErrorText;
        // Each database must refuse an empty password and accept the one from the settings file.
        EXPECT_FALSE(Kit.ConnectAccess(File, QString(), ErrorText, false)) << File.toStdString();
        EXPECT_TRUE(Kit.ConnectAccess(File, PathInfo.GetDBPassword(), ErrorText, false)) << ErrorText.toStdString();
    }
    TdsAdoDBKit System;
    QString ErrorText;
    ASSERT_TRUE(System.ConnectAccess(PathInfo.GetSystemDBFile(), PathInfo.GetDBPassword(), ErrorText, true));
    EXPECT_TRUE(
        TPasswordDigest::Verify(u"Adm1n"_s, FirstText(System, u"SELECT FPassword FROM S_User WHERE FCode = 'sa'"_s)));
    TdsAdoDBKit Taxpayer;
    ASSERT_TRUE(Taxpayer.ConnectAccess(PathInfo.GetTaxpayerDBFile(), PathInfo.GetDBPassword(), ErrorText, false));
    EXPECT_EQ(FirstText(Taxpayer, u"SELECT NSRSBH FROM QYXX"_s), u"110101"_s);
}

TEST_F(Setup, DefaultsAreTheOldPasswordAndARandomAdminPasswordShownOnce)
{
    // An empty region ID matches every taxpayer number. With no --db-password the folder gets the
    // fixed default, and with no --admin-password a random one is printed.
    const TRun First = RunSetup({u"--region-id"_s, u""_s, u"--region-code"_s, u"0"_s, Host()});
    ASSERT_EQ(First.ExitCode, 0) << First.Err.toStdString();
    EXPECT_EQ(Paths(QString()).GetDBPassword(), u"qelwomd"_s);
    // The capture takes the non-blank characters between the label and the following full-width
    // parenthesis.
    const QRegularExpressionMatch Shown = QRegularExpression(u"sa 的初始密码：(\\S+)（"_s).match(First.Out);
    ASSERT_TRUE(Shown.hasMatch()) << First.Out.toStdString();
    TdsAdoDBKit System;
    QString ErrorText;
    ASSERT_TRUE(System.ConnectAccess(Paths(QString()).GetSystemDBFile(), u"qelwomd"_s, ErrorText, false));
    const QString Stored = FirstText(System, u"SELECT FPassword FROM S_User WHERE FCode = 'sa'"_s);
    EXPECT_TRUE(TPasswordDigest::Verify(Shown.captured(1), Stored));
    System.Close();

    const TRun Second = RunSetup({Host()});
    ASSERT_EQ(Second.ExitCode, 0) << Second.Err.toStdString();
    // The second run on the same folder must not print the administrator password again.
    EXPECT_FALSE(Second.Out.contains(Shown.captured(1)));
}

TEST_F(Setup, InstallsTheHelpDocumentAndRenewsIt)
{
    ASSERT_EQ(RunSetup({u"--region-id"_s, u""_s, u"--region-code"_s, u"0"_s, Host()}).ExitCode, 0);
    QFile Help(Host() + THelpFile::Name);
    ASSERT_TRUE(Help.open(QIODevice::ReadOnly));
    const QString Text = QString::fromUtf8(Help.readAll());
    Help.close();
    for (const QString &Topic :
         {u"登录"_s, u"纳税人信息"_s, u"软件产品信息"_s, u"退税申请"_s, u"数据备份与恢复"_s, u"角色管理"_s})
        EXPECT_TRUE(Text.contains(Topic)) << Topic.toStdString();

    // Overwriting the help file and running setup again shows that an existing copy is replaced,
    // not kept.
    ASSERT_TRUE(Help.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Help.write("older help");
    Help.close();
    ASSERT_EQ(RunSetup({Host()}).ExitCode, 0);
    ASSERT_TRUE(Help.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(Help.readAll()), Text);
}

TEST_F(Setup, RegionFileDecodesToTheGivenRegion)
{
    ASSERT_EQ(RunSetup({u"--region-id"_s, u"11"_s, u"--region-code"_s, u"1100"_s, Host()}).ExitCode, 0);
    const QDomElement Region =
        TRegionConfig::MatchRegion(TRegionConfig::LoadRegionConfig(Host() + u"Config.vqk"_s), u"110101"_s);
    ASSERT_FALSE(Region.isNull());
    EXPECT_EQ(Region.attribute(u"Code"_s), u"1100"_s);
    EXPECT_FALSE(Region.firstChildElement(u"Options"_s).isNull());

    const QString Xml = Dir.path() + u"/regions.xml"_s;
    QFile File(Xml);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // A root named R and children named Region still decode and match, so the lookup here does not
    // depend on those names.
    File.write("<R><Regions><Region ID=\"11\" Code=\"A\"><Options/></Region>"
               "<Region ID=\"22\" Code=\"B\"><Options><X>1</X></Options></Region></Regions></R>");
    File.close();
    ASSERT_EQ(RunSetup({u"--region-xml"_s, Xml, Host()}).ExitCode, 0);
    const QDomElement Root = TRegionConfig::LoadRegionConfig(Host() + u"Config.vqk"_s);
    EXPECT_EQ(TRegionConfig::MatchRegion(Root, u"22000"_s).attribute(u"Code"_s), u"B"_s);
    // 33000 starts with neither 11 nor 22, so no region is found.
    EXPECT_TRUE(TRegionConfig::MatchRegion(Root, u"33000"_s).isNull());
}

TEST_F(Setup, RunningAgainKeepsDataAndAddsWhatIsMissing)
{
    const QStringList Region{u"--region-id"_s, u"11"_s, u"--region-code"_s, u"1100"_s};
    ASSERT_EQ(RunSetup(Region + QStringList{u"--taxpayer"_s, u"110101"_s, Host()}).ExitCode, 0);
    EXPECT_TRUE(QFileInfo(Host() + u"morv-host"_s).isExecutable());
    const TPathInfo PathInfo = Paths(u"110101"_s);
    {
        TdsAdoDBKit Kit;
        QString ErrorText;
        ASSERT_TRUE(Kit.ConnectAccess(PathInfo.GetTaxpayerDBFile(), PathInfo.GetDBPassword(), ErrorText, false));
        // The inner scope closes this connection before setup runs again on the same database.
        ASSERT_EQ(Kit.ExecSQL(u"INSERT INTO RJXX (ID, SQRJMC) VALUES (1, '保留')"_s, ErrorText), 1)
            << ErrorText.toStdString();
    }
    // --taxpayer may be given more than once. The second run adds Ab12's database, while the row
    // inserted above must survive.
    const TRun Again = RunSetup(Region + QStringList{u"--taxpayer"_s, u"110101"_s, u"--taxpayer"_s, u"Ab12"_s, Host()});
    ASSERT_EQ(Again.ExitCode, 0) << Again.Err.toStdString();

    TdsAdoDBKit Kit;
    QString ErrorText;
    ASSERT_TRUE(Kit.ConnectAccess(PathInfo.GetTaxpayerDBFile(), PathInfo.GetDBPassword(), ErrorText, false));
    EXPECT_EQ(FirstText(Kit, u"SELECT SQRJMC FROM RJXX WHERE ID = 1"_s), u"保留"_s);
    EXPECT_TRUE(QFile::exists(Paths(u"Ab12"_s).GetTaxpayerDBFile()));
}

// Whoever else logs in on the machine reads neither the key nor the data:
// setup started with no umask at all, then the program's own start, a backup
// and a print's pictures and records.
TEST_F(Setup, EveryFileOfTheHostFolderIsOwnerOnlyAfterSetupABackupAndAPrint)
{
    // umask(0) lets every mode requested by the setup program and the code below reach the disk
    // unmasked, so the checks see their own permissions. The old mask is put back at the end.
    const mode_t Umask = umask(0);
    const TRun Run = RunSetup({u"--taxpayer"_s, u"110101"_s, u"--region-id"_s, u"11"_s, u"--region-code"_s, u"1100"_s,
                               u"--admin-password"_s, u"Adm1n"_s, Host()});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Err.toStdString();
    {
        // As MORV's main begins.
        TdsSysUtils::RestrictNewFiles();
        TScriptedDialogs Dialogs;
        TGlobal State(Host() + u"morv-host"_s);
        // State becomes the global state for the backup and print below, and it is cleared again
        // before State goes out of scope.
        SetGlobal(&State);
        State.Taxpayer->NSRSBH = u"110101"_s;
        ASSERT_TRUE(State.OpenTaxpayerDB(State.PathInfo->GetTaxpayerDBFile()));
        ASSERT_TRUE(QDir().mkpath(Host() + u"backup"_s));
        // The scripted dialogs answer the backup's file prompt with this name.
        Dialogs.FileNames = {Host() + u"backup/a.bak"_s};
        TSystemBiz().Backup();
        EXPECT_EQ(Dialogs.Texts(), QStringList{u"数据备份成功！"_s});
        EXPECT_TRUE(TCommon::SaveQRFiles(u"记录"_s, State.PathInfo->GetReportDir() + u"tssp.bmp"_s));
        SetGlobal(nullptr);
    }
    umask(Umask);

    QStringList Seen;
    // Hidden entries are included and symbolic links are not followed, and lstat reads each entry
    // itself.
    QDirIterator Files(Host(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (Files.hasNext()) {
        const QString Path = Files.next();
        struct stat Info
        {
        };
        ASSERT_EQ(lstat(Path.toLocal8Bit().constData(), &Info), 0);
        const mode_t Expected = S_ISDIR(Info.st_mode) ? 0700 : 0600;
        // Masking with 07777 keeps the setuid, setgid and sticky bits too, so any of them being
        // set also fails the check.
        EXPECT_EQ(Info.st_mode & 07777, Expected) << Path.toStdString();
        Seen << QDir(Host()).relativeFilePath(Path);
    }
    // These names confirm that the walk actually reached the databases, backup, picture and log,
    // rather than passing on a near-empty folder.
    for (const QString &Expected : {u"MORV.ini"_s, u"Config.vqk"_s, u"dat/Master.db"_s, u"dat/110101/MORV.db"_s,
                                    u"backup/a.bak"_s, u"dat/110101/Report/tssp.bmp"_s, u"Log"_s})
        EXPECT_TRUE(Seen.contains(Expected)) << Expected.toStdString() << " in " << Seen.join(u' ').toStdString();
}

TEST_F(Setup, PasswordOfAnExistingFolderIsNotReplaced)
{
    ASSERT_EQ(RunSetup({u"--region-id"_s, u"11"_s, u"--region-code"_s, u"1"_s, Host()}).ExitCode, 0);
    const TRun Changed = RunSetup({u"--db-password"_s, u"other"_s, Host()});
    // Exit code 2 marks a refused run, and the password in the settings file is checked to still
    // be the default.
    EXPECT_EQ(Changed.ExitCode, 2);
    EXPECT_TRUE(Changed.Err.contains(u"不能用 --db-password 更换"_s)) << Changed.Err.toStdString();
    EXPECT_EQ(Paths(QString()).GetDBPassword(), u"qelwomd"_s);

    // A settings file that no longer fits the databases is reported, not papered over.
    {
        QSettings Settings(Host() + u"MORV.ini"_s, QSettings::IniFormat);
        Settings.setValue(u"Database/Password"_s, u"edited"_s);
    }
    // With the settings password edited, setup cannot open the databases and refuses.
    const TRun Mismatch = RunSetup({Host()});
    EXPECT_EQ(Mismatch.ExitCode, 2);
    EXPECT_TRUE(Mismatch.Err.contains(u"无法用 MORV.ini 中的数据库密码打开"_s)) << Mismatch.Err.toStdString();
}

TEST_F(Setup, BadOptionsAreRefusedBeforeAnythingIsWritten)
{
    const QString BadXml = Dir.path() + u"/bad.xml"_s;
    QFile File(BadXml);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("<R><Other/></R>");
    File.close();
    const QStringList Region{u"--region-id"_s, u"11"_s, u"--region-code"_s, u"1100"_s};
    // Each case must exit with 2, name its problem on standard error and leave the host folder
    // uncreated, so no case's folder affects the next.
    const struct
    {
        const char *Name;
        QStringList Arguments;
        const char *Says;
    } Cases[] = {
        {"taxpayer ID with a path", Region + QStringList{u"--taxpayer"_s, u"../x"_s, Host()},
         "只能由英文字母和数字组成"},
        {"taxpayer ID with a blank", Region + QStringList{u"--taxpayer"_s, u"11 0"_s, Host()},
         "只能由英文字母和数字组成"},
        {"empty taxpayer ID", Region + QStringList{u"--taxpayer"_s, u""_s, Host()}, "只能由英文字母和数字组成"},
        {"no host folder", Region, "请给出一个主机文件夹"},
        {"two host folders", Region + QStringList{Host(), Host() + u"2"_s}, "请给出一个主机文件夹"},
        {"region ID without code", {u"--region-id"_s, u"11"_s, Host()}, "必须一起给出"},
        {"both kinds of region", Region + QStringList{u"--region-xml"_s, BadXml, Host()}, "不能与"},
        {"no region for a new folder", {Host()}, "还没有区域文件"},
        {"region XML without regions", {u"--region-xml"_s, BadXml, Host()}, "没有Regions元素"},
        {"missing region XML", {u"--region-xml"_s, Dir.path() + u"/none.xml"_s, Host()}, "无法读取区域文件"},
        {"empty admin password", Region + QStringList{u"--admin-password"_s, u""_s, Host()}, "不能为空"},
        {"long admin password", Region + QStringList{u"--admin-password"_s, u"12345678901"_s, Host()}, "最多10个字符"},
        {"unknown option", Region + QStringList{u"--tax"_s, Host()}, "--help"},
    };
    // 12345678901 has 11 characters, one over the limit of 10, and --tax is refused as unknown
    // even though --taxpayer begins with it.
    for (const auto &C : Cases) {
        const TRun Run = RunSetup(C.Arguments);
        EXPECT_EQ(Run.ExitCode, 2) << C.Name;
        EXPECT_TRUE(Run.Err.contains(QString::fromUtf8(C.Says))) << C.Name << ": " << Run.Err.toStdString();
        EXPECT_FALSE(QDir(Host()).exists()) << C.Name;
    }
}
