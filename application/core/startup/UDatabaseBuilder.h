#pragma once

#include "UdsDBKit.h"

#include <QString>

#include <functional>

class TdsAdoDBKit;

// Makes the two databases from the schema and seed scripts that the program
// carries, so that the setup tool and the tests share one definition.
class TDatabaseBuilder
{
public:
    TDatabaseBuilder() = delete;

    // The system database with its menus and preset roles, and the preset user
    // "sa" in role "sa" with the given stored password text.
    static bool CreateSystemDB(const QString &FileName, const QString &Password, const QString &AdminStoredPassword,
                               QString &ErrorText);
    // A taxpayer database with its code tables and the one QYXX row holding NSRSBH.
    static bool CreateTaxpayerDB(const QString &FileName, const QString &Password, const QString &NSRSBH,
                                 QString &ErrorText);
    // Makes the empty database of Kit such a taxpayer database.
    static bool FillTaxpayerDB(TdsAdoDBKit &Kit, const QString &NSRSBH, QString &ErrorText);

    // Brings a taxpayer database made by an earlier version up to this one's
    // schema, in one transaction; every step is harmless on a current one.
    // A database that cannot be written (a read-only file or folder) is left
    // as it is and still opens: Skipped then says why, for the log.
    static bool UpgradeTaxpayerDB(TdsAdoDBKit &Kit, QString &ErrorText, QString &Skipped);

    // The statements of a script: ";" ends a statement outside quotes and "--" comments.
    static QStringList SplitScript(const QString &Script);

private:
    // Builds beside FileName and renames the finished file into place, so that
    // a failure leaves no half-made database and an existing file is never replaced.
    static bool CreateDatabase(const QString &FileName, const QString &Password,
                               const std::function<bool(TdsAdoDBKit &Kit, QString &ErrorText)> &Fill,
                               QString &ErrorText);
    // Runs the scripts, then Extra, on the empty database of Kit.
    static bool FillDatabase(TdsAdoDBKit &Kit, const QStringList &Scripts, const TdsStatementList &Extra,
                             QString &ErrorText);
};
