/*
 * Tests TPathInfo, which derives every program path from the host program's location and a
 * callback giving the taxpayer number, and the global state the THostTest fixture builds on it.
 * The fixture's Dialogs and Waits record the messages and pauses that opening databases would
 * otherwise show or spend, so failures can be checked by content. The last test swaps in probe
 * database kits to see how far the log has been closed at the moment each kit is destroyed.
 */
#include "MorvVersion.h"
#include "THostFolder.h"
#include "UTaxpayer.h"
#include "UdsAdoDBKit.h"
#include "UdsAppLogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <functional>

using namespace Qt::StringLiterals;

TEST(PathInfo, PathsFollowTheHostProgramAndTheTaxpayerNumber)
{
    QTemporaryDir Dir;
    const QString App = Dir.path() + u"/App/"_s;
    // Taxpayer paths are built from the callback's value, 110 here, so they all sit under
    // dat/110/.
    const TPathInfo Paths(App + u"morv-host"_s, [] { return u"110"_s; });
    const struct
    {
        const char *Name;
        std::function<QString()> Get;
        QString Expected;
    } Cases[] = {
        {"GetHostFileName", [&] { return Paths.GetHostFileName(); }, App + u"morv-host"_s},
        {"GetHostDir", [&] { return Paths.GetHostDir(); }, App},
        {"GetDataDir", [&] { return Paths.GetDataDir(); }, App + u"dat/"_s},
        {"GetSystemDBFile", [&] { return Paths.GetSystemDBFile(); }, App + u"dat/Master.db"_s},
        {"GetTaxpayerDBFile", [&] { return Paths.GetTaxpayerDBFile(); }, App + u"dat/110/MORV.db"_s},
        {"GetTaxpayerDir", [&] { return Paths.GetTaxpayerDir(); }, App + u"dat/110/"_s},
        {"GetReportDir", [&] { return Paths.GetReportDir(); }, App + u"dat/110/Report/"_s},
        {"GetLogDir", [&] { return Paths.GetLogDir(); }, App + u"Log/"_s},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(C.Get(), C.Expected) << C.Name;

    // The log folder is made with its parents; the report folder one level only.
    EXPECT_TRUE(QFileInfo(App + u"Log"_s).isDir());
    // The loop above already called GetReportDir, but dat/110 did not exist yet, so no Report
    // folder was made until its parent is created below.
    EXPECT_FALSE(QFileInfo::exists(App + u"dat/110/Report"_s));
    ASSERT_TRUE(QDir().mkpath(App + u"dat/110"_s));
    Paths.GetReportDir();
    EXPECT_TRUE(QFileInfo(App + u"dat/110/Report"_s).isDir());
}

TEST(PathInfo, HostPathWithoutFolderGivesRelativePaths)
{
    const TPathInfo Paths(u"morv-host"_s, [] { return u"110"_s; });
    // With no folder in the host path, the host directory is empty and the other paths come out
    // relative to the working directory.
    EXPECT_EQ(Paths.GetHostDir(), QString());
    EXPECT_EQ(Paths.GetSystemDBFile(), u"dat/Master.db"_s);
}

TEST(PathInfo, TaxpayerNumbersAreLettersAndDigitsOnly)
{
    const struct
    {
        const char *Number;
        bool Valid;
    } Cases[] = {
        {"110", true},     {"91110108MA01ABCD2X", true},
        {"", false},       {"..", false},
        {"../110", false}, {"11/0", false},
        {"110 ", false},   {"一一〇", false},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TPathInfo::IsValidTaxpayerNumber(QString::fromUtf8(C.Number)), C.Valid) << C.Number;
}

// Empty subclass giving these fixture tests their own suite name.
class GlobalStateTest : public THostTest
{
};

TEST_F(GlobalStateTest, PasswordComesFromTheSettingsFile)
{
    EXPECT_EQ(GlobalState->PathInfo->GetDBPassword(), THostFolder::Password);
    // The taxpayer database is closed first, so the open below has to read the password again.
    GlobalState->DBKit->Close();
    {
        QSettings Settings(HostDir() + u"MORV.ini"_s, QSettings::IniFormat);
        Settings.remove(u"Database/Password"_s);
    }
    EXPECT_EQ(GlobalState->PathInfo->GetDBPassword(), QString());
    EXPECT_FALSE(GlobalState->OpenTaxpayerDB(GlobalState->PathInfo->GetTaxpayerDBFile()));
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkError);
}

