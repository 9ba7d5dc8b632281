/*
 * Wraps one sqlite3/SQLCipher file for the kit. Connect checks the file, opens and keys it through
 * OpenDatabase, and hands the handle to a TdsConnection, which notices when the engine ends a
 * caller's own transaction. Every kit statement passes through Prepare, which reuses one cached
 * statement for repeated SQL, refuses text holding several statements and binds values by type.
 * ExecSQL and ExecBatch run inside one savepoint and keep the engine code for WriteRefused and its
 * siblings. EngineErrorText turns engine codes into texts for users, probing the file system when
 * the file cannot be opened.
 */
#include "UdsAdoDBKit.h"

#include "UdsErrors.h"
#include "UdsResultTable.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A shared connection waits this long for another connection's lock, then fails.
constexpr int BusyTimeoutMs = 1000;

// The engine's file for a text about it: the main database of Handle.
QString MainFile(sqlite3 *Handle)
{
    // Null when the handle has no main database; the empty name then makes Quoted leave the file
    // out of the text.
    const char *Name = sqlite3_db_filename(Handle, "main");
    return Name ? QString::fromUtf8(Name) : QString();
}

QString LastError(sqlite3 *Handle)
{
    // The extended code is passed so that EngineErrorText can tell SQLITE_IOERR_NOMEM apart before
    // reducing the code to its low byte.
    return TdsAdoDBKit::EngineErrorText(sqlite3_extended_errcode(Handle), QString::fromUtf8(sqlite3_errmsg(Handle)),
                                        MainFile(Handle));
}

// Runs SQL that takes no values and whose rows are not needed.
bool ExecuteText(sqlite3 *Handle, const char *SQL, QString &ErrorText)
{
    char *Message = nullptr;
    // sqlite3_exec runs each statement of SQL in turn and stops at the first failure; Message is
    // allocated by the engine.
    if (sqlite3_exec(Handle, SQL, nullptr, nullptr, &Message) == SQLITE_OK)
        return true;
    // The message that exec returned is preferred; without one, the handle's current error is
    // used.
    ErrorText = Message
        ? TdsAdoDBKit::EngineErrorText(sqlite3_extended_errcode(Handle), QString::fromUtf8(Message), MainFile(Handle))
        : LastError(Handle);
    // sqlite3_free accepts null, so this runs whether or not exec gave a message.
    sqlite3_free(Message);
    return false;
}

// The kit's own transaction is a savepoint, so that a caller's outer
// transaction holds it and a failure undoes only what this call did.
class TSavepoint
{
public:
    explicit TSavepoint(sqlite3 *Handle) : FHandle(Handle) {}

    // Outside any transaction, SAVEPOINT starts one itself, and RELEASE of that savepoint commits
    // it.
    bool Begin(QString &ErrorText) { return ExecuteText(FHandle, "SAVEPOINT ds_kit", ErrorText); }

    // FailureCode: the engine's code for the failed release, before the rollback resets it.
    bool Commit(QString &ErrorText, int &FailureCode)
    {
        if (ExecuteText(FHandle, "RELEASE ds_kit", ErrorText))
            return true;
        // Only written on failure, so the caller's value stays as it was on success.
        FailureCode = sqlite3_extended_errcode(FHandle);
        Rollback();
        return false;
    }

    // An error that ended the whole transaction leaves no savepoint to undo.
    void Rollback()
    {
        QString Ignored;
        // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE removes it. If
        // ROLLBACK TO fails, the transaction is already gone and there is nothing to release.
        if (ExecuteText(FHandle, "ROLLBACK TO ds_kit", Ignored))
            ExecuteText(FHandle, "RELEASE ds_kit", Ignored);
    }

private:
    sqlite3 *FHandle;
};

// Resets a statement when the scope ends, so that no read stays open on the file.
class TStatementReset
{
public:
    explicit TStatementReset(sqlite3_stmt *Statement) : FStatement(Statement) {}
    // The reset ends the statement's read but keeps it prepared, so Prepare can reuse it.
    ~TStatementReset() { sqlite3_reset(FStatement); }
    TStatementReset(const TStatementReset &) = delete;
    TStatementReset &operator=(const TStatementReset &) = delete;

private:
    sqlite3_stmt *FStatement;
};

