/*
 * Creates the system and taxpayer databases from SQL scripts stored as Qt resources under :/sql/,
 * and upgrades a taxpayer database in place. CreateDatabase refuses an existing file and makes the
 * folder. It then has TdsIOUtils::CreateFileWhole pass a part file to a fresh connection opened
 * with the password, followed by a fill step. FillDatabase reads the named scripts in order and
 * splits each one into statements with SplitScript. It then appends the extra parameterized
 * statements and runs everything as one batch.
 */
#include "UDatabaseBuilder.h"

#include "UdsAdoDBKit.h"
#include "UdsIOUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

bool ReadScript(const QString &Name, QString &Script, QString &ErrorText)
{
    QFile File(u":/sql/"_s + Name);
    if (!File.open(QIODevice::ReadOnly)) {
        ErrorText = u"无法读取数据库脚本“%1”。"_s.arg(Name);
        return false;
    }
    // Read as UTF-8 so that non-ASCII text in the scripts is kept.
    Script = QString::fromUtf8(File.readAll());
    return true;
}

} // namespace

// A statement ends at a semicolon outside quotes, and a "--" comment runs to the end of its line.
// For example, "INSERT INTO T VALUES('a;b'); -- x\nSELECT 1" gives "INSERT INTO T VALUES('a;b')"
// and "SELECT 1".
QStringList TDatabaseBuilder::SplitScript(const QString &Script)
{
    QStringList Result;
    QString Current;
    QChar Quote;
    for (qsizetype I = 0; I < Script.size(); ++I) {
        const QChar C = Script[I];
        // Inside quotes every character is copied until the same quote character returns, so a ";"
        // or "--" there is kept. A doubled quote closes and reopens, and both marks are copied.
        if (!Quote.isNull()) {
            Current += C;
            if (C == Quote)
                Quote = QChar();
        } else if (C == u'-' && Script.mid(I, 2) == u"--"_s) {
            const qsizetype End = Script.indexOf(u'\n', I);
            I = End < 0 ? Script.size() : End;
            // The newline stands in for the comment, so the words on either side of it stay apart.
            Current += u'\n';
        } else if (C == u';') {
            // Empty statements, such as those between ";;", are dropped.
            if (!Current.trimmed().isEmpty())
                Result << Current.trimmed();
            Current.clear();
        } else {
            if (C == u'\'' || C == u'"')
                Quote = C;
            Current += C;
        }
    }
    // A last statement without a closing semicolon is still kept.
    if (!Current.trimmed().isEmpty())
        Result << Current.trimmed();
    return Result;
}

bool TDatabaseBuilder::FillDatabase(TdsAdoDBKit &Kit, const QStringList &Scripts, const TdsStatementList &Extra,
                                    QString &ErrorText)
{
    TdsStatementList Statements;
    for (const QString &Name : Scripts) {
        QString Script;
        if (!ReadScript(Name, Script, ErrorText))
            return false;
        for (const QString &SQL : SplitScript(Script))
            Statements.append({SQL, {}});
    }
    // The extra statements run after every script, since they fill tables the schema scripts
    // create.
    Statements += Extra;
    return Kit.ExecBatch(Statements, ErrorText) >= 0;
}

bool TDatabaseBuilder::CreateDatabase(const QString &FileName, const QString &Password,
                                      const std::function<bool(TdsAdoDBKit &Kit, QString &ErrorText)> &Fill,
                                      QString &ErrorText)
{
    ErrorText.clear();
    // An existing file is never overwritten.
    if (QFileInfo::exists(FileName)) {
        ErrorText = u"数据库“%1”已经存在，不能覆盖。"_s.arg(FileName);
        return false;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(FileName).absolutePath())) {
        ErrorText = u"无法创建文件夹“%1”。"_s.arg(QFileInfo(FileName).absolutePath());
        return false;
    }
    // An empty part file is a new, empty database to the engine; keying it at
    // the first open encrypts every page written after.
    return TdsIOUtils::CreateFileWhole(
        FileName,
        [&](const QString &PartFile, QString &Error) {
            TdsAdoDBKit Kit;
            return Kit.ConnectAccess(PartFile, Password, Error, true) && Fill(Kit, Error);
        },
        ErrorText);
}

bool TDatabaseBuilder::CreateSystemDB(const QString &FileName, const QString &Password,
                                      const QString &AdminStoredPassword, QString &ErrorText)
{
    // The administrator "sa" with role "sa", status 0 and FReserve 1. AdminStoredPassword is
    // written as given, already in stored form.
    const TdsStatementList Admin = {
        {u"INSERT INTO S_User (FCode, FName, FPassword, FRoleCode, FStatus, FReserve) VALUES (?, ?, ?, ?, 0, 1)"_s,
         TdsParams{u"sa"_s, u"系统管理员"_s, AdminStoredPassword, u"sa"_s}},
    };
    return CreateDatabase(
        FileName, Password,
        [&Admin](TdsAdoDBKit &Kit, QString &Error) {
            return FillDatabase(Kit, {u"system-schema.sql"_s, u"system-seed.sql"_s}, Admin, Error);
        },
        ErrorText);
}

bool TDatabaseBuilder::CreateTaxpayerDB(const QString &FileName, const QString &Password, const QString &NSRSBH,
                                        QString &ErrorText)
{
    return CreateDatabase(
        FileName, Password, [&NSRSBH](TdsAdoDBKit &Kit, QString &Error) { return FillTaxpayerDB(Kit, NSRSBH, Error); },
        ErrorText);
}

bool TDatabaseBuilder::FillTaxpayerDB(TdsAdoDBKit &Kit, const QString &NSRSBH, QString &ErrorText)
{
    // The taxpayer window can only change an existing row, so the number is there from the start.
    const TdsStatementList Record = {
        {u"INSERT INTO QYXX (NSRSBH, NSRMC, ZYCPLWMC, NSRDAH, JBR, JYDZ, LXDH, KHYH, KHYHZH) "
         "VALUES (?, '', '', '', '', '', '', '', '')"_s,
         TdsParams{NSRSBH}},
    };
    return FillDatabase(Kit, {u"taxpayer-schema.sql"_s, u"taxpayer-seed.sql"_s}, Record, ErrorText);
}

bool TDatabaseBuilder::UpgradeTaxpayerDB(TdsAdoDBKit &Kit, QString &ErrorText, QString &Skipped)
{
    // Skipped stays empty unless the upgrade is skipped.
    Skipped.clear();
    QString Script;
    if (!ReadScript(u"taxpayer-upgrade.sql"_s, Script, ErrorText))
        return false;
    if (Kit.ExecBatch(SplitScript(Script), ErrorText) >= 0)
        return true;
    // Only a refused write is tolerated; any other failure returns false with the kit's text.
    if (!Kit.WriteRefused())
        return false;
    // Nothing the program reads depends on the upgrade: the queries compare
    // names without regard to letter case themselves, the index only speeds them.
    Skipped = u"数据库“%1”不能写入，本次未升级：%2"_s.arg(Kit.ConnectInfo.Database, ErrorText.simplified());
    ErrorText.clear();
    return true;
}
