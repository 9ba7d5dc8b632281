/*
 * Exercises TSystemBiz's backup and restore of the live taxpayer database end to end, scripting
 * every dialog through the shared Dialogs fixture (FileNames answers the file dialog, Answers the
 * questions, Shown records each box) and reaching into each copy through the StepFails hook, which
 * is called at every copy step and is used here to fail a step, spoil or change a file, slow the
 * copy, or kill a child process at a known point. SystemBizTest makes real backups through the
 * program, derives unfit or hostile variants from them by SQL or by editing sqlite_master, and
 * after each attempt checks that the live file is byte for byte as before and open again with no
 * part files left, or that the restore landed in the program's own schema. SystemBizSmallDisk
 * repeats the same operations with the host folder on a small mounted disk, to cover a full disk
 * and a killed process.
 */
#include "THostFolder.h"
#include "TKilledChild.h"
#include "TSmallDisk.h"
#include "UDatabaseBuilder.h"
#include "USystemBiz.h"
#include "UdsAdoDBKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Whole contents of the file, or an empty array when it cannot be opened, so a missing file
// compares equal to an empty one.
QByteArray Bytes(const QString &FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// The ASSERT macros here only return from this helper: a failure is recorded, but the calling test
// goes on.
void WriteBytes(const QString &FileName, const QByteArray &Data)
{
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(File.write(Data), Data.size());
}

// Fixture over the host folder, with a backups folder beside the taxpayer data that every backup
// and altered copy goes into.
class SystemBizTest : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        // mkpath also succeeds when the folder is already there.
        ASSERT_TRUE(QDir().mkpath(Backups()));
    }

    // The taxpayer database file that the kit should have open; each check compares against it.
    QString Live() const { return GlobalState->PathInfo->GetTaxpayerDBFile(); }
    QString Backups() const { return HostDir() + u"backups/"_s; }

    // The live taxpayer's name, written through the kit, so that a restore can be seen.
    void SetName(const QString &Name) { Exec(*GlobalState->DBKit, u"UPDATE QYXX SET NSRMC = ?"_s, {Name}); }
    // Reads the name through the live kit, so calling it also proves that the kit's connection
    // answers a query, which ExpectLiveReopened relies on.
    QString Name()
    {
        ResultTable Table;
        EXPECT_EQ(GlobalState->DBKit->OpenQuery(Table, u"SELECT NSRMC FROM QYXX"_s, true), 1);
        return Table.Text(0, 0);
    }
    // The kit is connected to the live file again and works.
    void ExpectLiveReopened()
    {
        // The kit must name the live file again, not the backup or any part file that the
        // operation worked on.
        EXPECT_EQ(GlobalState->DBKit->ConnectInfo.Database, Live());
        EXPECT_NE(GlobalState->DBKit->Connection(), nullptr);
        Name();
    }
    // A backup of the live database as it is now, made by the program.
    QString MakeBackup(const QString &FileName)
    {
        // The file dialog is answered with Path and the last box must be the success text; a
        // caller targeting an existing file queues a Yes first, because an overwrite question then
        // comes before it. Shown is cleared so that the caller counts its own boxes from zero.
        const QString Path = Backups() + FileName;
        Dialogs.FileNames = {Path};
        TSystemBiz().Backup();
        EXPECT_EQ(Dialogs.Texts().value(Dialogs.Shown.size() - 1), u"数据备份成功！"_s);
        Dialogs.Shown.clear();
        return Path;
    }
    // A copy of the backup with the statements run on it.
    QString AlteredCopy(const QString &Backup, const QString &Name, const QStringList &Statements)
    {
        // QFile::copy does not overwrite, so each Name must be new within one test or the copy,
        // and the EXPECT, fails.
        const QString Path = Backups() + Name;
        EXPECT_TRUE(QFile::copy(Backup, Path));
        Alter(Path, Statements);
        return Path;
    }
    static void Alter(const QString &Path, const QStringList &Statements)
    {
        // Statements run in order through a kit of its own, opened with the host password, so the
        // altered copy keeps the key of a real backup.
        TdsAdoDBKit Kit;
        QString ErrorText;
        EXPECT_TRUE(Kit.ConnectAccess(Path, THostFolder::Password, ErrorText, true)) << ErrorText.toStdString();
        for (const QString &Statement : Statements)
            Exec(Kit, Statement);
    }
    // A copy of the backup whose Table the engine reads with From in its
    // definition replaced by To, its rows kept as they are, then Statements run
    // on it: a table that no statement makes with those rows.
    QString RewrittenCopy(const QString &Backup, const QString &Name, const QString &Table, const QString &From,
                          const QString &To, const QStringList &Statements = {})
    {
        // The stored CREATE text is edited in place with writable_schema, so the rows stay as they
        // were written while the engine reads the new definition. replace() is plain text: From
        // must match the stored spacing exactly, as in "XG_DATE  TEXT" with two spaces, and none
        // of the three values may hold a single quote, as they are spliced between quotes.
        const QString Path = AlteredCopy(Backup, Name, {});
        {
            TdsAdoDBKit Kit;
            QString ErrorText;
            EXPECT_TRUE(Kit.ConnectAccess(Path, THostFolder::Password, ErrorText, true)) << ErrorText.toStdString();
            const QByteArray Rewrite =
                u"PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, "
                "'%1', '%2') WHERE name = '%3'; PRAGMA writable_schema = OFF;"_s.arg(From, To, Table)
                    .toUtf8();
            // Runs on the engine handle directly; the inner scope ends this kit before Alter opens
            // the same file with its own.
            EXPECT_EQ(sqlite3_exec(Kit.Connection()->Handle(), Rewrite.constData(), nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        Alter(Path, Statements);
        return Path;
    }
    // What the engine holds of a database's tables, indexes, triggers and views.
    static QStringList SchemaOf(TdsAdoDBKit &Kit)
    {
        // One line per schema object, "type name tbl_name sql", in a fixed order, so two lists are
        // equal only when every table, index, trigger and view has the same definition: a trigger
        // kept from a backup or an added CHECK shows as a difference.
        return FirstColumn(Kit,
                           u"SELECT type || ' ' || name || ' ' || tbl_name || ' ' || ifnull(sql, '') "
                           "FROM sqlite_master ORDER BY type, name"_s);
    }
    // The live file has exactly the schema of a database built by the program.
    void ExpectProgramSchema(const char *Case)
    {
        // Built once per host folder with an empty password and number "1", then reused by later
        // cases; opened read-only so the comparison cannot change it.
        const QString Fresh = HostDir() + u"fresh/MORV.db"_s;
        QString ErrorText;
        if (!QFileInfo::exists(Fresh)) {
            ASSERT_TRUE(TDatabaseBuilder::CreateTaxpayerDB(Fresh, QString(), u"1"_s, ErrorText));
        }
        TdsAdoDBKit Kit;
        ASSERT_TRUE(Kit.ConnectReadOnly(Fresh, QString(), ErrorText));
        EXPECT_EQ(SchemaOf(*GlobalState->DBKit), SchemaOf(Kit)) << Case;
    }
    // One case for ExpectRefused. ExpectRestored is called on every case with an empty Message, so
    // those cases must give it; calling an empty std::function throws.
    struct TRefusal
    {
        const char *Name;
        QString File;
        QString Message; // empty: the backup restores
        // What the restored data shows, on the live kit.
        std::function<void(TdsAdoDBKit &Live)> ExpectRestored = {};
    };
    // Each file is refused with its box after the question, the live file stays
    // byte for byte and open, and no file is left in the data folder or beside
    // the backups; or it is restored into the program's own schema and shows
    // the backup's rows.
    void ExpectRefused(std::initializer_list<TRefusal> Cases)
    {
        // Taken once before all cases, so a part file left beside the backups, or a backup
        // removed, by any case fails this comparison.
        const QStringList BackupsBefore = FilesIn(Backups());
        for (const auto &C : Cases) {
            // Each case starts from the same current name and takes its own byte snapshot, since a
            // restoring case before it has replaced the live file.
            SetName(u"现在的名称"_s);
            const QByteArray LiveBefore = Bytes(Live());
            Dialogs.Shown.clear();
            // One Yes for the warning question, and the case's file for the file dialog.
            Dialogs.Answers = {IDYES};
            Dialogs.FileNames = {C.File};
            // Restore reports true only when it restored, which is exactly when the case expects
            // no refusal message.
            EXPECT_EQ(TSystemBiz().Restore(), C.Message.isEmpty()) << C.Name;
            // Exactly two boxes: the warning question and the outcome; an extra box, such as a
            // second error, fails the case.
            ASSERT_EQ(Dialogs.Shown.size(), 2) << C.Name;
            const QString Text = Dialogs.Shown[1].Text;
            // Hidden files are listed too, so any leftover part file in the data folder fails
            // this.
            EXPECT_EQ(FilesIn(GlobalState->PathInfo->GetTaxpayerDir()), QStringList{u"MORV.db"_s}) << C.Name;
            EXPECT_EQ(FilesIn(Backups()), BackupsBefore) << C.Name;
            ExpectLiveReopened();
            // Restored: the success box, the fresh program schema rather than the backup's, the
            // backup's name, and then the case's own check on the data.
            if (C.Message.isEmpty()) {
                EXPECT_EQ(Text, u"数据恢复成功，单击“确定”系统将重新登录！"_s) << C.Name << ": " << Text.toStdString();
                EXPECT_EQ(Dialogs.Shown[1].Kind, mkInformation) << C.Name;
                ExpectProgramSchema(C.Name);
                EXPECT_EQ(Name(), u"备份时的名称"_s) << C.Name;
                C.ExpectRestored(*GlobalState->DBKit);
                continue;
            }
            // Refused: the exact message, and the live file neither rewritten nor given the
            // backup's name.
            EXPECT_EQ(Text, C.Message) << C.Name << ": " << Text.toStdString();
            EXPECT_EQ(Bytes(Live()), LiveBefore) << C.Name;
            EXPECT_EQ(Name(), u"现在的名称"_s) << C.Name;
        }
    }

    // A restore of the backup "b.bak" of the name 备份时的名称 over the live
    // database of 现在的名称, whose rebuilt file is spoilt on its way into
    // place, after every check of it, and the old file's putting back fails
    // when PutBackFails. The live file's bytes before.
    QByteArray RestoreSpoilt(bool PutBackFails)
    {
        // The backup carries the name 备份时的名称 and the live file is then renamed, so which file ends
        // up in place can be read from Name().
        SetName(u"备份时的名称"_s);
        const QString Backup = MakeBackup(u"b.bak"_s);
        SetName(u"现在的名称"_s);
        const QByteArray LiveBefore = Bytes(Live());
        Dialogs.Answers = {IDYES};
        Dialogs.FileNames = {Backup};
        TSystemBiz System;
        // At csReplace every hidden ".*.part" file in the data folder is overwritten with 8192
        // bytes of 'x', so the file that moves into place is no database; the hook reports a
        // failure only at csPutBack, and only when PutBackFails.
        System.StepFails = [this, PutBackFails](TdsCopyStep Step) {
            if (Step == csReplace)
                for (const QString &Part : QDir(GlobalState->PathInfo->GetTaxpayerDir())
                                               .entryList({u".*.part"_s}, QDir::Files | QDir::Hidden))
                    WriteBytes(GlobalState->PathInfo->GetTaxpayerDir() + Part, QByteArray(8192, 'x'));
            return PutBackFails && Step == csPutBack;
        };
        // Restore must report failure whether or not the old file could be put back.
        EXPECT_FALSE(System.Restore());
        return LiveBefore;
    }

    // Hidden ones included: a part file left beside its target starts with a dot.
    QStringList FilesIn(const QString &Dir) const { return QDir(Dir).entryList(QDir::Files | QDir::Hidden); }
};

// The steps that the failing and killing loops walk through, in copy order; csPutBack is not among
// them and is reached only through RestoreSpoilt.
const TdsCopyStep CopySteps[] = {csWrite, csSync, csVerify, csReplace};

// The products' columns but the last, XG_DATE.
const QString ProductColumnsButLast = u"ID, SQRJMC, RJMCJC, ZSBH, QFRQ, RJFL, JDDW, JDRQ, JZJTJZRQ, JCZMZH, JCJGMC, "
                                      "CPZSZH, CPZSBM, ZZQZSZH, ZZQZSBM, DJR_DM, DJ_RQ, XGR_DM"_s;

} // namespace

// The proposal drops the folder and extension of the live file and appends an underscore, fourteen
// digits of the time (year, month, day, hour, minute and second, each field zero-padded) and .bak.
TEST(SystemBiz, ProposedBackupNameIsTheFileTitleAndFourteenDigits)
{
    EXPECT_EQ(TSystemBiz::ProposedBackupName(u"/h/dat/110/MORV.db"_s, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))),
              u"MORV_20260304050607.bak"_s);
}

