#include "USystemBiz.h"

#include "UDatabaseBuilder.h"
#include "UGlobal.h"
#include "UTaxpayer.h"
#include "UdsAdoDBKit.h"
#include "UdsDialogs.h"
#include "UdsErrors.h"
#include "UdsIOUtils.h"
#include "UdsResultTable.h"
#include "UdsTransaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
const QString OtherTaxpayer = u"纳税人识别号不一致！"_s;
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
        QStringList Names = Kit.ColumnNames(Table, true).value_or(QStringList());
        for (QString &Name : Names)
            Name = Name.toUpper();
        Schema.insert(Table.toUpper(), Names);
    }
    return Schema;
}

// The version that a database states: its one DBVerInfo row, an integer from
// 1 up; 0 when it states none (no row, several, or another value).
qint64 StoredVersion(TdsAdoDBKit &Kit)
{
    ResultTable Table;
    if (Kit.OpenQuery(Table, u"SELECT typeof(VERSION), VERSION FROM DBVerInfo"_s, true) != 1
        || Table.Text(0, 0) != u"integer"_s)
        return 0;
    return std::max<qint64>(Table.Value(0, 1).toLongLong(), 0);
}

// A taxpayer database built from the program's own scripts: the tables and
// columns that the program reads and the version that it writes.
struct TProgramDB
{
    TSchema Tables;
    qint64 Version = 0;
};

// Raises EdsError when it cannot be built.
const TProgramDB &ProgramDB()
{
    static TProgramDB Built;
    if (!Built.Tables.isEmpty())
        return Built;
    QTemporaryDir Dir;
    const QString File = Dir.filePath(u"schema.db"_s);
    QString ErrorText;
    TdsAdoDBKit Kit;
    if (!Dir.isValid() || !TDatabaseBuilder::CreateTaxpayerDB(File, QString(), u"0"_s, ErrorText)
        || !Kit.ConnectReadOnly(File, QString(), ErrorText))
        throw EdsError(ErrorText);
    TProgramDB DB{ReadSchema(Kit), StoredVersion(Kit)};
    if (DB.Tables.isEmpty() || DB.Version < 1)
        throw EdsError(File);
    Built = std::move(DB);
    return Built;
}

// The one table whose rows describe the file rather than the taxpayer: a
// rebuilt file keeps the program's own.
const QString VersionTable = u"DBVERINFO"_s;

// Raises EdsError when a table or a column that the program reads is missing.
void CheckTables(TdsAdoDBKit &Kit)
{
    const TSchema &Required = ProgramDB().Tables;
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

// The taxpayer numbers that the database holds, one a row; raises EdsError.
QStringList StoredTaxpayerNumbers(TdsAdoDBKit &Kit)
{
    ResultTable Table;
    Kit.OpenQuery(Table, u"SELECT NSRSBH FROM QYXX"_s, true);
    QStringList Numbers;
    for (int Row = 0; Row < Table.RecordCount(); ++Row)
        Numbers << Table.Text(Row, 0);
    return Numbers;
}

} // namespace

// Shows a long piece of work through the installed busy window: only once it
// has taken more than a moment, and at most every few hundredths of a second,
// so that the window repaints without slowing the work.
class TBusyShown
{
public:
    TBusyShown(TBusyProgress *Busy, qint64 ShowAfterMs, const QString &Text)
        : FBusy(Busy), FShowAfterMs(ShowAfterMs), FText(Text)
    {
        FClock.start();
    }
    ~TBusyShown() { Hide(); }
    TBusyShown(const TBusyShown &) = delete;
    TBusyShown &operator=(const TBusyShown &) = delete;

    // Done: the share of the whole work, 0 to 1.
    void Tell(double Done)
    {
        const qint64 Now = FClock.elapsed();
        // The end is told always, so that the gauge is seen full.
        if (!FBusy || Now < FShowAfterMs || (Now - FTold < TellEveryMs && Done < 1))
            return;
        if (!FShown)
            FBusy->ShowProgress(FText);
        FShown = true;
        FTold = Now;
        FBusy->SetProgress(std::clamp(int(Done * 100), 0, 100));
    }
    // A tick of the database engine while a statement runs: the gauge stays.
    void Tick() { Tell(FLastDone); }
    void TellPhase(double Done)
    {
        FLastDone = Done;
        Tell(Done);
    }
    // Before any box.
    void Hide()
    {
        if (FShown)
            FBusy->HideBusy();
        FShown = false;
    }
    // The copy's bytes take the first share of the work.
    std::function<void(qint64 Done, qint64 Total)> CopyShare(double Share)
    {
        return [this, Share](qint64 Done, qint64 Total) {
            if (Total > 0)
                TellPhase(Share * double(Done) / double(Total));
        };
    }

private:
    static constexpr qint64 TellEveryMs = 40;

    TBusyProgress *FBusy;
    qint64 FShowAfterMs;
    QString FText;
    QElapsedTimer FClock;
    qint64 FTold = -TellEveryMs;
    double FLastDone = 0;
    bool FShown = false;
};

