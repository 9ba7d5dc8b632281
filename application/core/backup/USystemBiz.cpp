#include "USystemBiz.h"

#include "UDatabaseBuilder.h"
#include "UGlobal.h"
#include "UTaxpayer.h"
#include "UdsAdoDBKit.h"
#include "UdsDialogs.h"
#include "UdsErrors.h"
#include "UdsIOUtils.h"
#include "UdsResultTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

const QString BackupFilter = u"数据备份文件 (*.bak)"_s;

// The dialog's default extension: a name typed without one gets ".bak".
QString WithBackupSuffix(const QString &FileName)
{
    return QFileInfo(FileName).suffix().isEmpty() ? FileName + u".bak"_s : FileName;
}

bool SameFile(const QString &Left, const QString &Right)
{
    const QString Canonical = QFileInfo(Left).canonicalFilePath();
    return !Canonical.isEmpty() && Canonical == QFileInfo(Right).canonicalFilePath();
}

QString TaxpayerDBFile()
{
    return Global().PathInfo->GetTaxpayerDBFile();
}

const QString InvalidBackup = u"您选择了无效的数据备份文件！"_s;
const QString RestoreFailed = u"数据恢复失败，当前数据没有改动。\r\n\r\n"_s;
const QString Journals[] = {u"-journal"_s, u"-wal"_s, u"-shm"_s};

bool HasJournal(const QString &DBFile)
{
    return std::any_of(std::begin(Journals), std::end(Journals),
                       [&DBFile](const QString &Tail) { return QFileInfo::exists(DBFile + Tail); });
}

void RemoveJournals(const QString &DBFile)
{
    for (const QString &Tail : Journals)
        QFile::remove(DBFile + Tail);
}

// Each table with its columns, by name.
using TSchema = QMap<QString, QStringList>;

TSchema ReadSchema(TdsAdoDBKit &Kit)
{
    TSchema Schema;
    ResultTable Tables;
    Kit.OpenQuery(Tables,
                  u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"_s,
                  true);
    for (int Row = 0; Row < Tables.RecordCount(); ++Row) {
        const QString Table = Tables.Text(Row, 0);
        ResultTable Columns;
        Kit.OpenQuery(Columns, u"PRAGMA table_info(\"%1\")"_s.arg(QString(Table).replace(u'"', u"\"\""_s)), true);
        QStringList Names;
        for (int Column = 0; Column < Columns.RecordCount(); ++Column)
            Names << Columns.Text(Column, u"name"_s).toUpper();
        Schema.insert(Table.toUpper(), Names);
    }
    return Schema;
}

// The tables and columns of a taxpayer database built from the program's own
// scripts: what the program reads. Raises EdsError when it cannot be built.
const TSchema &RequiredSchema()
{
    static TSchema Required;
    if (!Required.isEmpty())
        return Required;
    QTemporaryDir Dir;
    const QString File = Dir.filePath(u"schema.db"_s);
    QString ErrorText;
    TdsAdoDBKit Kit;
    if (!Dir.isValid() || !TDatabaseBuilder::CreateTaxpayerDB(File, QString(), u"0"_s, ErrorText)
        || !Kit.ConnectReadOnly(File, QString(), ErrorText))
        throw EdsError(ErrorText);
    TSchema Schema = ReadSchema(Kit);
    if (Schema.isEmpty())
        throw EdsError(File);
    Required = std::move(Schema);
    return Required;
}

// Raises EdsError when a table or a column that the program reads is missing.
void CheckTables(TdsAdoDBKit &Kit)
{
    const TSchema &Required = RequiredSchema();
    const TSchema Present = ReadSchema(Kit);
    for (auto It = Required.cbegin(); It != Required.cend(); ++It) {
        const auto Found = Present.constFind(It.key());
        if (Found == Present.cend())
            throw EdsError(It.key());
        for (const QString &Column : It.value())
            if (!Found->contains(Column))
                throw EdsError(It.key() + u'.' + Column);
    }
}

// The taxpayer number that the database holds, empty without one; raises EdsError.
QString StoredTaxpayerNumber(TdsAdoDBKit &Kit)
{
    ResultTable Table;
    return Kit.OpenQuery(Table, u"SELECT NSRSBH FROM QYXX"_s, true) > 0 ? Table.Text(0, 0) : QString();
}

} // namespace

QString TSystemBiz::ProposedBackupName(const QString &DBFile, const QDateTime &At)
{
    return TdsIOUtils::ExtractFileTitle(DBFile, false) + u'_' + At.toString(u"yyyyMMddHHmmss"_s) + u".bak"_s;
}

void TSystemBiz::Backup()
{
    const QString DBFile = TaxpayerDBFile();
    const QString Chosen = TdsDialogs::GetSaveFileName(
        u"数据备份"_s, ProposedBackupName(DBFile, QDateTime::currentDateTime()), BackupFilter);
    if (Chosen.isEmpty())
        return;
    const QString FileName = WithBackupSuffix(Chosen);
    QCoreApplication::processEvents();
    if (SameFile(FileName, DBFile)) {
        TdsDialogs::ShowMessage(u"不能把数据备份到正在使用的数据库文件上，请另选一个文件！"_s, mkWarning);
        return;
    }
    if (QFileInfo::exists(FileName) && TdsDialogs::Confirm(u"备份文件已经存在，是否要将其覆盖？"_s, mkWarning) != IDYES)
        return;

    // Closed, so that the copy holds no half-written transaction.
    Global().DBKit->Close();
    QString ErrorText;
    const bool Copied = TdsIOUtils::CopyFileWhole(DBFile, FileName, ErrorText, {StepFails, {}, nullptr});
    Global().OpenTaxpayerDB(DBFile);
    if (Copied)
        TdsDialogs::ShowMessage(u"数据备份成功！"_s);
    else
        TdsDialogs::ShowMessage(u"数据备份失败，原有的文件没有改动，请另选一个位置重试。\r\n\r\n"_s + ErrorText,
                                mkError);
}

