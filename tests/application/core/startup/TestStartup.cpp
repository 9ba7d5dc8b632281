/*
 * Drives TStartup::CheckStart on a temporary host folder with recorded dialogs and a recorded wait
 * callback, checking which command lines, login proofs, users, databases and region files let the
 * program open and which are refused with one error box. An accepted start returns the new global
 * state, which Global() then reports; a refusal returns null. Other tests cover tightening file
 * permissions, an older taxpayer database in a read-only folder through start and reopen, starting
 * the host again, and the instance lock file.
 */
#include "TFileRights.h"
#include "THostFolder.h"
#include "TRecordedStarts.h"
#include "TStartFiles.h"
#include "UPasswordDigest.h"
#include "URegionConfig.h"
#include "USoftWare.h"
#include "USoftWareRules.h"
#include "UStartup.h"
#include "UTaxpayer.h"
#include "UdsAdoDBKit.h"
#include "UdsAppLogger.h"
#include "UdsEncoding.h"
#include "UdsResultTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

// A host folder as the setup tool leaves it, with a region file for the
// numbers that begin with 11, and every box recorded.
class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        if (!HavePython())
            GTEST_SKIP() << "python3 missing";
        ASSERT_TRUE(MakeStartableHostFolder(HostDir(),
                                            R"(<R ID="11" Code="BJ"><Options><Item Name="a">1</Item></Options></R>)"));
    }

    QString HostDir() const { return Dir.path() + u'/'; }
    QString HostFileName() const { return HostDir() + u"morv-host"_s; }
    // Defaults give the host folder's taxpayer number and user "sa"; the third argument is always
    // the host file.
    QStringList Arguments(const QString &NSRSBH = THostFolder::NSRSBH, const QString &User = u"sa"_s) const
    {
        return {NSRSBH, User, HostFileName()};
    }
    // Started by the host launcher after the user's login, with its proof.
    std::unique_ptr<TGlobal> Start(const QStringList &Args)
    {
        // Args.value(1) gives an empty user when there are too few arguments, so bad command lines
        // still get a proof.
        return Start(Args, LoginProof(HostDir(), Args.value(1)));
    }
    std::unique_ptr<TGlobal> Start(const QStringList &Args, const QByteArray &Proof)
    {
        // The callback records each wait instead of sleeping, so retries take no time and their
        // delays can be checked.
        return TStartup::CheckStart(Args, Proof, [this](int Milliseconds) { Waits << Milliseconds; });
    }
    // The start failed with Text alone, and left the global state unset.
    void ExpectRefused(const std::unique_ptr<TGlobal> &State, const QString &Text)
    {
        EXPECT_EQ(State, nullptr);
        EXPECT_EQ(Dialogs.Texts(), QStringList{Text});
        // Kind is checked only when a box exists; the texts comparison already fails when none was
        // shown.
        if (!Dialogs.Shown.isEmpty()) {
            EXPECT_EQ(Dialogs.Shown[0].Kind, mkError);
        }
    }

    QTemporaryDir Dir;
    TScriptedDialogs Dialogs;
    QList<int> Waits;
};

} // namespace

TEST_F(StartupTest, RefusesBadParametersBeforeCreatingAnything)
{
    // The folder serves the case where the host path names a folder.
    QDir(HostDir()).mkdir(u"folder"_s);
    const struct
    {
        const char *Name;
        QStringList Args;
    } Cases[] = {
        {"two parameters", {u"110"_s, u"sa"_s}},
        {"four parameters", Arguments() << u"extra"_s},
        {"missing host file", {u"110"_s, u"sa"_s, HostDir() + u"missing"_s}},
        {"host is a folder", {u"110"_s, u"sa"_s, HostDir() + u"folder"_s}},
        {"taxpayer number leaving the data folder", Arguments(u"../110"_s)},
        {"taxpayer number with a blank", Arguments(u"1 10"_s)},
        {"empty taxpayer number", Arguments(QString())},
    };
    // Every bad command line gets the same message and no Log folder is made, so the check runs
    // before anything is created.
    for (const auto &C : Cases) {
        Dialogs.Shown.clear();
        ExpectRefused(Start(C.Args), u"无效的启动参数！"_s);
        EXPECT_FALSE(QFileInfo::exists(HostDir() + u"Log"_s)) << C.Name;
    }
}