namespace {

// The share of a restore's work done once the copy is made and once it is checked.
constexpr double CopiedShare = 0.6;
constexpr double CheckedShare = 0.7;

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
    TBusyShown Shown(Busy, ShowBusyAfterMs, u"正在备份数据"_s);
    TdsCopyChecks Checks;
    Checks.StepFails = StepFails;
    Checks.Progress = Shown.CopyShare(1);
    const bool Copied = TdsIOUtils::CopyFileWhole(DBFile, FileName, ErrorText, Checks);
    Global().OpenTaxpayerDB(DBFile);
    Shown.Hide();
    if (Copied)
        TdsDialogs::ShowMessage(u"数据备份成功！"_s, mkInformation);
    else
        TdsDialogs::ShowMessage(u"数据备份失败，原有的文件没有改动，请另选一个位置重试。\r\n\r\n"_s + ErrorText,
                                mkError);
}

bool TSystemBiz::CheckBackupFile(const QString &FileName, TBusyShown &Shown, QString &Refusal, TdsMessageKind &Kind,
                                 QString &ErrorText)
{
    const QString Password = Global().PathInfo->GetDBPassword();
    QStringList Numbers;
    qint64 Version = 0;
    try {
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
        Kit.SetProgressTick([&Shown] { Shown.Tick(); });
        SQL = u"PRAGMA integrity_check"_s;
        if (Kit.OpenQuery(DataTable, SQL, true) < 1 || DataTable.Text(0, 0) != u"ok"_s)
            throw EdsError(SQL);
        Version = StoredVersion(Kit);
        Numbers = StoredTaxpayerNumbers(Kit);
    } catch (const EdsError &) {
        Version = 0;
    }
    ErrorText.clear();
    Kind = mkWarning;
    if (Version < 1) {
        Refusal = InvalidBackup;
        Kind = mkError;
    } else if (Version > ProgramDB().Version) {
        Refusal = u"您选择的数据备份文件来自较新版本的系统（数据版本 %1，本系统的数据版本为 %2），"
                  "请升级本系统后再恢复！"_s.arg(Version)
                      .arg(ProgramDB().Version);
    } else if (Numbers.size() > 1) {
        Refusal =
            u"您选择的数据备份文件中有 %1 条纳税人信息，无法恢复！请选择本纳税人的数据备份文件。"_s.arg(Numbers.size());
    } else if (Numbers.value(0) != Global().Taxpayer->NSRSBH) {
        Refusal = OtherTaxpayer;
    }
    if (!Refusal.isEmpty() || !BringUpToThisVersion(FileName, Shown, Refusal, Kind, ErrorText))
        return false;
    Shown.TellPhase(CheckedShare);
    return true;
}

bool TSystemBiz::BringUpToThisVersion(const QString &FileName, TBusyShown &Shown, QString &Refusal,
                                      TdsMessageKind &Kind, QString &ErrorText)
{
    const QString Password = Global().PathInfo->GetDBPassword();
    {
        TdsAdoDBKit Kit;
        if (!Kit.ConnectAccess(FileName, Password, ErrorText, true))
            return false;
        Kit.SetProgressTick([&Shown] { Shown.Tick(); });
        if (!UpgradeCopy(Kit, ErrorText)) {
            // A file that this version's upgrade does not fit is no backup of it;
            // a full disk or a failing one is told as such.
            if (Kit.SchemaUnfit()) {
                Refusal = InvalidBackup;
                Kind = mkError;
            }
            return false;
        }
    }
    try {
        TdsAdoDBKit Kit;
        if (!Kit.ConnectReadOnly(FileName, Password, ErrorText))
            throw EdsError(ErrorText);
        // DBVerInfo among them.
        CheckTables(Kit);
        ErrorText.clear();
        return true;
    } catch (const EdsError &) {
        Refusal = InvalidBackup;
        Kind = mkError;
        return false;
    }
}

bool TSystemBiz::UpgradeAsOpened(TdsAdoDBKit &Kit, QString &ErrorText)
{
    QString Skipped;
    return TDatabaseBuilder::UpgradeTaxpayerDB(Kit, ErrorText, Skipped);
}

