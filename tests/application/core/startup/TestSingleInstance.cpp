/*
 * Starts the real program executable as separate processes on one temporary host folder to check
 * its single-instance lock. Every process gets the same runtime folder through XDG_RUNTIME_DIR,
 * and a start is seen to have begun once the day's log grows. A second start must exit normally
 * with code 0 without adding to the log, and once the first is killed the lock it leaves is taken
 * over by the next start. TearDown kills whatever is still running.
 */
#include "THostFolder.h"
#include "TStartFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Real MORV processes on a host folder, each with the user's runtime folder
// pointed at one temporary folder that holds the single-instance lock.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HavePython())
            GTEST_SKIP() << "python3 missing";
        ASSERT_TRUE(Host.isValid() && Runtime.isValid());
        ASSERT_TRUE(MakeStartableHostFolder(HostDir(), R"(<R ID="" Code="ALL"><Options/></R>)"));
    }
    void TearDown() override
    {
        // Killing every process, even ones already finished, keeps none alive past the test.
        for (QProcess &Process : Processes) {
            Process.kill();
            Process.waitForFinished();
        }
    }

    QString HostDir() const { return Host.path() + u'/'; }
    QProcess &StartMORV()
    {
        // std::list keeps earlier returned references valid as more processes are added.
        QProcess &Process = Processes.emplace_back();
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(u"XDG_RUNTIME_DIR"_s, Runtime.path());
        // The offscreen platform lets the program start without a display.
        Environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        Process.setProcessEnvironment(Environment);
        Process.start(QStringLiteral(MORV_EXECUTABLE), {THostFolder::NSRSBH, u"sa"_s, HostDir() + u"morv-host"_s});
        // The login proof goes in on standard input, which is then closed so the program sees its
        // end.
        Process.write(LoginProof(HostDir(), u"sa"_s));
        Process.closeWriteChannel();
        return Process;
    }
    // All of the day's log, or nothing when none was written.
    QByteArray Log() const
    {
        QByteArray Result;
        const QDir LogDir(HostDir() + u"Log"_s);
        for (const QString &Name : LogDir.entryList({u"*.log"_s}, QDir::Files)) {
            QFile File(LogDir.filePath(Name));
            if (File.open(QIODevice::ReadOnly))
                Result += File.readAll();
        }
        return Result;
    }
    bool WaitForLogBeyond(qsizetype Size) const
    {
        // Polls for up to 60 seconds until the log has grown past Size bytes.
        return QTest::qWaitFor([&] { return Log().size() > Size; }, 60000);
    }

    QTemporaryDir Host;
    QTemporaryDir Runtime;
    std::list<QProcess> Processes;
};

} // namespace

TEST_F(SingleInstanceTest, SecondStartEndsSilentlyAndALockOfADeadInstanceIsTakenOver)
{
    QProcess &First = StartMORV();
    ASSERT_TRUE(WaitForLogBeyond(0)) << First.readAllStandardError().toStdString();
    const QByteArray LogOfFirst = Log();

    QProcess &Second = StartMORV();
    ASSERT_TRUE(Second.waitForFinished(60000));
    EXPECT_EQ(Second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Second.exitCode(), 0);
    // An unchanged log shows the second process quit before writing anything.
    EXPECT_EQ(Log(), LogOfFirst);
    EXPECT_EQ(First.state(), QProcess::Running);

    // Killed, the first leaves its lock file behind; the next start takes it over.
    First.kill();
    ASSERT_TRUE(First.waitForFinished());
    QProcess &Third = StartMORV();
    // The third start logs past what the first wrote, so it got the lock.
    EXPECT_TRUE(WaitForLogBeyond(LogOfFirst.size())) << Third.readAllStandardError().toStdString();
    EXPECT_EQ(Third.state(), QProcess::Running);
}