TEST_F(SystemBizTest, BackupCopiesTheWholeFileAndReopens)
{
    SetName(u"备份时的名称"_s);
    // The .bak suffix is appended, as the next checks on first.bak show; the only filter offered
    // is *.bak.
    Dialogs.FileNames = {Backups() + u"first"_s}; // typed without an extension
    TSystemBiz().Backup();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"数据备份成功！"_s});
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkInformation);
    EXPECT_EQ(Dialogs.FileDialogFilters, QStringList{u"数据备份文件 (*.bak)"_s});
    // The backup is a copy of the whole live file, byte for byte.
    EXPECT_EQ(Bytes(Backups() + u"first.bak"_s), Bytes(Live()));
    EXPECT_EQ(FilesIn(Backups()), QStringList{u"first.bak"_s});
    ExpectLiveReopened();

    Dialogs.Shown.clear();
    TSystemBiz().Backup(); // no file chosen
    // With no file chosen Backup shows nothing at all.
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

TEST_F(SystemBizTest, AnExistingBackupIsReplacedOnlyOnYes)
{
    // A plain text file stands at the target, so its bytes tell whether it was overwritten.
    const QString Path = Backups() + u"old.bak"_s;
    WriteBytes(Path, "older backup");
    SetName(u"新的"_s);
    Dialogs.FileNames = {Path};
    // No: the question is the only box and the old file stays.
    Dialogs.Answers = {IDNO};
    TSystemBiz().Backup();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"备份文件已经存在，是否要将其覆盖？"_s});
    EXPECT_EQ(Bytes(Path), "older backup");

    Dialogs.Shown.clear();
    Dialogs.FileNames = {Path};
    // Yes: the question is the first box, success the second, and the target now holds the live
    // file's bytes.
    Dialogs.Answers = {IDYES};
    TSystemBiz().Backup();
    EXPECT_EQ(Dialogs.Texts().value(1), u"数据备份成功！"_s);
    EXPECT_EQ(Bytes(Path), Bytes(Live()));
}

TEST_F(SystemBizTest, ABackupOntoTheLiveFileIsRefusedWithoutAskingToOverwrite)
{
    // Choosing the live file itself as the target is refused outright; the queued Yes is never
    // used, as the only box is the refusal.
    const QByteArray Before = Bytes(Live());
    Dialogs.FileNames = {Live()};
    Dialogs.Answers = {IDYES};
    TSystemBiz().Backup();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"不能把数据备份到正在使用的数据库文件上，请另选一个文件！"_s});
    EXPECT_EQ(Bytes(Live()), Before);
    ExpectLiveReopened();
}