bool TSystemBiz::RebuildFrom(const QString &CopyFile, const QString &PartFile, TBusyShown &Shown, QString &Refusal,
                             QString &ErrorText)
{
    const QString Password = Global().PathInfo->GetDBPassword();
    TdsAdoDBKit Kit;
    if (!Kit.ConnectAccess(PartFile, Password, ErrorText, true)
        || !TDatabaseBuilder::FillTaxpayerDB(Kit, Global().Taxpayer->NSRSBH, ErrorText)
        || !Kit.AttachDatabase(CopyFile, Password, u"backup"_s, ErrorText))
        return false;
    Kit.SetProgressTick([&Shown] { Shown.Tick(); });
    const TSchema &Tables = ProgramDB().Tables;
    QString Copying;
    const bool Copied = TdsTransaction::Run(
        Kit,
        [&] {
            int Done = 0;
            for (auto It = Tables.cbegin(); It != Tables.cend(); ++It, ++Done) {
                if (It.key() == VersionTable)
                    continue;
                Copying = It.key();
                const QString Table = TdsDBKit::QuotedName(It.key());
                QStringList Columns;
                for (const QString &Column : It.value())
                    Columns << TdsDBKit::QuotedName(Column);
                const QString List = Columns.join(u", "_s);
                // By name: the backup's order of columns, and any column of its own, count for nothing.
                Kit.ExecBatch(
                    TdsStatementList{
                        {u"DELETE FROM main.%1"_s.arg(Table), {}},
                        {u"INSERT INTO main.%1 (%2) SELECT %2 FROM backup.%1"_s.arg(Table, List), {}},
                    },
                    true);
                Shown.TellPhase(CheckedShare + (1 - CheckedShare) * (Done + 1) / Tables.size());
            }
            return true;
        },
        ErrorText);
    if (!Copied) {
        if (Kit.SchemaRefused())
            Refusal = u"您选择的数据备份文件中“%1”表的数据不符合本系统的要求，无法恢复！"
                      "请选择由本系统备份的文件。"_s.arg(Copying);
        return false;
    }
    Kit.SetProgressTick({});
    Kit.DetachDatabase(u"backup"_s);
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
        if (StoredTaxpayerNumbers(Kit) == QStringList{Global().Taxpayer->NSRSBH})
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
    // The private copy and the database rebuilt from it stand beside the live file at once.
    const qint64 Size = QFileInfo(FileName).size();
    const qint64 Needed = Size * 2;
    const QString DataDir = QFileInfo(DBFile).absolutePath();
    const qint64 Free = TdsIOUtils::FreeSpace(DataDir);
    if (Free >= 0 && Free < Needed) {
        TdsDialogs::ShowMessage(
            RestoreFailed
                + u"磁盘空间不足：备份文件有 %1，恢复时需要约 %2 的可用空间，"
                  "而数据文件夹“%3”所在的磁盘只剩 %4。请清理磁盘后重试。"_s.arg(
                      TdsIOUtils::SizeText(Size), TdsIOUtils::SizeText(Needed), DataDir, TdsIOUtils::SizeText(Free)),
            mkError);
        return false;
    }

    // Closed, so that the live file holds no transaction while it is set aside and replaced.
    Global().DBKit->Close();
    TBusyShown Shown(Busy, ShowBusyAfterMs, u"正在恢复数据"_s);
    QString Refusal;
    TdsMessageKind RefusalKind = mkError;
    QString Kept;
    QString ErrorText;
    bool Changed = false;
    TdsCopyChecks Checks;
    Checks.StepFails = StepFails;
    Checks.CheckCopy = [&](const QString &Copy, QString &Error) {
        return CheckBackupFile(Copy, Shown, Refusal, RefusalKind, Error);
    };
    Checks.MakeReplacement = [&](const QString &Copy, const QString &Part, QString &Error) {
        return RebuildFrom(Copy, Part, Shown, Refusal, Error);
    };
    Checks.Progress = Shown.CopyShare(CopiedShare);
    Checks.KeptTarget = &Kept;
    Checks.SourceChanged = &Changed;
    if (!TdsIOUtils::CopyFileWhole(FileName, DBFile, ErrorText, Checks)) {
        Global().OpenTaxpayerDB(DBFile);
        Shown.Hide();
        if (Changed)
            TdsDialogs::ShowMessage(u"备份文件在恢复过程中被改动，请重新恢复。"_s, mkError);
        else if (!Refusal.isEmpty())
            TdsDialogs::ShowMessage(Refusal, RefusalKind);
        else
            TdsDialogs::ShowMessage(RestoreFailed + ErrorText, mkError);
        return false;
    }
    const bool Works = UsesRestoredFile(ErrorText);
    Shown.Hide();
    if (!Works) {
        Global().DBKit->Close();
        // A journal of the refused file must never be rolled into the old one.
        RemoveJournals(DBFile);
        const bool PutBack = !(StepFails && StepFails(csPutBack)) && TdsIOUtils::PutBackKept(Kept, DBFile);
        Global().OpenTaxpayerDB(DBFile);
        TdsDialogs::ShowMessage(
            PutBack ? RestoreFailed + ErrorText
                    : u"数据恢复失败，恢复的数据无法使用，原有的数据库文件也未能放回。原有的文件保存在“%1”，"
                      "请把它改名为“%2”后重新登录。"_s.arg(Kept, DBFile),
            mkError);
        return false;
    }
    TdsIOUtils::DeleteKept(Kept);
    TdsDialogs::ShowMessage(u"数据恢复成功，单击“确定”系统将重新登录！"_s, mkInformation);
    return true;
}
