/*
 * Fixture methods for the end-to-end tests. SetUp gives each test a private runtime folder and has
 * morv-setup fill a host folder inside the temporary directory; TearDown restores XDG_RUNTIME_DIR.
 * The database helpers open the taxpayer or system database through paths derived from that host
 * folder. The session helpers only queue user steps on Session, which carries them out when it is
 * run.
 */
#include "TE2ETest.h"

#include "TChildProcess.h"

#include "UGlobal.h"
#include "UdsAdoDBKit.h"
#include "UdsResultTable.h"

#include <QDir>

using namespace Qt::StringLiterals;

void E2ETest::SetUp()
{
    // Stops the test before anything is written when the temporary directory could not be made.
    ASSERT_TRUE(Dir.isValid());
    // Only this run's pictures stay beside the test.
    QDir(OutputDir()).removeRecursively();
    // Saved so that TearDown can restore it, or unset it when it read as null.
    FRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
    const QString Runtime = Dir.path() + u"/runtime"_s;
    ASSERT_TRUE(QDir().mkpath(Runtime));
    // Owner-only access, as the XDG base directory rules require of a runtime directory.
    ASSERT_TRUE(
        QFile::setPermissions(Runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", Runtime.toLocal8Bit());

    QByteArray Output;
    // The setup tool runs as a child with taxpayer, region 11, region code 1100 and the password,
    // with the host folder last; its output becomes the failure message.
    const int ExitCode = TChildProcess::Run(QStringLiteral(MORV_SETUP_PROGRAM),
                                            {u"--taxpayer"_s, NSRSBH, u"--region-id"_s, u"11"_s, u"--region-code"_s,
                                             u"1100"_s, u"--admin-password"_s, AdminPassword, HostDir()},
                                            Output);
    ASSERT_EQ(ExitCode, 0) << Output.toStdString();
}

void E2ETest::TearDown()
{
    if (FRuntimeDir.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", FRuntimeDir);
}

QString E2ETest::OutputDir()
{
    const ::testing::TestInfo *Test = ::testing::UnitTest::GetInstance()->current_test_info();
    // For suite Login and test Works this gives <output dir>/Login.Works.
    return QStringLiteral(MORV_E2E_OUTPUT_DIR) + u'/' + QString::fromUtf8(Test->test_suite_name()) + u'.'
        + QString::fromUtf8(Test->name());
}

TPathInfo E2ETest::Paths() const
{
    return TPathInfo(HostDir() + u"morv-host"_s, [] { return NSRSBH; });
}

::testing::AssertionResult E2ETest::Seed(const QString &SQL) const
{
    TdsAdoDBKit Kit;
    if (!OpenTaxpayerDB(Kit))
        return ::testing::AssertionFailure() << "the taxpayer database does not open";
    QString ErrorText;
    // A result below 1 fails the seed, so an UPDATE that matches no row fails just like one that
    // errors.
    if (Kit.ExecSQL(SQL, ErrorText) < 1)
        return ::testing::AssertionFailure() << SQL.toStdString() << ": " << ErrorText.toStdString();
    return ::testing::AssertionSuccess();
}

QString E2ETest::FirstColumn(TdsAdoDBKit &Kit, const QString &SQL)
{
    ResultTable Table;
    if (Kit.OpenQuery(Table, SQL) < 0)
        return QStringLiteral("query failed");
    QStringList Texts;
    // Only column 0 of each row is read; no rows give an empty string.
    for (int R = 0; R < Table.RecordCount(); ++R)
        Texts << Table.Text(R, 0);
    return Texts.join(u';');
}

bool E2ETest::OpenTaxpayerDB(TdsAdoDBKit &Kit) const
{
    return OpenDB(Kit, Paths().GetTaxpayerDBFile());
}

bool E2ETest::OpenSystemDB(TdsAdoDBKit &Kit) const
{
    return OpenDB(Kit, Paths().GetSystemDBFile());
}

bool E2ETest::OpenDB(TdsAdoDBKit &Kit, const QString &FileName) const
{
    QString ErrorText;
    const bool Opened = Kit.ConnectAccess(FileName, Paths().GetDBPassword(), ErrorText, false);
    // An EXPECT, so the test records the driver's error while the caller decides whether to go on.
    EXPECT_TRUE(Opened) << ErrorText.toStdString();
    return Opened;
}

void E2ETest::LogInAndOpen(const QString &MenuEntry, const QString &Window)
{
    // These calls only queue steps; nothing happens until Session runs the programs.
    Session.Login(u"sa"_s, AdminPassword);
    Session.WaitForWindow(u"MainForm"_s);
    if (MenuEntry.isEmpty())
        return;
    Session.ClickMenu(MenuEntry);
    Session.WaitForWindow(Window);
}

void E2ETest::TypeWholeTaxpayerRecord(const QString &Name)
{
    // TypeInto selects the field's text before typing, so each field ends up holding exactly the
    // given text.
    Session.TypeInto(u"edtNsrMc"_s, Name);
    Session.TypeInto(u"edtJBR"_s, u"张三"_s);
    Session.TypeInto(u"edtJYDZ"_s, u"北京市海淀区"_s);
    Session.TypeInto(u"edtLXDH"_s, u"010-12345678"_s);
    Session.TypeInto(u"memKHYH"_s, u"工商银行海淀支行"_s);
    Session.TypeInto(u"edtKHYHDH"_s, u"6222020200001"_s);
}