TEST_F(SystemBizTest, AFailedBackupLeavesTheExistingOneAndNoPartFile)
{
    const QString Path = Backups() + u"kept.bak"_s;
    // For each step failing in turn, the older backup must survive unchanged and no part file may
    // remain beside it.
    for (TdsCopyStep Failing : CopySteps) {
        // Rewritten every round, since a round that wrongly replaced it would otherwise hide the
        // next one.
        WriteBytes(Path, "the backup of yesterday");
        Dialogs.Shown.clear();
        Dialogs.FileNames = {Path};
        Dialogs.Answers = {IDYES};
        TSystemBiz System;
        // Only the one step reports failure; every other step runs normally.
        System.StepFails = [Failing](TdsCopyStep Step) { return Step == Failing; };
        System.Backup();
        ASSERT_EQ(Dialogs.Shown.size(), 2) << Failing;
        EXPECT_TRUE(Dialogs.Shown[1].Text.startsWith(u"数据备份失败"_s)) << Failing;
        EXPECT_EQ(Dialogs.Shown[1].Kind, mkError);
        EXPECT_EQ(Bytes(Path), "the backup of yesterday") << Failing;
        EXPECT_EQ(FilesIn(Backups()), QStringList{u"kept.bak"_s}) << Failing;
        ExpectLiveReopened();
    }
}

TEST_F(SystemBizTest, RestoreReplacesTheDatabaseWithABackupOfTheSameTaxpayer)
{
    // The name is changed after the backup, so reading the backup's name proves the restore.
    SetName(u"备份时的名称"_s);
    const QString Backup = MakeBackup(u"same.bak"_s);
    SetName(u"之后改过的名称"_s);

    Dialogs.Answers = {IDYES};
    Dialogs.FileNames = {Backup};
    EXPECT_TRUE(TSystemBiz().Restore());
    ASSERT_EQ(Dialogs.Shown.size(), 2);
    // The first box is the warning that a restore cannot be undone, asked before any file is
    // chosen.
    EXPECT_EQ(Dialogs.Shown[0].Text,
              u"您正准备恢复备份数据。\r\n\r\n本操作一旦执行，无法撤消。请确认已经进行了有效的备份！\r\n"
              "您确定要继续吗？"_s);
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkWarning);
    EXPECT_EQ(Dialogs.Shown[1].Text, u"数据恢复成功，单击“确定”系统将重新登录！"_s);
    EXPECT_EQ(Dialogs.Shown[1].Kind, mkInformation);
    ExpectLiveReopened();
    EXPECT_EQ(Name(), u"备份时的名称"_s);
    EXPECT_EQ(FilesIn(GlobalState->PathInfo->GetTaxpayerDir()), QStringList{u"MORV.db"_s});
}

TEST_F(SystemBizTest, AnOlderBackupIsBroughtUpToThisVersionBeforeItsColumnsAreChecked)
{
    SetName(u"备份时的名称"_s);
    // The row names XGR_DM, so it can be read back after the restore with the column the upgrade
    // adds still NULL.
    Exec(*GlobalState->DBKit, u"INSERT INTO RJXX (ID, SQRJMC, RJFL, XGR_DM) VALUES (1, '软件甲', '03', 'clerk')"_s);
    const QString Backup = MakeBackup(u"now.bak"_s);
    // As an earlier version wrote it: RJXX without XG_DATE, which a later version's upgrade adds.
    const QString Older = AlteredCopy(Backup, u"older.bak"_s,
                                      {u"CREATE TABLE RJXX_OLD AS SELECT %1 FROM RJXX"_s.arg(ProductColumnsButLast),
                                       u"DROP TABLE RJXX"_s, u"ALTER TABLE RJXX_OLD RENAME TO RJXX"_s});
    SetName(u"之后改过的名称"_s);

    TSystemBiz Biz;
    // UpgradeCopy runs on the copy before its columns are checked; it succeeds when ExecSQL
    // returns zero or more. Without it the older copy would lack XG_DATE and be refused.
    Biz.UpgradeCopy = [](TdsAdoDBKit &Kit, QString &ErrorText) {
        return Kit.ExecSQL(u"ALTER TABLE RJXX ADD COLUMN XG_DATE TEXT"_s, ErrorText) >= 0;
    };
    Dialogs.Answers = {IDYES};
    Dialogs.FileNames = {Older};
    EXPECT_TRUE(Biz.Restore());
    EXPECT_EQ(Dialogs.Texts().value(1), u"数据恢复成功，单击“确定”系统将重新登录！"_s);
    ExpectLiveReopened();
    EXPECT_EQ(Name(), u"备份时的名称"_s);
    // The old row survives with its values and a NULL in the added column: "软件甲/clerk/NULL".
    EXPECT_EQ(FirstColumn(*GlobalState->DBKit,
                          u"SELECT SQRJMC || '/' || XGR_DM || '/' || ifnull(XG_DATE, 'NULL') FROM RJXX"_s),
              QStringList{u"软件甲/clerk/NULL"_s});
    // After upgrade and restore, the live file has the program's schema, not the older copy's.
    ExpectProgramSchema("an older backup");
}

TEST_F(SystemBizTest, RestoreRefusesEveryUnfitFileAndLeavesTheLiveFileAsItWas)
{
    const QString Backup = MakeBackup(u"good.bak"_s);
    const QString Other = Backups() + u"other.bak"_s;
    QString ErrorText;
    // Same password, another taxpayer number ("999").
    ASSERT_TRUE(TDatabaseBuilder::CreateTaxpayerDB(Other, THostFolder::Password, u"999"_s, ErrorText));
    const QString OtherKey = Backups() + u"key.bak"_s;
    // Right number, wrong key: the file cannot be read, so it is invalid rather than another
    // taxpayer's.
    ASSERT_TRUE(TDatabaseBuilder::CreateTaxpayerDB(OtherKey, u"another-key"_s, THostFolder::NSRSBH, ErrorText));
    const QString NoVersion = AlteredCopy(Backup, u"nover.bak"_s, {u"DROP TABLE DBVerInfo"_s});
    // With QYXX empty the number read is empty, which is refused as another taxpayer.
    const QString NoTaxpayer = AlteredCopy(Backup, u"noqyxx.bak"_s, {u"DELETE FROM QYXX"_s});
    // The number is compared exactly, so a difference only in letter case is still another
    // taxpayer.
    const QString Upper = AlteredCopy(Backup, u"case.bak"_s, {u"UPDATE QYXX SET NSRSBH = '110a'"_s});
    const QString Text = Backups() + u"notes.bak"_s;
    // 400 repetitions of a text line: a file of some size that is no database.
    WriteBytes(Text, QByteArray("这不是数据库。\n").repeated(400));
    const QString Truncated = Backups() + u"cut.bak"_s;
    // The first half of a real backup, cut short.
    WriteBytes(Truncated, Bytes(Backup).left(Bytes(Backup).size() / 2));
    const QString Invalid = u"您选择了无效的数据备份文件！"_s;
    const QString OtherTaxpayer = u"纳税人识别号不一致！"_s;
    SetName(u"现在的名称"_s);
    // The live file itself is caught before it is opened as a backup, with its own message.
    ExpectRefused({
        {"another taxpayer", Other, OtherTaxpayer},
        {"no QYXX row gives an empty number", NoTaxpayer, OtherTaxpayer},
        {"the number differs in letter case", Upper, OtherTaxpayer},
        {"another database password", OtherKey, Invalid},
        {"no DBVerInfo", NoVersion, Invalid},
        {"a text file", Text, Invalid},
        {"a truncated copy", Truncated, Invalid},
        {"a file that is not there", Backups() + u"missing.bak"_s, Invalid},
        {"the live file itself", Live(), u"您选择的是正在使用的数据库文件，请选择一个数据备份文件！"_s},
    });
}

