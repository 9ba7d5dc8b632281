/*
 * Implements TdsDBKit over ODBC. ConnectByString allocates an environment and a connection handle
 * and connects without a prompt, OpenQuery copies every row of a result into a TResultTable as
 * text, and ExecDirect runs a statement and drains all of its result sets. The two handles and
 * FConnected are shared state that Close releases, and ConnectByString calls Close first, so a kit
 * can be reconnected. Password values taken from the connection string are replaced by asterisks
 * in every diagnostic text.
 */
#include "UdsAdoDBKit.h"

#include "UdsStrUtils.h"

#include <sqlext.h>

namespace Vqk {

namespace {

constexpr const char *ConnectFailed = "打开数据库失败！\r\n\r\n";

// Frees a statement on every path.
class TStatement
{
public:
    // A failed allocation leaves a null handle, which the destructor skips.
    explicit TStatement(SQLHDBC Connection) { SQLAllocHandle(SQL_HANDLE_STMT, Connection, &FHandle); }
    ~TStatement()
    {
        if (FHandle != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, FHandle);
    }
    TStatement(const TStatement &) = delete;
    TStatement &operator=(const TStatement &) = delete;

    SQLHSTMT Get() const { return FHandle; }

private:
    SQLHSTMT FHandle = SQL_NULL_HSTMT;
};

bool Succeeded(SQLRETURN Result)
{
    return Result == SQL_SUCCESS || Result == SQL_SUCCESS_WITH_INFO;
}

SQLCHAR *Text(const std::string &Value)
{
    return reinterpret_cast<SQLCHAR *>(const_cast<char *>(Value.c_str()));
}

// Values of PWD=, Password= and the like, braced values included.
std::vector<std::string> PasswordValues(std::string_view ConnectionString)
{
    std::vector<std::string> Values;
    size_t Position = 0;
    // Walks key=value pairs separated by ';'. For "UID=sa;PWD={a}}b};" the pwd value comes out as
    // a}b, because a doubled '}' inside braces stands for a single one.
    while (Position < ConnectionString.size()) {
        const size_t Equals = ConnectionString.find('=', Position);
        if (Equals == std::string_view::npos)
            break;
        const std::string Key =
            TdsStrUtils::LowerCase(TdsStrUtils::Trim(ConnectionString.substr(Position, Equals - Position)));
        std::string Value;
        size_t Next = Equals + 1;
        while (Next < ConnectionString.size() && ConnectionString[Next] == ' ')
            ++Next;
        if (Next < ConnectionString.size() && ConnectionString[Next] == '{') {
            for (++Next; Next < ConnectionString.size(); ++Next) {
                if (ConnectionString[Next] == '}') {
                    if (Next + 1 < ConnectionString.size() && ConnectionString[Next + 1] == '}') {
                        Value += '}';
                        ++Next;
                        continue;
                    }
                    ++Next;
                    break;
                }
                Value += ConnectionString[Next];
            }
            // Whatever follows the closing brace, up to the next ';', is skipped.
            Next = ConnectionString.find(';', Next);
        } else {
            const size_t End = ConnectionString.find(';', Next);
            Value = TdsStrUtils::Trim(ConnectionString.substr(Next, End == std::string_view::npos ? End : End - Next));
            Next = End;
        }
        // Any key that contains "password" counts, along with pwd itself; empty values are not
        // collected.
        if ((Key == "pwd" || Key.find("password") != std::string::npos) && !Value.empty())
            Values.push_back(std::move(Value));
        Position = Next == std::string_view::npos ? ConnectionString.size() : Next + 1;
    }
    return Values;
}

std::string Redacted(std::string Text, const std::vector<std::string> &Secrets)
{
    for (const std::string &Secret : Secrets)
        for (size_t At = Text.find(Secret); At != std::string::npos; At = Text.find(Secret, At + 6))
            Text.replace(At, Secret.size(), "******");
    return Text;
}

// Reads one column of the current row in pieces, whatever its length.
bool ReadColumnText(SQLHSTMT Statement, SQLUSMALLINT Column, std::string &Value)
{
    Value.clear();
    char Buffer[4096];
    for (;;) {
        SQLLEN Indicator = 0;
        // With SQL_C_CHAR the driver ends each piece with a terminator, so a full buffer holds
        // sizeof Buffer - 1 bytes of data, and SQL_SUCCESS_WITH_INFO means part of the column
        // remains for the next call.
        const SQLRETURN Result = SQLGetData(Statement, Column, SQL_C_CHAR, Buffer, sizeof Buffer, &Indicator);
        if (Result == SQL_NO_DATA || (Succeeded(Result) && Indicator == SQL_NULL_DATA))
            return true;
        if (!Succeeded(Result))
            return false;
        // For example, a 5000-byte column first yields 4095 bytes (indicator 5000 or
        // SQL_NO_TOTAL), then the remaining 905 bytes with SQL_SUCCESS.
        const bool Truncated = Indicator == SQL_NO_TOTAL || Indicator >= SQLLEN(sizeof Buffer);
        Value.append(Buffer, Truncated ? sizeof Buffer - 1 : size_t(Indicator));
        if (Result == SQL_SUCCESS)
            return true;
    }
}

// Reads past the rows of the current result set; an error met on the way is returned.
SQLRETURN SkipRows(SQLHSTMT Statement)
{
    SQLSMALLINT ColumnCount = 0;
    // A statement that returns no result set has zero columns, so there is nothing to fetch.
    SQLNumResultCols(Statement, &ColumnCount);
    SQLRETURN Result = SQL_SUCCESS;
    while (ColumnCount > 0 && Succeeded(Result = SQLFetch(Statement))) {
    }
    // Reaching the end of the rows counts as success; any other fetch failure is handed back so
    // the caller can read its diagnostics.
    return Result == SQL_NO_DATA ? SQL_SUCCESS : Result;
}

} // namespace

TdsAdoDBKit::~TdsAdoDBKit()
{
    Close();
}

void TdsAdoDBKit::Close()
{
    // The connection is disconnected only after a successful connect, and it is freed before the
    // environment it was allocated from.
    if (FConnection != SQL_NULL_HDBC) {
        if (FConnected)
            SQLDisconnect(FConnection);
        SQLFreeHandle(SQL_HANDLE_DBC, FConnection);
    }
    if (FEnvironment != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, FEnvironment);
    // The handles are reset so that a second Close, including the destructor's, does nothing.
    FConnection = SQL_NULL_HDBC;
    FEnvironment = SQL_NULL_HENV;
    FConnected = false;
}

std::string TdsAdoDBKit::Diagnostics(SQLSMALLINT HandleType, SQLHANDLE Handle) const
{
    std::string Messages;
    for (SQLSMALLINT Record = 1;; ++Record) {
        SQLCHAR State[6];
        SQLINTEGER Native = 0;
        SQLSMALLINT Length = 0;
        // Records are numbered from 1, and the loop ends at the first record SQLGetDiagRec no
        // longer returns.
        std::string Message(1024, '\0');
        SQLRETURN Result = SQLGetDiagRec(HandleType, Handle, Record, State, &Native, Text(Message),
                                         SQLSMALLINT(Message.size()), &Length);
        // SQL_SUCCESS_WITH_INFO with Length at least the buffer size means the message was cut
        // short; Length gives the full size, so a second call with Length + 1 bytes reads the
        // whole message.
        if (Result == SQL_SUCCESS_WITH_INFO && Length >= SQLSMALLINT(Message.size())) {
            Message.assign(size_t(Length) + 1, '\0');
            Result = SQLGetDiagRec(HandleType, Handle, Record, State, &Native, Text(Message),
                                   SQLSMALLINT(Message.size()), &Length);
        }
        if (!Succeeded(Result))
            break;
        // Length excludes the terminator, and clamping it to the buffer keeps a message that is
        // still truncated within the string.
        Message.resize(std::min<size_t>(size_t(std::max<SQLSMALLINT>(Length, 0)), Message.size()));
        Messages += (Messages.empty() ? "" : "\r\n") + Message;
    }
    return Redacted(Messages, FSecrets);
}

bool TdsAdoDBKit::ConnectByString(const std::string &ConnectionString, std::string &ErrorText)
{
    Close();
    ErrorText.clear();
    // Secrets are parsed before connecting, so the diagnostics of a failed connect are already
    // redacted.
    FSecrets = PasswordValues(ConnectionString);
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnvironment))) {
        FEnvironment = SQL_NULL_HENV;
        ErrorText = ConnectFailed;
        return false;
    }
    // ODBC needs the version attribute set before a connection handle is allocated from the
    // environment.
    SQLSetEnvAttr(FEnvironment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, FEnvironment, &FConnection))) {
        FConnection = SQL_NULL_HDBC;
        ErrorText = ConnectFailed + Diagnostics(SQL_HANDLE_ENV, FEnvironment);
        return false;
    }
    const SQLRETURN Result = SQLDriverConnect(FConnection, nullptr, Text(ConnectionString), SQL_NTS, nullptr, 0,
                                              nullptr, SQL_DRIVER_NOPROMPT);
    if (!Succeeded(Result)) {
        // The handles stay allocated with FConnected false, and the next Close or ConnectByString
        // frees them.
        ErrorText = ConnectFailed + Diagnostics(SQL_HANDLE_DBC, FConnection);
        return false;
    }
    FConnected = true;
    return true;
}