TEST_F(StartupTest, StartsWithUserAndRegion)
{
    const auto State = Start(Arguments());
    ASSERT_NE(State, nullptr) << Dialogs.Texts().join(u'|').toStdString();
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
    EXPECT_EQ(&Global(), State.get());
    EXPECT_EQ(State->UserInfo->Code, u"sa"_s);
    EXPECT_EQ(State->UserInfo->RoleLevel, 0);
    EXPECT_FALSE(State->UserInfo->RoleName.isEmpty());
    // RegionCode and RegionOptions come from the region file's entry for this taxpayer number.
    EXPECT_EQ(State->RegionCode, u"BJ"_s);
    EXPECT_EQ(State->RegionOptions.tagName(), u"Options"_s);
    EXPECT_EQ(State->RegionOptions.firstChildElement().attribute(u"Name"_s), u"a"_s);
    EXPECT_TRUE(QFileInfo(HostDir() + u"Log"_s).isDir());
    // A clean start waits on no retry.
    EXPECT_TRUE(Waits.isEmpty());
}

TEST_F(StartupTest, OpeningBegunBeforeQtIsTakenOverOrBegunAgain)
{
    // The program begins with the command line as given; Qt may take options
    // of its own out of it before the check.
    const struct
    {
        const char *Name;
        QStringList Raw;
    } Cases[] = {
        {"as given", Arguments()},
        {"Qt took an option out", QStringList{u"-style"_s, u"fusion"_s} + Arguments()},
        // Both opened, the system database exclusively: the new start needs it back.
        {"opened with other parameters", Arguments(THostFolder::NSRSBH, u"-reverse"_s)},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        Dialogs.Shown.clear();
        TStartOpening Opening(C.Raw, LoginProof(HostDir(), u"sa"_s),
                              [this](int Milliseconds) { Waits << Milliseconds; });
        // The TStartOpening overload is checked against the arguments left after Qt's own options;
        // each case must end with both connections open.
        const auto State = TStartup::CheckStart(Opening, Arguments());
        ASSERT_NE(State, nullptr) << Dialogs.Texts().join(u'|').toStdString();
        EXPECT_TRUE(Dialogs.Shown.isEmpty());
        EXPECT_EQ(&Global(), State.get());
        EXPECT_NE(State->DBKit->Connection(), nullptr);
        EXPECT_NE(State->SysDBKit->Connection(), nullptr);
        EXPECT_EQ(State->UserInfo->Code, u"sa"_s);
    }
}

TEST_F(StartupTest, MissingTaxpayerDatabase)
{
    const auto State = Start(Arguments(u"119"_s));
    // The message names the taxpayer database path built from the data folder and the number.
    ExpectRefused(State, u"数据库“%1”不存在！"_s.arg(HostDir() + u"dat/119/MORV.db"_s));
}