TEST_F(SystemBizTest, AHostileBackupIsRefusedOrRestoredIntoTheProgramsOwnSchema)
{
    SetName(u"备份时的名称"_s);
    TdsAdoDBKit &Kit = *GlobalState->DBKit;
    // Rows in three tables, so what a restore keeps or loses can be read back afterwards.
    Exec(Kit, u"INSERT INTO JZJTSQXX (ID, SKSSQ, TSZL_DM, TSYY) VALUES (1, '2026-01', 1, '理由')"_s);
    Exec(Kit, u"INSERT INTO RJXX (ID, SQRJMC, RJFL) VALUES (1, '软件甲', '03')"_s);
    Exec(Kit, u"INSERT INTO JKSXX_Temp (ID, JZJTSQXX_DM, SZDM, YSKM, SPHM, SE) VALUES (1, 1, 1, '101', 'SP-1', 225)"_s);
    const QString Backup = MakeBackup(u"good.bak"_s);

    // Main file of another taxpayer, its WAL beside it holding this one's
    // number: read through the WAL the pair passes for this taxpayer's backup.
    const QString Wal = Backups() + u"wal.bak"_s;
    {
        // The main file holds another taxpayer's number. With the journal in WAL mode and
        // automatic checkpoints off, the later update to this taxpayer's number stays in the -wal
        // file, and both files are copied while this kit is still open, before anything could fold
        // it in.
        const QString Work = AlteredCopy(Backup, u"work.db"_s, {u"UPDATE QYXX SET NSRSBH = '999'"_s});
        TdsAdoDBKit Kit;
        QString ErrorText;
        ASSERT_TRUE(Kit.ConnectAccess(Work, THostFolder::Password, ErrorText, true)) << ErrorText.toStdString();
        // On the engine itself: the kit begins a transaction, in which the mode cannot change.
        ASSERT_EQ(sqlite3_exec(Kit.Connection()->Handle(), "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        Exec(Kit, u"UPDATE QYXX SET NSRSBH = ?"_s, {THostFolder::NSRSBH});
        ASSERT_TRUE(QFile::copy(Work, Wal));
        ASSERT_TRUE(QFile::copy(Work + u"-wal"_s, Wal + u"-wal"_s));
        // A non-empty -wal copy shows the update was not yet written into the main file.
        ASSERT_GT(QFileInfo(Wal + u"-wal"_s).size(), 0);
        Kit.Close();
        QFile::remove(Work);
    }
    {
        // The pair is what it claims: opened in place, it reads this taxpayer's number.
        const QString Probe = Backups() + u"probe/"_s;
        // Opened as a pair in a folder of its own, the copies read this taxpayer's number; the
        // probe folder is removed again so that it leaves no files beside the backups.
        ASSERT_TRUE(QDir().mkpath(Probe));
        ASSERT_TRUE(QFile::copy(Wal, Probe + u"p.db"_s));
        ASSERT_TRUE(QFile::copy(Wal + u"-wal"_s, Probe + u"p.db-wal"_s));
        TdsAdoDBKit Kit;
        QString ErrorText;
        ASSERT_TRUE(Kit.ConnectAccess(Probe + u"p.db"_s, THostFolder::Password, ErrorText, false));
        EXPECT_EQ(FirstColumn(Kit, u"SELECT NSRSBH FROM QYXX"_s), QStringList{THostFolder::NSRSBH});
        Kit.Close();
        ASSERT_TRUE(QDir(Probe).removeRecursively());
    }

    // The right key and number, but only the two tables that the checks ask for by name.
    const QString TwoTables = Backups() + u"two.bak"_s;
    // An empty file, which the engine takes as a new database; the kit then gives it the host
    // password.
    WriteBytes(TwoTables, QByteArray());
    {
        TdsAdoDBKit Kit;
        QString ErrorText;
        ASSERT_TRUE(Kit.ConnectAccess(TwoTables, THostFolder::Password, ErrorText, true)) << ErrorText.toStdString();
        // Only the two tables that the checks name: the version and one taxpayer row, with an
        // empty name.
        Exec(Kit, u"CREATE TABLE DBVerInfo (VERSION INTEGER NOT NULL)"_s);
        Exec(Kit, u"INSERT INTO DBVerInfo VALUES (1)"_s);
        Exec(Kit, u"CREATE TABLE QYXX (NSRSBH TEXT, NSRMC TEXT)"_s);
        Exec(Kit, u"INSERT INTO QYXX VALUES (?, '')"_s, {THostFolder::NSRSBH});
    }
    const QString NoProducts = AlteredCopy(Backup, u"norjxx.bak"_s, {u"DROP TABLE RJXX"_s});
    // XMSE stays as a table but keeps only its ID.
    const QString NoColumn = AlteredCopy(
        Backup, u"nocolumn.bak"_s, {u"DROP TABLE XMSE"_s, u"CREATE TABLE XMSE (ID INTEGER NOT NULL PRIMARY KEY)"_s});
    // DBVerInfo answers the query with version 1, but as a view, not a table.
    const QString AView = AlteredCopy(Backup, u"view.bak"_s,
                                      {u"DROP TABLE DBVerInfo"_s, u"CREATE VIEW DBVerInfo AS SELECT 1 AS VERSION"_s});
    // Intact, of this taxpayer and version, but this version's upgrade cannot bring it up to date.
    const QString Unopenable = AlteredCopy(
        Backup, u"unopenable.bak"_s, {u"DROP INDEX RJXX_SQRJMC_NOCASE"_s, u"CREATE TABLE RJXX_SQRJMC_NOCASE (X)"_s});

    // The trigger would wipe the applications on the program's next product insert, if it came
    // along into the restored file.
    const QString Trigger = AlteredCopy(
        Backup, u"trigger.bak"_s, {u"CREATE TRIGGER Wipe AFTER INSERT ON RJXX BEGIN DELETE FROM JZJTSQXX; END"_s});
    // The CHECK is added to the stored definition only, so the backup's row with ID 1 stays though
    // it breaks it, and any product insert with a positive ID would fail.
    const QString Check =
        RewrittenCopy(Backup, u"check.bak"_s, u"RJXX"_s, u"XG_DATE  TEXT"_s, u"XG_DATE TEXT, CHECK (ID < 0)"_s);
    // Its rows hold the column; the program's inserts, which do not name it, fail on it.
    const QString NotNull = RewrittenCopy(
        AlteredCopy(Backup, u"extra.bak"_s,
                    {u"ALTER TABLE RJXX ADD COLUMN EXTRA TEXT NOT NULL DEFAULT 0"_s, u"UPDATE RJXX SET EXTRA = 'x'"_s}),
        u"notnull.bak"_s, u"RJXX"_s, u" DEFAULT 0"_s, QString());
    // Same columns with YSKM and SPHM in each other's places, and the row inserted by name; a
    // restore that copied by position would swap the two values.
    const QString Reordered = AlteredCopy(
        Backup, u"reordered.bak"_s,
        {u"DROP TABLE JKSXX_Temp"_s,
         u"CREATE TABLE JKSXX_Temp (ID INTEGER NOT NULL PRIMARY KEY, JZJTSQXX_DM INTEGER, SZDM INTEGER, SPHM TEXT, "
         "YSKM TEXT, SKSSQ TEXT, SE REAL, DJR_DM TEXT, DJ_RQ TEXT, XGR_DM TEXT, XG_DATE TEXT)"_s,
         u"INSERT INTO JKSXX_Temp (ID, JZJTSQXX_DM, SZDM, YSKM, SPHM, SE) VALUES (1, 1, 1, '101', 'SP-1', 225)"_s});
    // A version above this system's; the message names both, 99 and 1.
    const QString Newer = AlteredCopy(Backup, u"newer.bak"_s, {u"UPDATE DBVerInfo SET VERSION = 99"_s});
    // DBVerInfo is there but holds no row.
    const QString NoVersion = AlteredCopy(Backup, u"noversion.bak"_s, {u"DELETE FROM DBVerInfo"_s});
    const QString TextVersion = AlteredCopy(Backup, u"textversion.bak"_s, {u"UPDATE DBVerInfo SET VERSION = 'v1'"_s});
    // A second QYXX row; the message counts 2.
    const QString TwoTaxpayers =
        AlteredCopy(Backup, u"two-qyxx.bak"_s, {u"INSERT INTO QYXX (NSRSBH, NSRMC) VALUES ('999', '别家')"_s});
    // Every column there, but ID of no type, holding a text.
    const QString TextID =
        AlteredCopy(Backup, u"textid.bak"_s,
                    {u"DROP TABLE RJXX"_s, u"CREATE TABLE RJXX (%1, XG_DATE)"_s.arg(ProductColumnsButLast),
                     u"INSERT INTO RJXX (ID, SQRJMC, RJFL) VALUES ('abc', '软件甲', '03')"_s});
    // NOT NULL is taken off DM_RJFL.FName so that a NULL name can be stored; the program's schema
    // refuses that row, and the message names the table.
    const QString NullName =
        RewrittenCopy(Backup, u"nullname.bak"_s, u"DM_RJFL"_s, u"FName  TEXT    NOT NULL"_s, u"FName TEXT"_s,
                      {u"INSERT INTO DM_RJFL (FCode, FName) VALUES ('98', NULL)"_s});

    // The program's own statements on the restored data work as on its own.
    const auto ProductsAddAndApplicationsStay = [](TdsAdoDBKit &Live) {
        Exec(Live, u"INSERT INTO RJXX (ID, SQRJMC, RJFL) VALUES (2, '软件乙', '03')"_s);
        EXPECT_EQ(FirstColumn(Live, u"SELECT SQRJMC FROM RJXX ORDER BY ID"_s), (QStringList{u"软件甲"_s, u"软件乙"_s}));
        EXPECT_EQ(FirstColumn(Live, u"SELECT TSYY FROM JZJTSQXX"_s), QStringList{u"理由"_s});
    };
    const QString Invalid = u"您选择了无效的数据备份文件！"_s;
    // Restoring cases come first; each one restores the same good data, so the refused cases that
    // follow are compared with a live file that has the backup's rows under the current name.
    ExpectRefused({
        {"a trigger that deletes the applications", Trigger, {}, ProductsAddAndApplicationsStay},
        {"a CHECK that refuses every product", Check, {}, ProductsAddAndApplicationsStay},
        {"an extra NOT NULL column in RJXX", NotNull, {}, ProductsAddAndApplicationsStay},
        {"JKSXX_Temp with YSKM and SPHM swapped",
         Reordered,
         {},
         [](TdsAdoDBKit &Live) {
             EXPECT_EQ(FirstColumn(Live, u"SELECT YSKM || '/' || SPHM || '/' || CAST(SE AS INTEGER) FROM JKSXX_Temp"_s),
                       QStringList{u"101/SP-1/225"_s});
         }},
        {"a newer version", Newer,
         u"您选择的数据备份文件来自较新版本的系统（数据版本 99，本系统的数据版本为 1），请升级本系统后再恢复！"_s},
        {"no version", NoVersion, Invalid},
        {"a version that is no number", TextVersion, Invalid},
        {"a second taxpayer in QYXX", TwoTaxpayers,
         u"您选择的数据备份文件中有 2 条纳税人信息，无法恢复！请选择本纳税人的数据备份文件。"_s},
        {"a row that the program's schema refuses", NullName,
         u"您选择的数据备份文件中“DM_RJFL”表的数据不符合本系统的要求，无法恢复！请选择由本系统备份的文件。"_s},
        {"a text in an integer key", TextID,
         u"您选择的数据备份文件中“RJXX”表的数据不符合本系统的要求，无法恢复！请选择由本系统备份的文件。"_s},
        {"a WAL beside the backup holding this taxpayer over another's file", Wal, u"纳税人识别号不一致！"_s},
        {"only DBVerInfo and QYXX", TwoTables, Invalid},
        {"no RJXX", NoProducts, Invalid},
        {"a table without the columns the program reads", NoColumn, Invalid},
        {"a view in place of a table", AView, Invalid},
        {"a table where the upgrade makes an index", Unopenable, Invalid},
    });

    // The good backup still restores after all of them.
    ExpectRefused({{"the good backup", Backup, {}, [](TdsAdoDBKit &Live) {
                        // The good backup, restored last, still shows its JKSXX_Temp row; no
                        // earlier case has spoilt it.
                        EXPECT_EQ(FirstColumn(Live, u"SELECT YSKM || '/' || SPHM FROM JKSXX_Temp"_s),
                                  QStringList{u"101/SP-1"_s});
                    }}});
}

TEST_F(SystemBizTest, ABackupChangedWhileItIsRestoredIsRefused)
{
    // Past one copy chunk (1 MiB), so that the copy has a middle in which the backup changes.
    Exec(*GlobalState->DBKit, u"CREATE TABLE Padding (B BLOB)"_s);
    // Three blobs of 500000 bytes make the file about 1.5 MB, past the 1 MiB chunk.
    for (int I = 0; I < 3; ++I)
        Exec(*GlobalState->DBKit, u"INSERT INTO Padding VALUES (randomblob(500000))"_s);
    SetName(u"另一次备份的名称"_s);
    // Two backups of the same size that differ in the name, so a file changed from one to the
    // other keeps its size.
    const QByteArray Other = Bytes(MakeBackup(u"other.bak"_s));
    SetName(u"备份时的名称"_s);
    const QByteArray Original = Bytes(MakeBackup(u"original.bak"_s));
    ASSERT_EQ(Other.size(), Original.size());
    ASSERT_GT(Original.size(), 1024 * 1024);
    const QString Changing = Backups() + u"changing.bak"_s;
    const struct
    {
        const char *Name;
        std::function<void()> Change;
    } Cases[] = {
        {"overwritten from the back by another backup, its time put back",
         [&] {
             // The bytes after the first chunk are replaced by Other's and the modification time
             // is set back, so size and time are both unchanged and only the content differs.
             QFile File(Changing);
             const QDateTime Time = QFileInfo(Changing).lastModified();
             ASSERT_TRUE(File.open(QIODevice::ReadWrite));
             // For a 1.5 MiB file Tail is 0.5 MiB, exactly the bytes from offset 1 MiB to the end.
             const qint64 Tail = Original.size() - 1024 * 1024;
             ASSERT_TRUE(File.seek(1024 * 1024));
             ASSERT_EQ(File.write(Other.right(Tail)), Tail);
             ASSERT_TRUE(File.setFileTime(Time, QFileDevice::FileModificationTime));
         }},
        {"replaced by another backup under its name",
         [&] {
             // A new file under the same name, swapped in by rename.
             WriteBytes(Changing + u".new"_s, Other);
             ASSERT_TRUE(QFile::remove(Changing));
             ASSERT_TRUE(QFile::rename(Changing + u".new"_s, Changing));
         }},
        {"grown",
         [&] {
             // Appends 4096 zero bytes, so the size no longer matches.
             QFile File(Changing);
             ASSERT_TRUE(File.open(QIODevice::Append));
             ASSERT_EQ(File.write(QByteArray(4096, '\0')), 4096);
         }},
    };
    SetName(u"现在的名称"_s);
    const QByteArray LiveBefore = Bytes(Live());
    for (const auto &C : Cases) {
        // Each case starts from the original bytes under the same name.
        WriteBytes(Changing, Original);
        Dialogs.Shown.clear();
        Dialogs.Answers = {IDYES};
        Dialogs.FileNames = {Changing};
        TSystemBiz System;
        int Written = 0;
        // The change happens at the first write only; the copy then goes on, and Written above 1
        // proves a later chunk was written after the change.
        System.StepFails = [&](TdsCopyStep Step) {
            if (Step == csWrite && ++Written == 1)
                C.Change();
            return false;
        };
        EXPECT_FALSE(System.Restore()) << C.Name;
        EXPECT_GT(Written, 1) << C.Name;
        // Every kind of change, the time-preserving one included, gives the same message, and the
        // live file is left as it was.
        EXPECT_EQ(Dialogs.Texts().value(1), u"备份文件在恢复过程中被改动，请重新恢复。"_s) << C.Name;
        EXPECT_EQ(Bytes(Live()), LiveBefore) << C.Name;
        EXPECT_EQ(FilesIn(GlobalState->PathInfo->GetTaxpayerDir()), QStringList{u"MORV.db"_s}) << C.Name;
        ExpectLiveReopened();
        EXPECT_EQ(Name(), u"现在的名称"_s) << C.Name;
    }
    // Left alone, the same file restores.
    WriteBytes(Changing, Original);
    Dialogs.Answers = {IDYES};
    Dialogs.FileNames = {Changing};
    EXPECT_TRUE(TSystemBiz().Restore());
    EXPECT_EQ(Name(), u"备份时的名称"_s);
}

TEST_F(SystemBizTest, ALongCopyShowsItsProgressAndIsGoneBeforeTheBox)
{
    // What the busy window is told, and whether it shows when a box comes.
    struct TRecordedBusy : TBusyProgress
    {
        QStringList Texts;
        QList<int> Percents;
        bool Showing = false;
        void ShowProgress(const QString &Text) override
        {
            Texts << Text;
            Showing = true;
        }
        void SetProgress(int Percent) override { Percents << Percent; }
        void HideBusy() override { Showing = false; }
    };
    // About 1.5 MB of padding makes a copy of several chunks, and so several progress percents.
    Exec(*GlobalState->DBKit, u"CREATE TABLE Padding (B BLOB)"_s);
    for (int I = 0; I < 3; ++I)
        Exec(*GlobalState->DBKit, u"INSERT INTO Padding VALUES (randomblob(500000))"_s);
    const QString Backup = MakeBackup(u"b.bak"_s);
    const struct
    {
        const char *Name;
        std::function<void(TSystemBiz &)> Act;
        QString Text;
    } Cases[] = {
        {"backup", [&](TSystemBiz &System) { System.Backup(); }, u"正在备份数据"_s},
        {"restore", [](TSystemBiz &System) { EXPECT_TRUE(System.Restore()); }, u"正在恢复数据"_s},
    };
    for (const auto &C : Cases) {
        TRecordedBusy Busy;
        // Set by OnShow at each box; starts true so that a box never shown cannot pass the check.
        bool ShowingAtBox = true;
        Dialogs.OnShow = [&](const QString &) { ShowingAtBox = Busy.Showing; };
        Dialogs.Shown.clear();
        // Two Yes answers: b.bak exists, so the backup asks whether to overwrite it, and the
        // restore asks its warning; the second is left unused by the backup case.
        Dialogs.Answers = {IDYES, IDYES};
        Dialogs.FileNames = {Backup};
        TSystemBiz System;
        System.Busy = &Busy;
        // The copy takes more than a moment.
        System.StepFails = [Slow = true](TdsCopyStep) mutable {
            if (std::exchange(Slow, false))
                QThread::msleep(400);
            return false;
        };
        C.Act(System);
        EXPECT_EQ(Busy.Texts, QStringList{C.Text}) << C.Name;
        ASSERT_FALSE(Busy.Percents.isEmpty()) << C.Name;
        // Percents may repeat but never go back, and the last one is 100.
        EXPECT_TRUE(std::is_sorted(Busy.Percents.begin(), Busy.Percents.end())) << C.Name;
        EXPECT_EQ(Busy.Percents.last(), 100) << C.Name;
        // The busy window is hidden before the outcome box, and stays hidden after.
        EXPECT_FALSE(ShowingAtBox) << C.Name;
        EXPECT_FALSE(Busy.Showing) << C.Name;
    }
    Dialogs.OnShow = nullptr;

    // One that ends before its time to show shows nothing; the time is set
    // far beyond this restore, however slowly a loaded machine runs it.
    TRecordedBusy Busy;
    Dialogs.Answers = {IDYES};
    Dialogs.FileNames = {Backup};
    TSystemBiz System;
    System.Busy = &Busy;
    // One hour in milliseconds: a delay this restore cannot reach, so the window never shows.
    System.ShowBusyAfterMs = qint64(3600) * 1000;
    EXPECT_TRUE(System.Restore());
    EXPECT_TRUE(Busy.Texts.isEmpty());
}

TEST_F(SystemBizTest, ABackupTakesAwayOnlyThePartFilesOfThisProgram)
{
    // Only files of the exact shape dot, target name, ".~morv-", six letters or digits, ".part"
    // and an optional "-journal" or "-wal" tail, for this target, are taken away; each file holds
    // its own name, so kept ones can be checked unchanged.
    const struct
    {
        const char *Name;
        bool Kept;
    } Cases[] = {
        {".b1.bak.notes1", true}, // the user's, the shape of a temporary name
        {".b1.bak.XXXXXX", true},
        {".b1.bak.~morv-abc.part", true},       // too short a random part
        {".b1.bak.~morv-abc123.partial", true}, // another tail
        {".b2.bak.~morv-abc123.part", true},    // another target's
        {".b1.bak.~morv-Ab3xY9.part", false},   // left by a killed copy
        {".b1.bak.~morv-Ab3xY9.part-journal", false},
        {".b1.bak.~morv-Zz0000.part-wal", false},
    };
    QStringList Expected{u"b1.bak"_s};
    for (const auto &C : Cases) {
        WriteBytes(Backups() + QString::fromUtf8(C.Name), C.Name);
        if (C.Kept)
            Expected << QString::fromUtf8(C.Name);
    }
    // The backup to b1.bak is what clears the matching part files beside it.
    MakeBackup(u"b1.bak"_s);
    Expected.sort();
    QStringList Present = FilesIn(Backups());
    Present.sort();
    EXPECT_EQ(Present, Expected);
    for (const auto &C : Cases) {
        if (C.Kept) {
            EXPECT_EQ(Bytes(Backups() + QString::fromUtf8(C.Name)), C.Name) << C.Name;
        }
    }
}

TEST_F(SystemBizTest, ALinkAtTheBackupTargetIsReplacedNotWrittenThrough)
{
    // The victim lies outside the backups folder and is reached only through the link.
    const QString Victim = HostDir() + u"victim.txt"_s;
    WriteBytes(Victim, "not a backup");
    const QString Target = Backups() + u"linked.bak"_s;
    ASSERT_TRUE(QFile::link(Victim, Target));
    // The link counts as an existing target, so the overwrite question comes first and needs its
    // Yes.
    Dialogs.Answers = {IDYES}; // it exists: the question comes first
    MakeBackup(u"linked.bak"_s);
    EXPECT_EQ(Bytes(Victim), "not a backup");
    // The target ends as a regular file holding the backup, and the linked file keeps its text.
    EXPECT_FALSE(QFileInfo(Target).isSymLink());
    EXPECT_EQ(Bytes(Target), Bytes(Live()));
}

TEST_F(SystemBizTest, RestoreStopsOnNoOrCancelBeforeAnything)
{
    const QString Backup = MakeBackup(u"b.bak"_s);
    // No to the warning: one box, and the queued file name is never taken.
    Dialogs.Answers = {IDNO};
    Dialogs.FileNames = {Backup};
    EXPECT_FALSE(TSystemBiz().Restore());
    EXPECT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.FileNames.size(), 1); // no file dialog after No

    Dialogs.Shown.clear();
    Dialogs.Answers = {IDYES};
    // Yes, then no file chosen: the warning is the only box and Restore reports false.
    Dialogs.FileNames.clear();
    EXPECT_FALSE(TSystemBiz().Restore());
    EXPECT_EQ(Dialogs.Shown.size(), 1);
}

TEST_F(SystemBizTest, AFailedCopyOrRenameLeavesTheLiveFileByteIdenticalAndOpen)
{
    SetName(u"备份时的名称"_s);
    const QString Backup = MakeBackup(u"b.bak"_s);
    SetName(u"现在的名称"_s);
    const QByteArray LiveBefore = Bytes(Live());
    // Each step failing in turn leaves the live file unchanged, open, and alone in the data
    // folder.
    for (TdsCopyStep Failing : CopySteps) {
        Dialogs.Shown.clear();
        Dialogs.Answers = {IDYES};
        Dialogs.FileNames = {Backup};
        TSystemBiz System;
        System.StepFails = [Failing](TdsCopyStep Step) { return Step == Failing; };
        EXPECT_FALSE(System.Restore()) << Failing;
        ASSERT_EQ(Dialogs.Shown.size(), 2) << Failing;
        // The failure box begins with 数据恢复失败 and is an error.
        EXPECT_TRUE(Dialogs.Shown[1].Text.startsWith(u"数据恢复失败"_s)) << Failing;
        EXPECT_EQ(Dialogs.Shown[1].Kind, mkError);
        EXPECT_EQ(Bytes(Live()), LiveBefore) << Failing;
        EXPECT_EQ(FilesIn(GlobalState->PathInfo->GetTaxpayerDir()), QStringList{u"MORV.db"_s}) << Failing;
        ExpectLiveReopened();
        EXPECT_EQ(Name(), u"现在的名称"_s);
    }
    Dialogs.Answers = {IDYES};
    Dialogs.FileNames = {Backup};
    // The same backup then restores, so no failed round left anything in the way.
    EXPECT_TRUE(TSystemBiz().Restore());
    EXPECT_EQ(Name(), u"备份时的名称"_s);
    EXPECT_EQ(FilesIn(GlobalState->PathInfo->GetTaxpayerDir()), QStringList{u"MORV.db"_s});
}

TEST_F(SystemBizTest, ARestoredFileThatTheProgramCannotOpenGivesWayToTheOldOne)
{
    // The put back succeeds: the spoilt file gives way to the old one, and the box says the
    // current data is unchanged.
    const QByteArray LiveBefore = RestoreSpoilt(false);
    ASSERT_EQ(Dialogs.Shown.size(), 2);
    EXPECT_TRUE(Dialogs.Shown[1].Text.startsWith(u"数据恢复失败，当前数据没有改动。"_s))
        << Dialogs.Shown[1].Text.toStdString();
    EXPECT_EQ(Dialogs.Shown[1].Kind, mkError);
    EXPECT_EQ(Bytes(Live()), LiveBefore);
    EXPECT_EQ(FilesIn(GlobalState->PathInfo->GetTaxpayerDir()), QStringList{u"MORV.db"_s});
    ExpectLiveReopened();
    EXPECT_EQ(Name(), u"现在的名称"_s);
}

TEST_F(SystemBizTest, AnOldFileThatCouldNotGoBackIsKeptUnderTheNameTheBoxGives)
{
    // As the start leaves it.
    ASSERT_TRUE(TdsIOUtils::MakeOwnerOnly(Live()));
    const QByteArray LiveBefore = RestoreSpoilt(true);
    QRegularExpressionMatch Told;
    // The first box whose text matches gives the kept file's path and the name it must be renamed
    // to, which must be the live file's.
    for (const QString &Text : Dialogs.Texts())
        if (!Told.hasMatch())
            Told = QRegularExpression(u"原有的文件保存在“(.+)”，请把它改名为“(.+)”后重新登录。"_s).match(Text);
    ASSERT_TRUE(Told.hasMatch()) << Dialogs.Texts().join(u'\n').toStdString();
    const QString Kept = Told.captured(1);
    EXPECT_EQ(Told.captured(2), Live());
    const QFileInfo KeptInfo(Kept);
    EXPECT_EQ(KeptInfo.absolutePath(), QFileInfo(Live()).absolutePath());
    // The kept file lies in the live file's folder and is hidden, its name starting with a dot.
    EXPECT_TRUE(KeptInfo.fileName().startsWith(u'.')) << Kept.toStdString();
    // Its permissions are read and write for the owner at most, as the live file's were.
    EXPECT_EQ(
        KeptInfo.permissions()
            & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
        QFileDevice::Permissions());
    // It holds the old live file byte for byte.
    EXPECT_EQ(Bytes(Kept), LiveBefore);

    // He tries again: the restore's part files beside the live file leave the kept one be.
    Dialogs.Shown.clear();
    Dialogs.Answers = {IDYES};
    Dialogs.FileNames = {Backups() + u"b.bak"_s};
    EXPECT_TRUE(TSystemBiz().Restore()) << Dialogs.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Name(), u"备份时的名称"_s);
    EXPECT_EQ(Bytes(Kept), LiveBefore);
    // The kept file is the only extra file in the data folder, alongside the restored database.
    EXPECT_EQ(FilesIn(GlobalState->PathInfo->GetTaxpayerDir()), (QStringList{KeptInfo.fileName(), u"MORV.db"_s}));
}