bool TSystemBiz::CheckBackupFile(const QString &FileName, QString &Refusal, TdsMessageKind &Kind)
{
    QString Number;
    try {
        QString ErrorText;
        const QString Password = Global().PathInfo->GetDBPassword();
        {
            // A backup kept in WAL mode is turned to a rollback journal on the
            // copy itself, so that what is read below is the file alone.
            TdsAdoDBKit Own;
            if (!Own.ConnectAccess(FileName, Password, ErrorText, true))
                throw EdsError(ErrorText);
        }
        if (HasJournal(FileName))
            throw EdsError(FileName);
        TdsAdoDBKit Kit;
        if (!Kit.ConnectReadOnly(FileName, Password, ErrorText))
            throw EdsError(ErrorText);
        SQL = u"PRAGMA integrity_check"_s;
        if (Kit.OpenQuery(DataTable, SQL, true) < 1 || DataTable.Text(0, 0) != u"ok"_s)
            throw EdsError(SQL);
        // DBVerInfo among them.
        CheckTables(Kit);
        Number = StoredTaxpayerNumber(Kit);
    } catch (const EdsError &) {
        Refusal = InvalidBackup;
        Kind = mkError;
        return false;
    }
    if (Number != Global().Taxpayer->NSRSBH) {
        Refusal = u"纳税人识别号不一致！"_s;
        Kind = mkWarning;
        return false;
    }
    return true;
}

bool TSystemBiz::UsesRestoredFile(QString &ErrorText)
{
    TdsAdoDBKit &Kit = *Global().DBKit;
    QString Skipped;
    if (!TGlobal::ConnectTaxpayerDB(Kit, *Global().PathInfo, ErrorText, Skipped))
        return false;
    Global().Log(Skipped);
    try {
        if (StoredTaxpayerNumber(Kit) == Global().Taxpayer->NSRSBH)
            return true;
        ErrorText = u"恢复后的数据库读不出当前纳税人的识别号。"_s;
    } catch (const EdsError &Error) {
        ErrorText = Error.Message();
    }
    return false;
}

bool TSystemBiz::Restore()
{
    if (TdsDialogs::Confirm(u"您正准备恢复备份数据。\r\n\r\n本操作一旦执行，无法撤消。请确认已经进行了有效的备份！\r\n"
                            "您确定要继续吗？"_s,
                            mkWarning)
        != IDYES)
        return false;
    const QString FileName = TdsDialogs::GetOpenFileName(u"数据恢复"_s, QString(), BackupFilter);
    if (FileName.isEmpty())
        return false;
    const QString DBFile = TaxpayerDBFile();
    if (SameFile(FileName, DBFile)) {
        TdsDialogs::ShowMessage(u"您选择的是正在使用的数据库文件，请选择一个数据备份文件！"_s, mkWarning);
        return false;
    }

    if (!QFileInfo(FileName).isFile()) {
        TdsDialogs::ShowMessage(InvalidBackup, mkError);
        return false;
    }

    // Closed, so that the live file holds no transaction while it is set aside and replaced.
    Global().DBKit->Close();
    QString Refusal;
    TdsMessageKind RefusalKind = mkError;
    QString Kept;
    QString ErrorText;
    const TdsCopyChecks Checks{
        StepFails,
        [&](const QString &Copy, QString &) { return CheckBackupFile(Copy, Refusal, RefusalKind); },
        &Kept,
    };
    if (!TdsIOUtils::CopyFileWhole(FileName, DBFile, ErrorText, Checks)) {
        Global().OpenTaxpayerDB(DBFile);
        if (!Refusal.isEmpty())
            TdsDialogs::ShowMessage(Refusal, RefusalKind);
        else
            TdsDialogs::ShowMessage(RestoreFailed + ErrorText, mkError);
        return false;
    }
    if (!UsesRestoredFile(ErrorText)) {
        Global().DBKit->Close();
        // A journal of the refused file must never be rolled into the old one.
        RemoveJournals(DBFile);
        const bool PutBack = TdsIOUtils::PutBackKept(Kept, DBFile);
        Global().OpenTaxpayerDB(DBFile);
        TdsDialogs::ShowMessage(
            PutBack ? RestoreFailed + ErrorText
                    : u"数据恢复失败，恢复的数据无法使用，原有的数据库文件也未能放回。原有的文件保存在“%1”，"
                      "请把它改名为“%2”后重新登录。"_s.arg(Kept, DBFile),
            mkError);
        return false;
    }
    TdsIOUtils::DeleteKept(Kept);
    TdsDialogs::ShowMessage(u"数据恢复成功，单击“确定”系统将重新登录！"_s);
    return true;
}