// A taxpayer database made before names were indexed without regard to
// letter case, in a folder the program may only read (a read-only share, a
// copy on a disc): it opens at the start and again after a backup or restore,
// the upgrade it cannot take is logged, and names still compare without case.
TEST_F(StartupTest, AReadOnlyOlderTaxpayerDatabaseOpensAndComparesNamesWithoutCase)
{
    const QString TaxpayerDir = HostDir() + u"dat/"_s + THostFolder::NSRSBH;
    const QString TaxpayerDB = TaxpayerDir + u"/MORV.db"_s;
    {
        TdsAdoDBKit Kit;
        QString ErrorText;
        // Opened with the key, the database is made older: the case-insensitive index gives way to
        // a plain one, and a product row is added.
        ASSERT_TRUE(Kit.ConnectAccess(TaxpayerDB, THostFolder::Password, ErrorText, false));
        ASSERT_GE(
            Kit.ExecBatch(
                QStringList{u"DROP INDEX RJXX_SQRJMC_NOCASE"_s, u"CREATE INDEX RJXX_SQRJMC ON RJXX (SQRJMC)"_s,
                            u"INSERT INTO RJXX (ID, SQRJMC, RJMCJC, RJFL) VALUES (4, 'Editor 编辑器', 'E', '01')"_s},
                ErrorText),
            0)
            << ErrorText.toStdString();
    }
    const TReadOnlyFolder Frozen(TaxpayerDir);
    if (!Frozen.IsReadOnly())
        GTEST_SKIP() << "the folder cannot be made read-only here";

    const auto State = Start(Arguments());
    ASSERT_NE(State, nullptr) << Dialogs.Texts().join(u'|').toStdString();
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
    // Returns the name of the one index on RJXX, or an empty string when there are none or
    // several.
    const auto Indexes = [&] {
        ResultTable Rows;
        State->DBKit->OpenQuery(Rows, u"SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'RJXX'"_s,
                                true);
        return Rows.RecordCount() == 1 ? Rows.Text(0, 0) : QString();
    };
    // The plain index stays: the read-only folder kept the upgrade from running.
    EXPECT_EQ(Indexes(), u"RJXX_SQRJMC"_s);

    TSoftWare SoftWare;
    const struct
    {
        const char16_t *Name;
        bool Found;
    } Cases[] = {{u"Editor 编辑器", true}, {u"EDITOR 编辑器", true}, {u"editor 编辑器", true}, {u"Editor", false}};
    for (const auto &C : Cases) {
        const QString Name = QString::fromUtf16(C.Name);
        QString ID;
        // Names match without regard to case but in full: "Editor" alone finds nothing, and ID is
        // filled only on a match.
        EXPECT_EQ(SoftWare.ExistsByName(Name, ID), C.Found) << Name.toStdString();
        EXPECT_EQ(ID, C.Found ? u"4"_s : QString());
        // A new product of that name is refused as the same product.
        TProductFields Fields;
        Fields.SQRJMC = Name;
        Fields.RJMCJC = u"简称"_s;
        Fields.RJFL = u"01"_s;
        Fields.JCZMZH = u"检测123"_s;
        Fields.CPZSZH = u"证书123"_s;
        // Validation refuses a new product exactly when a product of the same name is found.
        const auto Failure = ValidateProduct(Fields, QString(), SoftWare);
        EXPECT_EQ(Failure.has_value(), C.Found) << Name.toStdString();
        if (Failure) {
            EXPECT_EQ(Failure->Message, u"相同名称的软件已存在，不能重复添加！"_s);
        }
    }

    // The reopen after a backup or a restore takes the same way.
    State->DBKit->Close();
    // Reopening after closing goes through OpenTaxpayerDB, the path a backup or restore uses.
    EXPECT_TRUE(State->OpenTaxpayerDB(TaxpayerDB));
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Texts().join(u'|').toStdString();
    EXPECT_EQ(Indexes(), u"RJXX_SQRJMC"_s);
    QFile Log(State->AppLogger->FileName);
    ASSERT_TRUE(Log.open(QIODevice::ReadOnly));
    const QString Logged = TdsEncoding::FromGBK(Log.readAll());
    // The unwritable upgrade is logged once per opening, so the start and the reopen give two
    // lines.
    EXPECT_EQ(Logged.count(u"数据库“%1”不能写入，本次未升级"_s.arg(TaxpayerDB)), 2) << Logged.toStdString();
}

TEST_F(StartupTest, SystemDatabaseHeldElsewhereIsTriedThreeTimes)
{
    TdsAdoDBKit Holder;
    QString ErrorText;
    // Holder keeps the system database open, so every attempt by the start fails.
    ASSERT_TRUE(Holder.ConnectAccess(HostDir() + u"dat/Master.db"_s, THostFolder::Password, ErrorText, true));
    const auto State = Start(Arguments());
    EXPECT_EQ(State, nullptr);
    // Three attempts, each followed by a one-second wait, before the single failure box.
    EXPECT_EQ(Waits, (QList<int>{1000, 1000, 1000}));
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].Text.startsWith(u"打开系统数据库失败！\r\n\r\n"_s))
        << Dialogs.Shown[0].Text.toStdString();
}

