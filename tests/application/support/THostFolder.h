#pragma once

#include "TScriptedDialogs.h"
#include "UGlobal.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TdsAdoDBKit;

// Writes a host folder as the setup tool does: MORV.ini with the database
// password, dat/Master.db and dat/<NSRSBH>/MORV.db from the program's own
// schema and seed scripts. The preset user "sa" gets THostFolder::AdminPassword.
::testing::AssertionResult MakeHostFolder(const QString &HostDir, const QString &NSRSBH);

namespace THostFolder {
inline const QString Password = QStringLiteral("test-key");
inline const QString AdminPassword = QStringLiteral("sa-secret");
inline const QString NSRSBH = QStringLiteral("110");
} // namespace THostFolder

// A fixture with a host folder in a temporary directory and a TGlobal over it
// installed as the global state, both databases open, every box recorded.
class THostTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString HostDir() const { return Dir.path() + u'/'; }
    QString HostFileName() const { return HostDir() + QStringLiteral("morv-host"); }
    // Runs a statement that must succeed (test data set-up).
    static void Exec(TdsAdoDBKit &Kit, const QString &SQL, const QList<QVariant> &Params = {});
    // The texts of the first column of a query that must succeed, row by row.
    static QStringList FirstColumn(TdsAdoDBKit &Kit, const QString &SQL);

    QTemporaryDir Dir;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TGlobal> GlobalState;
    QList<int> Waits;
};