// The one statement in Text. Empty statements around it are allowed; a second
// one is refused, so that text built by a caller cannot smuggle in another.
sqlite3_stmt *PrepareSingle(sqlite3 *Handle, const QByteArray &Text, QString &ErrorText)
{
    sqlite3_stmt *Result = nullptr;
    // Rest walks the text; each prepare consumes one statement and moves Rest past it.
    const char *Rest = Text.constData();
    while (*Rest) {
        const char *Start = Rest;
        sqlite3_stmt *Next = nullptr;
        const int Code = sqlite3_prepare_v2(Handle, Start, -1, &Next, &Rest);
        // OK with no statement means only whitespace, a comment or a lone ';' was consumed. If
        // Rest did not move, nothing is left to parse and the loop stops.
        if (Code == SQLITE_OK && !Next) {
            if (Rest == Start)
                break;
            continue;
        }
        // Once a statement is held, anything further that is not empty is refused, and both
        // statements are finalized. Example: "SELECT 1; SELECT 2" is refused, while "SELECT 1; --
        // note" passes.
        if (Result) {
            sqlite3_finalize(Next);
            sqlite3_finalize(Result);
            ErrorText = u"一次只能执行一条SQL语句，请把多条语句分开执行。"_s;
            return nullptr;
        }
        if (Code != SQLITE_OK) {
            ErrorText = LastError(Handle);
            return nullptr;
        }
        Result = Next;
    }
    // Text of only whitespace, comments or semicolons leaves no statement.
    if (!Result)
        ErrorText = u"SQL语句为空。"_s;
    return Result;
}