TEST_F(StartupTest, RefusesUnknownAndDeregisteredUsers)
{
    // One user has status 4 and the other names a role that does not exist.
    ExecOnSystemDB(HostDir(),
                   u"INSERT INTO S_User (FCode, FName, FRoleCode, FStatus) VALUES ('gone', '离职', 'user', 4)"_s);
    ExecOnSystemDB(HostDir(), u"INSERT INTO S_User (FCode, FName, FRoleCode) VALUES ('orphan', '无角色', 'norole')"_s);
    const struct
    {
        const char *User;
        const char16_t *Message;
    } Cases[] = {
        // No login can prove a user that is not there.
        {"nobody", u"请从登录窗口登录本系统！"},
        {"orphan", u"用户“orphan”不存在或其角色已删除，请以其他用户重新登录！"},
        {"gone", u"用户“gone”已注销，请以其他用户重新登录！"},
    };
    for (const auto &C : Cases) {
        Dialogs.Shown.clear();
        ExpectRefused(Start(Arguments(THostFolder::NSRSBH, QString::fromLatin1(C.User))),
                      QString::fromUtf16(C.Message));
    }
}

TEST_F(StartupTest, OpensOnlyWithTheProofOfALoginAndOffersTheLoginOtherwise)
{
    ExecOnSystemDB(HostDir(),
                   u"INSERT INTO S_User (FCode, FName, FPassword, FRoleCode) VALUES ('clerk', '办事员', ?, 'user')"_s,
                   {TPasswordDigest::Make(u"pw"_s, 1000)});
    // Proofs for two real users, so one user's proof can be tried for the other.
    const QByteArray Admin = LoginProof(HostDir(), u"sa"_s);
    const QByteArray Clerk = LoginProof(HostDir(), u"clerk"_s);
    const struct
    {
        const char *Name;
        QString User;
        QByteArray Proof;
        bool Opens;
    } Cases[] = {
        {"the user's own proof", u"sa"_s, Admin, true},
        {"the code in another case", u"SA"_s, Admin, true},
        {"the command line alone", u"sa"_s, {}, false},
        {"another user's proof", u"sa"_s, Clerk, false},
        {"the proof cut short", u"sa"_s, Admin.chopped(1), false},
        {"the proof with more after it", u"sa"_s, Admin + '\n', false},
        {"the typed password instead", u"sa"_s, THostFolder::AdminPassword.toUtf8(), false},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        Dialogs.Shown.clear();
        TRecordedStarts Recorded;
        // Each refusal shows the login message and starts the host once, with no arguments, so the
        // user can log in.
        auto State = Start(Arguments(THostFolder::NSRSBH, C.User), C.Proof);
        EXPECT_EQ(State != nullptr, C.Opens);
        if (C.Opens) {
            EXPECT_TRUE(Dialogs.Shown.isEmpty());
            EXPECT_TRUE(Recorded.Starts.isEmpty());
            continue;
        }
        ExpectRefused(State, u"请从登录窗口登录本系统！"_s);
        ASSERT_EQ(Recorded.Starts.size(), 1);
        EXPECT_EQ(Recorded.Starts[0].Program, HostFileName());
        // The proof must be exactly the user's own: cut short, extended or replaced by the
        // password, it fails.
        EXPECT_TRUE(Recorded.Starts[0].Arguments.isEmpty());
    }
}

TEST_F(StartupTest, AUserWithoutAPasswordNeedsNoProof)
{
    ExecOnSystemDB(HostDir(),
                   u"INSERT INTO S_User (FCode, FName, FPassword, FRoleCode) VALUES ('open', '无密码', '', 'user')"_s);
    // A user with an empty stored password opens with no proof at all.
    EXPECT_NE(Start(Arguments(THostFolder::NSRSBH, u"open"_s), {}), nullptr)
        << Dialogs.Texts().join(u'|').toStdString();
}