namespace {

// The host folder on a small disk of its own, its taxpayer database grown past
// one copy chunk (1 MiB), so that a copy can fail in its first, a middle or its
// last write.
class SystemBizSmallDisk : public SystemBizTest
{
protected:
    void SetUp() override
    {
        // An 8 MiB tmpfs is mounted before the base SetUp, so the host folder is made on it;
        // without a mount the test is skipped.
        Disk = std::make_unique<TSmallDisk>(8 * 1024 * 1024, Dir.path());
        if (!Disk->IsMounted())
            GTEST_SKIP() << "no tmpfs can be mounted here";
        SystemBizTest::SetUp();
        Exec(*GlobalState->DBKit, u"CREATE TABLE Padding (B BLOB)"_s);
        // About 1.5 MB of padding pushes the database past one 1 MiB chunk.
        for (int I = 0; I < 3; ++I)
            Exec(*GlobalState->DBKit, u"INSERT INTO Padding VALUES (randomblob(500000))"_s);
    }
    void TearDown() override
    {
        // The disk goes only after the base fixture's own teardown has run on it.
        SystemBizTest::TearDown();
        Disk.reset();
    }

    // Free space left on the disk before the copy: none, a page, most of the
    // first chunk, and all but the last page of the file.
    QList<qint64> FreeSpaces() const
    {
        // For a live file of 1.6 MB the last value is 1.6 MB less 4096 bytes: one page short of a
        // full copy.
        const qint64 Size = QFileInfo(Live()).size();
        return {0, 4096, qint64(900) * 1024, Size - 4096};
    }