TResultTable TdsAdoDBKit::OpenQuery(const std::string &SQL)
{
    if (!FConnected)
        throw EdsDBError("数据库未连接！");
    TStatement Statement(FConnection);
    const SQLHSTMT Handle = Statement.Get();
    if (!Succeeded(SQLExecDirect(Handle, Text(SQL), SQL_NTS)))
        throw EdsDBError(Diagnostics(SQL_HANDLE_STMT, Handle));
    TResultTable Table;
    SQLSMALLINT ColumnCount = 0;
    SQLNumResultCols(Handle, &ColumnCount);
    for (SQLUSMALLINT Column = 1; Column <= ColumnCount; ++Column) {
        SQLCHAR Name[256] = {};
        SQLSMALLINT NameLength = 0, Type = 0, Digits = 0, Nullable = 0;
        SQLULEN Size = 0;
        SQLDescribeCol(Handle, Column, Name, sizeof Name, &NameLength, &Type, &Size, &Digits, &Nullable);
        Table.Columns.emplace_back(reinterpret_cast<char *>(Name));
    }
    for (;;) {
        // A statement without a result set gives an empty table instead of a fetch error.
        const SQLRETURN Fetched = ColumnCount > 0 ? SQLFetch(Handle) : SQL_NO_DATA;
        if (Fetched == SQL_NO_DATA)
            break;
        if (!Succeeded(Fetched))
            throw EdsDBError(Diagnostics(SQL_HANDLE_STMT, Handle));
        std::vector<std::string> Row(static_cast<size_t>(ColumnCount));
        for (SQLUSMALLINT Column = 1; Column <= ColumnCount; ++Column)
            if (!ReadColumnText(Handle, Column, Row[Column - 1]))
                throw EdsDBError(Diagnostics(SQL_HANDLE_STMT, Handle));
        Table.Rows.push_back(std::move(Row));
    }
    return Table;
}

bool TdsAdoDBKit::ExecDirect(const std::string &SQL, std::string &ErrorText)
{
    ErrorText.clear();
    if (!FConnected) {
        ErrorText = "数据库未连接！";
        return false;
    }
    // The kit opens no transaction of its own: the connection stays in autocommit.
    SQLSetConnectAttr(FConnection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    TStatement Statement(FConnection);
    const SQLHSTMT Handle = Statement.Get();
    // Each result set is drained, then SQLMoreResults moves to the next until it reports
    // SQL_NO_DATA; an error raised by a later part of the statement appears only at that point.
    for (SQLRETURN Result = SQLExecDirect(Handle, Text(SQL), SQL_NTS); Result != SQL_NO_DATA;
         Result = SQLMoreResults(Handle)) {
        if (Succeeded(Result))
            Result = SkipRows(Handle);
        if (!Succeeded(Result)) {
            ErrorText = Diagnostics(SQL_HANDLE_STMT, Handle);
            // Used when the driver left no diagnostic record.
            if (ErrorText.empty())
                ErrorText = "执行数据库语句失败！";
            return false;
        }
    }
    return true;
}

} // namespace Vqk