TEST_F(StartupTest, TightensTheKeyAndTheDatabasesWhenOthersMayReadThem)
{
    // The key file and both databases.
    const QStringList Files = {HostDir() + u"MORV.ini"_s, HostDir() + u"dat/Master.db"_s,
                               HostDir() + u"dat/"_s + THostFolder::NSRSBH + u"/MORV.db"_s};
    for (const QString &File : Files)
        ASSERT_TRUE(QFile::setPermissions(File,
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                              | QFileDevice::ReadOther | QFileDevice::WriteOther));
    ASSERT_NE(Start(Arguments()), nullptr);
    // After the start only the owner may read and write each file.
    for (const QString &File : Files)
        EXPECT_EQ(QFile::permissions(File),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser)
            << File.toStdString();
}

TEST_F(StartupTest, RegionRefusalsReleaseBothDatabases)
{
    const struct
    {
        const char *Name;
        QByteArray Regions;
        bool RemoveFile;
        const char16_t *Message;
    } Cases[] = {
        {"no region matches", R"(<R ID="12" Code="A"/>)", false, u"无法确定纳税人识别号对应的区域！"},
        {"region file missing", {}, true, u"无效的区域配置文件！"},
    };
    for (const auto &C : Cases) {
        Dialogs.Shown.clear();
        // Either the region file matches no number, or there is no region file at all.
        if (C.RemoveFile)
            QFile::remove(HostDir() + TRegionConfig::FileName);
        else
            ASSERT_TRUE(WriteRegionFile(HostDir(), C.Regions));
        ExpectRefused(Start(Arguments()), QString::fromUtf16(C.Message));
        // Both databases are open again for anyone, the exclusive one included.
        TdsAdoDBKit Kit;
        QString ErrorText;
        // Opening with true succeeds only because the refused start released its own hold on the
        // system database.
        EXPECT_TRUE(Kit.ConnectAccess(HostDir() + u"dat/Master.db"_s, THostFolder::Password, ErrorText, true))
            << C.Name;
    }
}

TEST_F(StartupTest, StartsTheHostAgainWithoutParametersInItsFolder)
{
    TRecordedStarts Recorded;
    // StartHost runs the host file with no arguments, with its own folder as working directory.
    ASSERT_TRUE(TStartup::StartHost(HostFileName()));
    ASSERT_EQ(Recorded.Starts.size(), 1);
    EXPECT_EQ(Recorded.Starts[0].Program, HostFileName());
    EXPECT_TRUE(Recorded.Starts[0].Arguments.isEmpty());
    EXPECT_EQ(QDir(Recorded.Starts[0].WorkingDir), QDir(HostDir()));
}

TEST(InstanceLock, HeldByALiveProcessRefusesDeadOwnerIsTakenOver)
{
    QTemporaryDir Dir;
    // The lock file's name is fixed and it lies in the given folder.
    const QString FileName = TStartup::InstanceLockFile(Dir.path());
    EXPECT_EQ(QFileInfo(FileName).fileName(), u"Mutex_VQK_MORV.lock"_s);
    {
        QLockFile First(FileName);
        ASSERT_TRUE(TStartup::TakeInstanceLock(First));
        QLockFile Second(FileName);
        // While First holds the lock, a second lock object on the same file is refused; both are
        // released at the end of the block.
        EXPECT_FALSE(TStartup::TakeInstanceLock(Second));
    }

    // A lock file whose process is gone, as a killed instance leaves it.
    QProcess Gone;
    Gone.start(u"true"_s);
    ASSERT_TRUE(Gone.waitForStarted());
    // The pid of a process that has already ended.
    const qint64 GonePid = Gone.processId();
    ASSERT_TRUE(Gone.waitForFinished());
    QFile Stale(FileName);
    ASSERT_TRUE(Stale.open(QIODevice::WriteOnly));
    // Lines as QLockFile reads them: process id, application name and host name.
    Stale.write(QByteArray::number(GonePid) + "\nMORV\n" + QSysInfo::machineHostName().toUtf8() + '\n');
    Stale.close();
    QLockFile Next(FileName);
    // The dead owner's file is taken as stale, and the new object then holds the lock.
    EXPECT_TRUE(TStartup::TakeInstanceLock(Next));
    EXPECT_TRUE(Next.isLocked());
}