    // A backup File made of the database under its older name, then the live
    // database renamed; the bytes of both as they are then.
    struct TBefore
    {
        QString Backup;
        QByteArray BackupBytes;
        QByteArray LiveBytes;
    };
    // The backup holds 备份时的名称 and the live file is renamed afterwards, so both files' names and
    // bytes tell them apart.
    TBefore MakeOlderBackup(const QString &File)
    {
        SetName(u"备份时的名称"_s);
        TBefore Before;
        Before.Backup = MakeBackup(File);
        Before.BackupBytes = Bytes(Before.Backup);
        SetName(u"现在的名称"_s);
        Before.LiveBytes = Bytes(Live());
        return Before;
    }
    // Neither file changed, and the database opens again (the restart) under its newer name.
    void ExpectBothAsBefore(const TBefore &Before)
    {
        // Reopening the live file as a restart would shows it still opens and keeps its newer
        // name, even after a kill.
        EXPECT_EQ(Bytes(Before.Backup), Before.BackupBytes);
        EXPECT_EQ(Bytes(Live()), Before.LiveBytes);
        ASSERT_TRUE(GlobalState->OpenTaxpayerDB(Live()));
        EXPECT_EQ(Name(), u"现在的名称"_s);
    }

    // File chosen, Yes the answer, no box shown yet, and Free bytes left on
    // the disk (all of it when Free is -1).
    void Prepare(const QString &File, qint64 Free = -1)
    {
        // Each attempt starts from the disk as Empty leaves it, and then is filled to leave Free
        // bytes when Free is set.
        Disk->Empty();
        if (Free >= 0) {
            ASSERT_TRUE(Disk->LeaveFree(Free)) << Free;
        }
        Dialogs.Shown.clear();
        Dialogs.Answers = {IDYES};
        Dialogs.FileNames = {File};
    }
    // After the question, one error box that begins with Lead and names the full disk.
    void ExpectFullDiskBox(const QString &Lead)
    {
        // Exactly two boxes: the question and one error naming the full disk.
        ASSERT_EQ(Dialogs.Shown.size(), 2);
        EXPECT_EQ(Dialogs.Shown[1].Kind, mkError);
        EXPECT_TRUE(Dialogs.Shown[1].Text.startsWith(Lead)) << Dialogs.Shown[1].Text.toStdString();
        EXPECT_TRUE(Dialogs.Shown[1].Text.contains(u"磁盘空间已满"_s)) << Dialogs.Shown[1].Text.toStdString();
    }