// Ints, doubles, texts and bytes are read in place: QVariant's conversions
// copy the text and take the slow path for an int.
bool BindValue(sqlite3_stmt *Statement, int Index, const QVariant &Value, QString &ErrorText)
{
    int Code = SQLITE_OK;
    switch (Value.typeId()) {
    // An invalid variant or a null pointer binds SQL NULL.
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        Code = sqlite3_bind_null(Statement, Index);
        break;
    case QMetaType::Int:
        // Widened to 64 bits; the engine keeps all integers in one storage class.
        Code = sqlite3_bind_int64(Statement, Index, *static_cast<const int *>(Value.constData()));
        break;
    case QMetaType::LongLong:
        Code = sqlite3_bind_int64(Statement, Index, *static_cast<const qlonglong *>(Value.constData()));
        break;
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
        // The smaller integral types and bool go through toLongLong; true binds as 1.
        Code = sqlite3_bind_int64(Statement, Index, Value.toLongLong());
        break;
    case QMetaType::Float:
        Code = sqlite3_bind_double(Statement, Index, Value.toDouble());
        break;
    case QMetaType::Double:
        Code = sqlite3_bind_double(Statement, Index, *static_cast<const double *>(Value.constData()));
        break;
    case QMetaType::QString: {
        // constData() is never null, even for a null QString: a null pointer would bind NULL.
        const auto *Text = static_cast<const QString *>(Value.constData());
        // bind_text16 takes a byte count: size() counts UTF-16 units of 2 bytes each, so 5
        // characters give 10. SQLITE_TRANSIENT makes the engine copy the text before this function
        // returns.
        Code = sqlite3_bind_text16(Statement, Index, Text->constData(), int(Text->size() * 2), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const auto *Bytes = static_cast<const QByteArray *>(Value.constData());
        Code = sqlite3_bind_blob(Statement, Index, Bytes->constData(), int(Bytes->size()), SQLITE_TRANSIENT);
        break;
    }
    // Any other type, a date for instance, fails with its type name.
    default:
        ErrorText = u"不支持的参数类型“%1”。"_s.arg(QString::fromLatin1(Value.typeName()));
        return false;
    }
    if (Code == SQLITE_OK)
        return true;
    ErrorText = LastError(sqlite3_db_handle(Statement));
    return false;
}

bool BindParams(sqlite3_stmt *Statement, const TdsParams &Params, QString &ErrorText)
{
    // The count is the highest parameter index, so a ?1 used twice counts once. Values bind to the
    // indexes 1 through Expected.
    const int Expected = sqlite3_bind_parameter_count(Statement);
    if (Expected != Params.size()) {
        ErrorText = u"SQL语句需要%1个参数，实际给出%2个。"_s.arg(Expected).arg(Params.size());
        return false;
    }
    for (int I = 0; I < Expected; ++I)
        if (!BindValue(Statement, I + 1, Params[I], ErrorText))
            return false;
    return true;
}

void AppendColumn(ResultTable &Table, sqlite3_stmt *Statement, int Column)
{
    // The storage class of this row's value picks the append; NULL and anything unlisted become a
    // null.
    switch (sqlite3_column_type(Statement, Column)) {
    case SQLITE_INTEGER:
        Table.AppendInteger(sqlite3_column_int64(Statement, Column));
        break;
    case SQLITE_FLOAT:
        Table.AppendFloat(sqlite3_column_double(Statement, Column));
        break;
    case SQLITE_TEXT: {
        // column_bytes is called after column_text, so the length is that of the UTF-8 form.
        const auto *Text = reinterpret_cast<const char *>(sqlite3_column_text(Statement, Column));
        Table.AppendTextUtf8(QByteArrayView(Text, sqlite3_column_bytes(Statement, Column)));
        break;
    }
    case SQLITE_BLOB: {
        const auto *Bytes = static_cast<const char *>(sqlite3_column_blob(Statement, Column));
        // Copied, because the engine's buffer lives only until the next step or reset.
        Table.AppendBytes(QByteArray(Bytes, sqlite3_column_bytes(Statement, Column)));
        break;
    }
    default:
        Table.AppendNull();
        break;
    }
}

// Opens, keys and checks the file. The probe reads the schema, so a wrong
// password fails here with the engine's text. Exclusive takes the lock at
// once and keeps it until the handle is closed.
sqlite3 *OpenDatabase(const QString &FileName, const QString &Password, TdsOpenMode Mode, QString &ErrorText)
{
    sqlite3 *Handle = nullptr;
    // Neither flag includes SQLITE_OPEN_CREATE, so a missing file fails here instead of being
    // created. NOMUTEX drops the engine's lock on the connection, so two threads must not use the
    // handle at once.
    const int Access = Mode == omReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(FileName.toUtf8().constData(), &Handle, Access | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // Without a handle the engine could not even allocate one.
        ErrorText = Handle ? TdsAdoDBKit::EngineErrorText(sqlite3_extended_errcode(Handle),
                                                          QString::fromUtf8(sqlite3_errmsg(Handle)), FileName)
                           : TdsErrors::OutOfMemoryText();
        // The engine usually hands back a handle even when the open fails. It must still be
        // closed, and closing null does nothing.
        sqlite3_close(Handle);
        return nullptr;
    }
    bool Ok = true;
    if (!Password.isEmpty()) {
        QByteArray Key = Password.toUtf8();
        Ok = sqlite3_key(Handle, Key.constData(), int(Key.size())) == SQLITE_OK;
        // The key bytes are overwritten once they are handed to the engine, so this copy does not
        // stay in memory.
        Key.fill('\0');
        if (!Ok)
            ErrorText = LastError(Handle);
    }
    if (Ok) {
        // Set before the probe, so the first read waits up to BusyTimeoutMs for another
        // connection's lock.
        sqlite3_busy_timeout(Handle, BusyTimeoutMs);
        // The count over sqlite_master is the first real read, where a wrong key fails. Exclusive
        // sets locking_mode first so locks are kept once taken, and BEGIN EXCLUSIVE; COMMIT takes
        // the write lock now. Shared sets a DELETE journal, and read-only changes nothing.
        const char *Setup = Mode == omExclusive ? "PRAGMA locking_mode=EXCLUSIVE; SELECT count(*) FROM sqlite_master; "
                                                  "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; COMMIT;"
            : Mode == omShared                  ? "SELECT count(*) FROM sqlite_master; PRAGMA journal_mode=DELETE;"
                                                : "SELECT count(*) FROM sqlite_master;";
        Ok = ExecuteText(Handle, Setup, ErrorText);
    }
    if (Ok)
        return Handle;
    sqlite3_close(Handle);
    return nullptr;
}

// For the caller's own transaction statements, which report failure by exception.
void RaiseOnFailure(sqlite3 *Handle, const char *SQL)
{
    QString ErrorText;
    if (!ExecuteText(Handle, SQL, ErrorText))
        throw EdsError(ErrorText);
}

// Separates the text for the user from the engine's own text in EngineErrorText.
const QString EngineTextLead = u"\r\n\r\n数据库的错误信息："_s;

// "“name”" for a text about the file, nothing when the engine gave no file.
QString Quoted(const QString &FileName)
{
    return FileName.isEmpty() ? QString() : u"“"_s + FileName + u"”"_s;
}

// The name after Prefix in an engine message such as "no such table: X".
QString NameAfter(const QString &EngineText, const QString &Prefix)
{
    // Example: "no such table: main.t" with the prefix "no such table:" gives "main.t"; a message
    // without the prefix gives an empty text.
    return EngineText.startsWith(Prefix) ? EngineText.mid(Prefix.size()).trimmed() : QString();
}

// A statement that names a table or a column the file lacks: the file is not
// a database of this program, or one of another version.
QString MissingPartText(const QString &EngineText, const QString &FileName)
{
    // Static, so the pattern is compiled once. It must match the whole message, and \S+ keeps
    // names free of spaces: "table t has no column named c" captures t and c.
    static const QRegularExpression NoColumnNamed(u"^table (\\S+) has no column named (\\S+)$"_s);
    QString Told;
    const QRegularExpressionMatch Named = NoColumnNamed.match(EngineText);
    // Checked in order: missing table, then missing column, then a column missing from a named
    // table. Any other SQL error gives an empty text.
    if (const QString Table = NameAfter(EngineText, u"no such table:"_s); !Table.isEmpty())
        Told = u"数据库%1中没有数据表“%2”"_s.arg(Quoted(FileName), Table);
    else if (const QString Column = NameAfter(EngineText, u"no such column:"_s); !Column.isEmpty())
        Told = u"数据库%1中没有字段“%2”"_s.arg(Quoted(FileName), Column);
    else if (Named.hasMatch())
        Told = u"数据库%1的数据表“%2”中没有字段“%3”"_s.arg(Quoted(FileName), Named.captured(1), Named.captured(2));
    else
        return QString();
    return Told + u"：这个文件不是本系统的数据库，或者属于本系统的另一个版本。请选用本系统这一版本的数据库文件。"_s;
}

// Why FileName, or the journal that a write makes beside it, cannot be
// opened, as the system tells it; empty when nothing stands in the way.
QString OpenFailureReason(const QString &FileName)
{
    // No file name means nothing to probe.
    if (FileName.isEmpty())
        return QString();
    // The folder is checked first, so a missing or unreachable folder is blamed instead of the
    // file in it.
    const QString Folder = QFileInfo(FileName).absolutePath();
    const QByteArray FolderPath = QFile::encodeName(Folder);
    const QByteArray FilePath = QFile::encodeName(FileName);
    struct stat Info
    {
    };
    if (::stat(FolderPath.constData(), &Info) != 0)
        return u"文件夹“%1”无法访问：%2"_s.arg(Folder, TdsErrors::SystemErrorText(errno));
    if (::stat(FilePath.constData(), &Info) != 0)
        return u"文件无法访问：%1"_s.arg(TdsErrors::SystemErrorText(errno));
    // AT_EACCESS checks the effective user and group, the ones the process opens files with,
    // instead of the real ones.
    if (::faccessat(AT_FDCWD, FilePath.constData(), R_OK, AT_EACCESS) != 0)
        return u"文件无法读取：%1"_s.arg(TdsErrors::SystemErrorText(errno));
    if (::faccessat(AT_FDCWD, FilePath.constData(), W_OK, AT_EACCESS) != 0)
        return u"文件无法写入：%1"_s.arg(TdsErrors::SystemErrorText(errno));
    // Every write first makes a journal file in the same folder.
    if (::faccessat(AT_FDCWD, FolderPath.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return u"无法在文件夹“%1”中写入：%2"_s.arg(Folder, TdsErrors::SystemErrorText(errno));
    return QString();
}

QString CannotOpenText(const QString &FileName)
{
    const QString Reason = OpenFailureReason(FileName);
    // A reason found goes in the middle, ending with a full stop; without one, that slot stays
    // empty and only the general advice remains.
    return u"无法打开或写入数据库文件%1。%2请确认文件和它所在的文件夹都存在，并且当前用户可以读写它们。"_s.arg(
        Quoted(FileName), Reason.isEmpty() ? QString() : u"原因："_s + Reason + u"。"_s);
}

} // namespace

QString TdsAdoDBKit::EngineErrorText(int ResultCode, const QString &EngineText, const QString &FileName)
{
    QString Told;
    // This code's low byte is SQLITE_IOERR, so it is mapped to NOMEM first; otherwise it would
    // read as a disk error.
    if (ResultCode == SQLITE_IOERR_NOMEM)
        ResultCode = SQLITE_NOMEM;
    // Extended codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT (517) & 0xff
    // gives SQLITE_BUSY (5).
    switch (ResultCode & 0xff) {
    case SQLITE_NOMEM:
        Told = TdsErrors::OutOfMemoryText();
        break;
    case SQLITE_FULL:
        Told = u"磁盘空间已满，数据无法写入数据库%1。请清理磁盘，留出足够的空间后重试。"_s.arg(Quoted(FileName));
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        Told = u"数据库%1正被其他程序使用，请关闭使用它的程序后重试。"_s.arg(Quoted(FileName));
        break;
    case SQLITE_NOTADB:
        Told = u"文件%1不是本系统的数据库，或者数据库密码不正确。"_s.arg(Quoted(FileName));
        break;
    case SQLITE_CORRUPT:
        Told = u"数据库文件%1已经损坏，请用数据备份恢复。"_s.arg(Quoted(FileName));
        break;
    case SQLITE_READONLY:
        Told = u"数据库文件%1是只读的，无法写入。请检查文件及其所在文件夹的权限。"_s.arg(Quoted(FileName));
        break;
    case SQLITE_IOERR:
        Told = u"读写数据库文件%1时出错，请检查磁盘后重试。"_s.arg(Quoted(FileName));
        break;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        Told = CannotOpenText(FileName);
        break;
    // A plain SQL error is rewritten only when it names a missing table or column; a syntax error
    // keeps the engine's text alone.
    case SQLITE_ERROR:
        Told = MissingPartText(EngineText, FileName);
        if (Told.isEmpty())
            return EngineText;
        break;
    default:
        return EngineText;
    }
    // The text for the user, two line breaks and a lead, then the engine's text.
    return Told + EngineTextLead + EngineText;
}

TdsConnection::TdsConnection(sqlite3 *Handle) : FHandle(Handle) {}

TdsConnection::~TdsConnection()
{
    // close_v2 keeps the handle alive until any statement still prepared on it is finalized,
    // instead of failing with SQLITE_BUSY as sqlite3_close does.
    sqlite3_close_v2(FHandle);
}

// IMMEDIATE takes the write lock at once: a deferred transaction that later
// writes could fail on a shared file without waiting.
void TdsConnection::BeginTrans()
{
    QString ErrorText;
    // While an earlier transaction is recorded as lost, a new one cannot begin until RollbackTrans
    // clears it.
    if (!CheckTransaction(ErrorText))
        throw EdsError(ErrorText);
    RaiseOnFailure(FHandle, "BEGIN IMMEDIATE");
    // Set only after BEGIN succeeds, so NoteFailure watches only a transaction that really opened.
    FOuter = true;
}

void TdsConnection::CommitTrans()
{
    QString ErrorText;
    if (!CheckTransaction(ErrorText))
        throw EdsError(ErrorText);
    // If COMMIT throws, FOuter stays set; only RollbackTrans clears it.
    RaiseOnFailure(FHandle, "COMMIT");
    FOuter = false;
}

// An error may already have ended the transaction; then nothing is left to undo.
void TdsConnection::RollbackTrans()
{
    // The state is cleared first, so a ROLLBACK that throws still leaves the connection ready for
    // a new transaction.
    FOuter = false;
    FLostCause.clear();
    if (InTransaction())
        RaiseOnFailure(FHandle, "ROLLBACK");
}

bool TdsConnection::CheckTransaction(QString &ErrorText)
{
    // A caller's transaction found gone here, with no cause recorded yet, is recorded with a
    // general text before the check.
    NoteFailure(u"数据库已经自行中止了当前的事务。"_s);
    if (FLostCause.isEmpty())
        return true;
    ErrorText = u"本次操作已被数据库中止，所做的修改都没有保存。\r\n\r\n"_s + FLostCause;
    return false;
}

void TdsConnection::NoteFailure(const QString &ErrorText)
{
    // Only the first cause is kept, only for a transaction the caller opened, and only once
    // autocommit is back on. Example: BeginTrans, then a kit statement fails on a full disk and
    // the engine rolls back; the disk text is kept, and later kit statements fail with it.
    if (FOuter && FLostCause.isEmpty() && !InTransaction())
        FLostCause = ErrorText;
}

bool TdsConnection::InTransaction() const
{
    // Zero inside any transaction, whether BEGIN or a savepoint opened it.
    return sqlite3_get_autocommit(FHandle) == 0;
}

TdsAdoDBKit::~TdsAdoDBKit()
{
    // When KeepConnection spares the connection, Close leaves the statement prepared; it is
    // finalized here before the connection member is destroyed.
    Close();
    FinalizeStatement();
}

bool TdsAdoDBKit::ConnectAccess(const QString &FileName, const QString &Password, QString &ErrorText, bool Exclusive)
{
    return Connect(FileName, Password, ErrorText, Exclusive ? omExclusive : omShared);
}

bool TdsAdoDBKit::ConnectReadOnly(const QString &FileName, const QString &Password, QString &ErrorText)
{
    return Connect(FileName, Password, ErrorText, omReadOnly);
}

bool TdsAdoDBKit::Connect(const QString &FileName, const QString &Password, QString &ErrorText, TdsOpenMode Mode)
{
    // Cleared so that Close really drops a connection left from before.
    ErrorText.clear();
    KeepConnection = false;
    Close();
    if (!QFileInfo(FileName).isFile()) {
        // A file in a folder that the user may not enter is there, but cannot be reached.
        struct stat Info
        {
        };
        // stat failing with ENOENT or ENOTDIR means the file is missing. Any other failure, such
        // as EACCES on a folder on the path, is reported as cannot-open with the system's reason.
        // A non-regular file such as a folder counts as missing.
        const bool Missing = ::stat(QFile::encodeName(FileName).constData(), &Info) != 0
            ? errno == ENOENT || errno == ENOTDIR
            : !S_ISREG(Info.st_mode);
        ErrorText = Missing
            ? u"数据库“%1”不存在！"_s.arg(FileName)
            : TdsAdoDBKit::EngineErrorText(SQLITE_CANTOPEN, u"unable to open database file"_s, FileName);
        return false;
    }
    if (Mode != omReadOnly)
        QFile::setPermissions(FileName, QFile::permissions(FileName) | QFileDevice::WriteOwner);
    // Indexed by TdsOpenMode: omShared, omExclusive, omReadOnly in that order.
    static const QString ShareModes[] = {u"Share Deny None"_s, u"Share Deny Read|Share Deny Write"_s, u"Read"_s};
    ConnectionString = u"Data Source=%1;Mode=%2"_s.arg(FileName, ShareModes[Mode]);
    sqlite3 *Handle = OpenDatabase(FileName, Password, Mode, ErrorText);
    if (!Handle)
        return false;
    FConnection = std::make_unique<TdsConnection>(Handle);
    ConnectInfo = {QString(), FileName, QString(), Password};
    return true;
}

void TdsAdoDBKit::Close()
{
    TdsDBKit::Close();
    if (FConnection && !KeepConnection) {
        // The cached statement is finalized before its connection is destroyed.
        FinalizeStatement();
        FConnection.reset();
    }
}

void TdsAdoDBKit::FinalizeStatement()
{
    sqlite3_finalize(FStatement);
    // Finalizing null does nothing; the empty SQL makes the next Prepare compile anew.
    FStatement = nullptr;
    FStatementSQL.clear();
}

bool TdsAdoDBKit::WriteRefused() const
{
    // The low byte reduces an extended code, such as a read-only variant, to its primary code.
    switch (FFailureCode & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return true;
    default:
        return false;
    }
}

bool TdsAdoDBKit::SchemaRefused() const
{
    // Every kind of constraint failure (NOT NULL, UNIQUE, CHECK, foreign key) reduces to
    // SQLITE_CONSTRAINT.
    return (FFailureCode & 0xff) == SQLITE_CONSTRAINT || (FFailureCode & 0xff) == SQLITE_MISMATCH;
}

bool TdsAdoDBKit::SchemaUnfit() const
{
    // SQLITE_ERROR is the engine's general code, also given for a missing table or column.
    return (FFailureCode & 0xff) == SQLITE_ERROR;
}

bool TdsAdoDBKit::AttachDatabase(const QString &FileName, const QString &Password, const QString &Alias,
                                 QString &ErrorText)
{
    ErrorText.clear();
    // Reset so that WriteRefused and its siblings describe this call alone.
    FFailureCode = SQLITE_OK;
    if (!CheckConnected(ErrorText))
        return false;
    // The file name, alias and key are bound as values, so quotes or spaces in them need no
    // escaping.
    if (Execute(u"ATTACH DATABASE ? AS ? KEY ?"_s, {FileName, Alias, Password}, ErrorText))
        return true;
    FFailureCode = sqlite3_extended_errcode(FConnection->Handle());
    return false;
}

void TdsAdoDBKit::DetachDatabase(const QString &Alias)
{
    QString ErrorText;
    // Without a connection nothing is attached; a failure is ignored.
    if (FConnection)
        Execute(u"DETACH DATABASE ?"_s, {Alias}, ErrorText);
}

void TdsAdoDBKit::SetProgressTick(std::function<void()> Tick)
{
    // The handler goes onto the current connection only; a connection opened later runs without it
    // until this is called again.
    FProgressTick = std::move(Tick);
    if (!FConnection)
        return;
    // Some thousands of engine steps take about a millisecond.
    constexpr int StepsPerTick = 20000;
    if (FProgressTick)
        sqlite3_progress_handler(
            FConnection->Handle(), StepsPerTick,
            [](void *Kit) {
                // The kit arrives as the context pointer; returning 0 lets the statement go on,
                // while any other value would interrupt it.
                static_cast<TdsAdoDBKit *>(Kit)->FProgressTick();
                return 0;
            },
            this);
    else
        sqlite3_progress_handler(FConnection->Handle(), 0, nullptr, nullptr);
}

QString TdsAdoDBKit::NotConnectedText()
{
    return u"数据库尚未连接，请先连接数据库。"_s;
}

bool TdsAdoDBKit::CheckConnected(QString &ErrorText) const
{
    if (FConnection)
        return true;
    ErrorText = NotConnectedText();
    return false;
}

sqlite3_stmt *TdsAdoDBKit::Prepare(const QString &SQL, const TdsParams &Params, QString &ErrorText)
{
    // A reused statement was reset after its last run; every value is bound anew below.
    if (!FStatement || SQL != FStatementSQL) {
        FinalizeStatement();
        // On failure FStatement stays null and FStatementSQL empty, so the next call prepares
        // again.
        FStatement = PrepareSingle(FConnection->Handle(), SQL.toUtf8(), ErrorText);
        if (!FStatement)
            return nullptr;
        FStatementSQL = SQL;
    }
    // A failed bind returns null but keeps the statement cached; the next call binds every value
    // again.
    return BindParams(FStatement, Params, ErrorText) ? FStatement : nullptr;
}

bool TdsAdoDBKit::Execute(const QString &SQL, const TdsParams &Params, QString &ErrorText)
{
    sqlite3_stmt *Statement = Prepare(SQL, Params, ErrorText);
    if (!Statement)
        return false;
    // Declared only after Prepare succeeds, so the reset runs on every later exit, including a
    // failed step.
    const TStatementReset Reset(Statement);
    int Code;
    // Returned rows are stepped through and dropped, so a statement that yields rows still runs to
    // its end.
    while ((Code = sqlite3_step(Statement)) == SQLITE_ROW) {
    }
    if (Code == SQLITE_DONE)
        return true;
    ErrorText = LastError(FConnection->Handle());
    return false;
}

bool TdsAdoDBKit::ReadQuery(const QString &SQL, const TdsParams &Params, ResultTable &Table, QString &ErrorText)
{
    sqlite3_stmt *Statement = Prepare(SQL, Params, ErrorText);
    if (!Statement)
        return false;
    const TStatementReset Reset(Statement);
    const int Columns = sqlite3_column_count(Statement);
    // No columns rejects statements that return no rows, such as INSERT or CREATE.
    // sqlite3_stmt_readonly rejects writes that still return columns, such as INSERT ...
    // RETURNING.
    if (Columns == 0 || !sqlite3_stmt_readonly(Statement)) {
        ErrorText = u"查询只能执行不修改数据的SELECT语句。"_s;
        return false;
    }
    QStringList Names;
    Names.reserve(Columns);
    for (int C = 0; C < Columns; ++C)
        Names << QString::fromUtf8(sqlite3_column_name(Statement, C));
    // The fields are set before any row, so the values appended below fall into these columns in
    // order.
    Table.SetFields(Names);
    // A failed step comes between rows, so the table holds whole rows only.
    int Code;
    while ((Code = sqlite3_step(Statement)) == SQLITE_ROW)
        for (int C = 0; C < Columns; ++C)
            AppendColumn(Table, Statement, C);
    if (Code == SQLITE_DONE)
        return true;
    ErrorText = LastError(FConnection->Handle());
    return false;
}

int TdsAdoDBKit::OpenQuery(ResultTable &DataSet, const QString &SQL, const TdsParams &Params, bool RaiseError)
{
    QString ErrorText;
    ResultTable Result;
    // The connection is checked before its transaction, and a query is refused once the caller's
    // transaction is lost.
    if (!CheckConnected(ErrorText) || !FConnection->CheckTransaction(ErrorText)
        || !ReadQuery(SQL, Params, Result, ErrorText)) {
        // FConnection is null when CheckConnected failed.
        if (FConnection)
            FConnection->NoteFailure(ErrorText);
        ReportFailure(ErrorText, RaiseError, mkError);
        return -1;
    }
    // Moved only on success, so a failed query leaves the caller's table as it was.
    DataSet = std::move(Result);
    return DataSet.RecordCount();
}

int TdsAdoDBKit::ExecSQL(const QString &SQL, const TdsParams &Params, QString &ErrorText)
{
    qsizetype FailedIndex = -1;
    // A single statement takes the same savepoint path as a batch; its failing index is dropped.
    return ExecAtomically(TdsStatementList{{SQL, Params}}, ErrorText, FailedIndex);
}

int TdsAdoDBKit::ExecBatch(const TdsStatementList &SQLList, QString &ErrorText)
{
    qsizetype FailedIndex = -1;
    const int Result = ExecAtomically(SQLList, ErrorText, FailedIndex);
    if (Result < 0)
        // A failed commit after every statement ran blames none of them.
        FailedSQL = FailedIndex < 0 ? QString() : SQLList[FailedIndex].SQL;
    return Result;
}

int TdsAdoDBKit::ExecAtomically(const TdsStatementList &SQLList, QString &ErrorText, qsizetype &FailedIndex)
{
    ErrorText.clear();
    FailedIndex = -1;
    FFailureCode = SQLITE_OK;
    if (!CheckConnected(ErrorText))
        return -1;
    TdsConnection &Connection = *FConnection;
    // Refused before the savepoint once the caller's transaction is lost, so nothing runs outside
    // it.
    if (!Connection.CheckTransaction(ErrorText))
        return -1;
    sqlite3 *Handle = Connection.Handle();
    // Inside a caller's transaction the savepoint nests; outside one, it starts a transaction that
    // the release commits.
    TSavepoint Savepoint(Handle);
    if (!Savepoint.Begin(ErrorText)) {
        FFailureCode = sqlite3_extended_errcode(Handle);
        return -1;
    }
    // total_changes counts the rows changed on the handle since it opened, so the difference
    // covers only this batch. Example: 40 before, two UPDATEs of 3 rows each, 46 after, result 6.
    const int Before = sqlite3_total_changes(Handle);
    for (qsizetype I = 0; I < SQLList.size(); ++I)
        if (!Execute(SQLList[I].SQL, SQLList[I].Params, ErrorText)) {
            // Read before Rollback, whose own statements replace the handle's error code.
            FFailureCode = sqlite3_extended_errcode(Handle);
            // Noted before the rollback: if the failure ended the caller's transaction, ROLLBACK
            // TO fails and nothing more happens.
            Connection.NoteFailure(ErrorText);
            Savepoint.Rollback();
            FailedIndex = I;
            return -1;
        }
    const int Changes = sqlite3_total_changes(Handle) - Before;
    // Commit writes FFailureCode only on failure; on success it keeps the SQLITE_OK set at the
    // start.
    if (Savepoint.Commit(ErrorText, FFailureCode))
        return Changes;
    Connection.NoteFailure(ErrorText);
    return -1;
}
