/*
 * Builds a throwaway host folder for tests and a fixture that runs over it. MakeHostFolder writes
 * MORV.ini with the database password, then creates the system database and one taxpayer database
 * under dat/. THostTest::SetUp makes that folder in a temporary directory, installs a TGlobal over
 * it as the global state, and opens both databases. TearDown drops the global state. Exec and
 * FirstColumn run SQL on a kit for set-up and checks.
 */
#include "THostFolder.h"

#include "UDatabaseBuilder.h"
#include "UPasswordDigest.h"
#include "UTaxpayer.h"
#include "UdsAdoDBKit.h"
#include "UdsResultTable.h"
#include "UdsStrUtils.h"

#include "MorvVersion.h"

#include <QCoreApplication>
#include <QSettings>

using namespace Qt::StringLiterals;

::testing::AssertionResult MakeHostFolder(const QString &HostDir, const QString &NSRSBH)
{
    {
        // The inner scope destroys Settings, which writes MORV.ini to disk before the databases
        // are created.
        QSettings Settings(HostDir + u"MORV.ini"_s, QSettings::IniFormat);
        Settings.setValue(u"Database/Password"_s, THostFolder::Password);
    }
    QString ErrorText;
    // Few iterations keep the fixture quick; verifying reads them from the text.
    if (!TDatabaseBuilder::CreateSystemDB(HostDir + u"dat/Master.db"_s, THostFolder::Password,
                                          TPasswordDigest::Make(THostFolder::AdminPassword, 1000), ErrorText)
        || !TDatabaseBuilder::CreateTaxpayerDB(HostDir + u"dat/"_s + NSRSBH + u"/MORV.db"_s, THostFolder::Password,
                                               NSRSBH, ErrorText))
        return ::testing::AssertionFailure() << ErrorText.toStdString();
    return ::testing::AssertionSuccess();
}

void THostTest::SetUp()
{
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(MakeHostFolder(HostDir(), THostFolder::NSRSBH));
    // As the program's main does before the global state exists.
    QCoreApplication::setApplicationVersion(QStringLiteral(MORV_VERSION_TEXT));
    GlobalState = std::make_unique<TGlobal>(HostFileName());
    // Requested delays are appended to Waits instead of slept, so a test can check them without
    // waiting.
    GlobalState->Wait = [this](int Milliseconds) { Waits << Milliseconds; };
    SetGlobal(GlobalState.get());
    GlobalState->Taxpayer->NSRSBH = THostFolder::NSRSBH;
    ASSERT_TRUE(GlobalState->OpenTaxpayerDB(GlobalState->PathInfo->GetTaxpayerDBFile()));
    ASSERT_TRUE(GlobalState->OpenSystemDB());
}

void THostTest::TearDown()
{
    // Members such as Dir are destroyed only after TearDown, so the global state and its open
    // databases go while the folder still exists.
    GlobalState.reset();
}

void THostTest::Exec(TdsAdoDBKit &Kit, const QString &SQL, const QList<QVariant> &Params)
{
    QString ErrorText;
    // A negative ExecSQL result means failure. As with any gtest ASSERT in a helper, only this
    // function returns, not the calling test.
    ASSERT_GE(Kit.ExecSQL(SQL, Params, ErrorText), 0) << SQL.toStdString() << ": " << ErrorText.toStdString();
}

QStringList THostTest::FirstColumn(TdsAdoDBKit &Kit, const QString &SQL)
{
    ResultTable Rows;
    EXPECT_GE(Kit.OpenQuery(Rows, SQL), 0) << SQL.toStdString();
    QStringList Texts;
    // With no fields, as after a failed query, the list stays empty instead of reading a first
    // field that is not there.
    if (Rows.FieldCount() > 0)
        TdsStrUtils::FieldValuesToList(Rows, Rows.Fields().constFirst(), Texts);
    return Texts;
}