    // Act in a child process killed at Step of the copy; false when it never got there.
    bool KillAt(TdsCopyStep Step, const std::function<void(TSystemBiz &)> &Act)
    {
        // Steps before Step run normally, because the hook returns false for them.
        return TKilledChild::Run([&](const TKilledChild::TReached &Reached) {
            TSystemBiz System;
            System.StepFails = [&](TdsCopyStep At) {
                if (At == Step)
                    Reached();
                return false;
            };
            Act(System);
        });
    }

    std::unique_ptr<TSmallDisk> Disk;
};

} // namespace

TEST_F(SystemBizSmallDisk, ABackupOntoAFullDiskFailsSaysSoAndKeepsTheOlderBackup)
{
    const TBefore Before = MakeOlderBackup(u"kept.bak"_s);
    // Each free size is one attempt: the backup fails with the full-disk box, no part file stays,
    // and both files are unchanged.
    for (const qint64 Free : FreeSpaces()) {
        SCOPED_TRACE(Free);
        Prepare(Before.Backup, Free);
        TSystemBiz().Backup();
        ExpectFullDiskBox(u"数据备份失败"_s);
        EXPECT_EQ(FilesIn(Backups()), QStringList{u"kept.bak"_s});
        ExpectBothAsBefore(Before);
    }
    // With room again the same backup succeeds.
    Disk->Empty();
    Dialogs.Answers = {IDYES};
    MakeBackup(u"kept.bak"_s);
    EXPECT_EQ(Bytes(Before.Backup), Before.LiveBytes);
}