TEST_F(GlobalStateTest, MissingTaxpayerDatabaseIsNamed)
{
    const QString Missing = HostDir() + u"dat/999/MORV.db"_s;
    EXPECT_FALSE(GlobalState->OpenTaxpayerDB(Missing));
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"数据库“%1”不存在！"_s.arg(Missing)});
}

TEST_F(GlobalStateTest, TaxpayerPathsFollowTheLoadedNumber)
{
    GlobalState->Taxpayer->NSRSBH = u"220"_s;
    EXPECT_EQ(GlobalState->PathInfo->GetTaxpayerDBFile(), HostDir() + u"dat/220/MORV.db"_s);
}

TEST(GlobalVersion, IsTheVersionTheProgramSetsFromTheBuild)
{
    const QString Saved = QCoreApplication::applicationVersion();
    // The previous version is restored afterwards, so tests run later see the value they started
    // with.
    QCoreApplication::setApplicationVersion(QStringLiteral(MORV_VERSION_TEXT));
    EXPECT_EQ(TGlobal::GetAppVersion(), QStringLiteral(MORV_VERSION_TEXT));
    QCoreApplication::setApplicationVersion(Saved);
}

TEST_F(GlobalStateTest, SystemDatabaseHeldElsewhereIsRefusedAfterThreeAttempts)
{
    GlobalState->SysDBKit->Close();
    TdsAdoDBKit Holder;
    QString ErrorText;
    // Holder keeps the system database open on its own connection, so the global state's attempt
    // below is expected to fail.
    ASSERT_TRUE(Holder.ConnectAccess(GlobalState->PathInfo->GetSystemDBFile(), THostFolder::Password, ErrorText, true));
    // Waits is cleared only after Holder has connected, so the check below counts only
    // OpenSystemDB's three pauses of 1000 each.
    Waits.clear();

    EXPECT_FALSE(GlobalState->OpenSystemDB());
    EXPECT_EQ(Waits, (QList<int>{1000, 1000, 1000}));
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkError);
    const QString Prefix = u"打开系统数据库失败！\r\n\r\n"_s;
    EXPECT_TRUE(Dialogs.Shown[0].Text.startsWith(Prefix)) << Dialogs.Shown[0].Text.toStdString();
    // The message must carry more than its fixed prefix, some reason text after the blank line.
    EXPECT_GT(Dialogs.Shown[0].Text.size(), Prefix.size());

    Holder.Close();
    Waits.clear();
    EXPECT_TRUE(GlobalState->OpenSystemDB());
    EXPECT_TRUE(Waits.isEmpty());
}

namespace {

// Counts the log's closing lines at the moment the kit is destroyed.
class TLogProbeKit : public TdsAdoDBKit
{
public:
    TLogProbeKit(QString LogFile, int &ClosingLines) : FLogFile(std::move(LogFile)), FClosingLines(ClosingLines) {}
    // The count is written through the reference, so the int must outlive the kit.
    ~TLogProbeKit() override { FClosingLines = CountClosingLines(FLogFile); }

    static int CountClosingLines(const QString &LogFile)
    {
        QFile File(LogFile);
        if (!File.open(QIODevice::ReadOnly))
            return -1;
        // Counts lines of exactly 100 dashes ending in CR LF; -1 means the log could not be
        // opened.
        return int(File.readAll().count(QByteArray(100, '-') + "\r\n"));
    }

private:
    QString FLogFile;
    int &FClosingLines;
};

} // namespace

TEST_F(GlobalStateTest, LogClosesAfterBothDatabases)
{
    const QString LogFile = GlobalState->AppLogger->FileName;
    int AtSystemClose = 0;
    int AtTaxpayerClose = 0;
    GlobalState->SysDBKit = std::make_unique<TLogProbeKit>(LogFile, AtSystemClose);
    GlobalState->DBKit = std::make_unique<TLogProbeKit>(LogFile, AtTaxpayerClose);

    // Destroying the global state destroys both kits. Each kit saw only one dash line, so the
    // second one is written only after both databases are gone.
    GlobalState.reset();
    // The start block ends with one line of dashes; the closing line is the second.
    EXPECT_EQ(AtSystemClose, 1);
    EXPECT_EQ(AtTaxpayerClose, 1);
    EXPECT_EQ(TLogProbeKit::CountClosingLines(LogFile), 2);
}