TEST_F(SystemBizSmallDisk, ARestoreWithoutRoomIsRefusedBeforeTheCopyAndNamesBothSizes)
{
    const TBefore Before = MakeOlderBackup(u"b.bak"_s);
    // Room for the copy, but not for the database rebuilt beside it too.
    QList<qint64> Spaces = FreeSpaces();
    // A copy and a rebuild beside it need twice the backup's size; one page less than that is room
    // for the copy only.
    Spaces << Before.BackupBytes.size() * 2 - 4096;
    for (const qint64 Free : Spaces) {
        SCOPED_TRACE(Free);
        Prepare(Before.Backup, Free);
        TSystemBiz System;
        bool Copied = false;
        // The comma expression sets Copied and returns false, so any step reached would show here.
        System.StepFails = [&Copied](TdsCopyStep) { return Copied = true, false; };
        EXPECT_FALSE(System.Restore());
        // The refusal comes before any copy step runs.
        EXPECT_FALSE(Copied);
        ASSERT_EQ(Dialogs.Shown.size(), 2);
        EXPECT_EQ(Dialogs.Shown[1].Kind, mkError);
        // The message names the backup's size, twice that as the space needed, the data folder and
        // the disk's free bytes.
        EXPECT_EQ(Dialogs.Shown[1].Text,
                  u"数据恢复失败，当前数据没有改动。\r\n\r\n磁盘空间不足：备份文件有 %1，恢复时需要约 %2 的可用空间，"
                  "而数据文件夹“%3”所在的磁盘只剩 %4。请清理磁盘后重试。"_s.arg(
                      TdsIOUtils::SizeText(Before.BackupBytes.size()),
                      TdsIOUtils::SizeText(Before.BackupBytes.size() * 2), QFileInfo(Live()).absolutePath(),
                      TdsIOUtils::SizeText(Disk->FreeBytes())));
        EXPECT_EQ(FilesIn(GlobalState->PathInfo->GetTaxpayerDir()), QStringList{u"MORV.db"_s});
        ExpectBothAsBefore(Before);
    }
}

TEST_F(SystemBizSmallDisk, ARestoreOntoADiskThatFillsFailsSaysSoAndKeepsTheLiveDatabase)
{
    const TBefore Before = MakeOlderBackup(u"b.bak"_s);
    // Filled by another program while the backup is copied, or once it is
    // copied, while the database is rebuilt from it.
    for (const TdsCopyStep FillAt : {csWrite, csVerify}) {
        for (const qint64 Free : {qint64(0), qint64(4096)}) {
            SCOPED_TRACE(testing::Message() << FillAt << ' ' << Free);
            Prepare(Before.Backup);
            TSystemBiz System;
            // Filled stays true once LeaveFree succeeds, so the disk is filled only once per
            // attempt.
            System.StepFails = [&, Filled = false](TdsCopyStep Step) mutable {
                if (Step == FillAt && !Filled)
                    Filled = Disk->LeaveFree(Free);
                return false;
            };
            EXPECT_FALSE(System.Restore());
            ExpectFullDiskBox(u"数据恢复失败"_s);
            EXPECT_EQ(FilesIn(GlobalState->PathInfo->GetTaxpayerDir()), QStringList{u"MORV.db"_s});
            ExpectBothAsBefore(Before);
        }
    }
    // With room again the same backup restores.
    Prepare(Before.Backup);
    EXPECT_TRUE(TSystemBiz().Restore());
    EXPECT_EQ(Name(), u"备份时的名称"_s);
}

TEST_F(SystemBizSmallDisk, ASparseBackupLargerThanTheDiskIsRefusedBeforeAnythingIsWritten)
{
    const TBefore Before = MakeOlderBackup(u"b.bak"_s);
    const QString Huge = Backups() + u"huge.bak"_s;
    {
        QFile File(Huge);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        // The file reports 2 GiB but takes almost no room on the disk, so only its reported size
        // can refuse it.
        ASSERT_TRUE(File.resize(qint64(2) * 1024 * 1024 * 1024));
    }
    const qint64 FreeBefore = Disk->FreeBytes();
    ASSERT_LT(FreeBefore, qint64(8) * 1024 * 1024);
    Prepare(Huge);
    EXPECT_FALSE(TSystemBiz().Restore());
    ASSERT_EQ(Dialogs.Shown.size(), 2);
    // 2.0 GB in the file, so 4.0 GB needed: twice the size, as above.
    EXPECT_TRUE(Dialogs.Shown[1].Text.contains(u"备份文件有 2.0 GB，恢复时需要约 4.0 GB 的可用空间"_s))
        << Dialogs.Shown[1].Text.toStdString();
    // Free bytes unchanged show that nothing was written before the refusal.
    EXPECT_EQ(Disk->FreeBytes(), FreeBefore);
    EXPECT_EQ(FilesIn(GlobalState->PathInfo->GetTaxpayerDir()), QStringList{u"MORV.db"_s});
    ExpectBothAsBefore(Before);
}

TEST_F(SystemBizSmallDisk, ABackupKilledAtAnyStepLeavesTheOlderBackupAndTheLiveDatabase)
{
    const TBefore Before = MakeOlderBackup(u"kept.bak"_s);
    for (TdsCopyStep Step : CopySteps) {
        SCOPED_TRACE(Step);
        // Each step must be reached before the child is killed, or the test fails here.
        ASSERT_TRUE(KillAt(Step, [&](TSystemBiz &System) {
            Prepare(Before.Backup);
            System.Backup();
        }));
        ExpectBothAsBefore(Before);
    }
    // The next backup to the same file takes the parts of the killed ones away.
    Dialogs.Answers = {IDYES};
    // The next backup to the same file removes the part files left by the killed ones, leaving
    // only kept.bak.
    MakeBackup(u"kept.bak"_s);
    EXPECT_EQ(FilesIn(Backups()), QStringList{u"kept.bak"_s});
}

TEST_F(SystemBizSmallDisk, ARestoreKilledAtAnyStepLeavesTheLiveDatabaseWhole)
{
    const TBefore Before = MakeOlderBackup(u"b.bak"_s);
    for (TdsCopyStep Step : CopySteps) {
        SCOPED_TRACE(Step);
        // The child is killed at each step of a restore; the live file must still open with its
        // newer name.
        ASSERT_TRUE(KillAt(Step, [&](TSystemBiz &System) {
            Prepare(Before.Backup);
            System.Restore();
        }));
        ExpectBothAsBefore(Before);
    }
    Prepare(Before.Backup);
    // A restore afterwards succeeds and leaves only MORV.db, so part files left by the killed
    // restores are gone too.
    EXPECT_TRUE(TSystemBiz().Restore());
    EXPECT_EQ(Name(), u"备份时的名称"_s);
    EXPECT_EQ(FilesIn(GlobalState->PathInfo->GetTaxpayerDir()), QStringList{u"MORV.db"_s});
}
