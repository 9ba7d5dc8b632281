/*
 * Implements the non-virtual half of the database kit. Every OpenQuery, ExecSQL and ExecBatch
 * overload funnels into the one pure virtual of its group, supplying an empty TdsParams and
 * RaiseError false where the caller gave none. The bool-taking ExecSQL and ExecBatch run the
 * ErrorText version and hand a negative result to ReportFailure, which either throws EdsError or
 * shows a box. Plain string lists become parameterless statements through WithoutParams. The
 * static helpers build LIKE patterns and quoted names for statements.
 */
#include "UdsDBKit.h"

#include "UdsDialogs.h"
#include "UdsErrors.h"
#include "UdsResultTable.h"

namespace {

// Each text becomes a statement with an empty TdsParams, in the same order, so the string-list
// batch overloads reach the same virtual ExecBatch.
TdsStatementList WithoutParams(const QStringList &SQLList)
{
    TdsStatementList Result;
    Result.reserve(SQLList.size());
    for (const QString &SQL : SQLList)
        Result.append({SQL, {}});
    return Result;
}

} // namespace

void TConnectInfo::Clear()
{
    Server.clear();
    Database.clear();
    UserName.clear();
    Password.clear();
}

void TConnectInfo::Assign(const TConnectInfo &Source)
{
    *this = Source;
}

void TdsDBKit::Close()
{
    // Only the connect info, password included, is dropped here.
    ConnectInfo.Clear();
}

QString TdsDBKit::LikePrefix(const QString &Prefix)
{
    QString Pattern;
    Pattern.reserve(Prefix.size() + 1);
    // Each wildcard and the backslash itself get a leading backslash, so "50%_a" becomes 50\%\_a
    // followed by the closing %.
    for (const QChar Char : Prefix) {
        if (Char == u'%' || Char == u'_' || Char == u'\\')
            Pattern += u'\\';
        Pattern += Char;
    }
    return Pattern + u'%';
}

QString TdsDBKit::QuotedName(const QString &Name)
{
    // An inner quote is doubled, so my"tab becomes "my""tab" with the outer quotes added.
    return u'"' + QString(Name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

std::optional<QStringList> TdsDBKit::ColumnNames(const QString &Table, bool RaiseError)
{
    ResultTable Empty;
    // WHERE 0 selects no row, so only the column list comes back; a failure is reported by
    // OpenQuery under the caller's RaiseError and gives nullopt here.
    if (OpenQuery(Empty, QStringLiteral("SELECT * FROM %1 WHERE 0").arg(QuotedName(Table)), RaiseError) < 0)
        return std::nullopt;
    return Empty.Fields();
}

void TdsDBKit::ReportFailure(const QString &ErrorText, bool RaiseError, TdsMessageKind Kind)
{
    if (RaiseError)
        throw EdsError(ErrorText);
    TdsDialogs::ShowMessage(ErrorText, Kind);
}

int TdsDBKit::OpenQuery(ResultTable &DataSet, const QString &SQL, bool RaiseError)
{
    return OpenQuery(DataSet, SQL, TdsParams(), RaiseError);
}

int TdsDBKit::OpenQuery(ResultTable &DataSet, const QString &SQL)
{
    return OpenQuery(DataSet, SQL, TdsParams(), false);
}

int TdsDBKit::OpenQuery(ResultTable &DataSet, const QString &SQL, const TdsParams &Params)
{
    return OpenQuery(DataSet, SQL, Params, false);
}

int TdsDBKit::ExecSQL(const QString &SQL, QString &ErrorText)
{
    return ExecSQL(SQL, TdsParams(), ErrorText);
}

int TdsDBKit::ExecSQL(const QString &SQL, bool RaiseError)
{
    return ExecSQL(SQL, TdsParams(), RaiseError);
}

int TdsDBKit::ExecSQL(const QString &SQL)
{
    return ExecSQL(SQL, TdsParams(), false);
}

int TdsDBKit::ExecSQL(const QString &SQL, const TdsParams &Params, bool RaiseError)
{
    QString ErrorText;
    const int Result = ExecSQL(SQL, Params, ErrorText);
    // Only a negative result is reported; statements use a warning box, while batches at ExecBatch
    // use an error box.
    if (Result < 0)
        ReportFailure(ErrorText, RaiseError, mkWarning);
    return Result;
}

int TdsDBKit::ExecSQL(const QString &SQL, const TdsParams &Params)
{
    return ExecSQL(SQL, Params, false);
}

int TdsDBKit::ExecBatch(const TdsStatementList &SQLList, bool RaiseError)
{
    QString ErrorText;
    const int Result = ExecBatch(SQLList, ErrorText);
    if (Result < 0)
        ReportFailure(ErrorText, RaiseError, mkError);
    return Result;
}

int TdsDBKit::ExecBatch(const TdsStatementList &SQLList)
{
    return ExecBatch(SQLList, false);
}

int TdsDBKit::ExecBatch(const QStringList &SQLList, QString &ErrorText)
{
    // The string-list overloads convert once and then behave exactly like the statement-list ones,
    // FailedSQL included.
    return ExecBatch(WithoutParams(SQLList), ErrorText);
}

int TdsDBKit::ExecBatch(const QStringList &SQLList, bool RaiseError)
{
    return ExecBatch(WithoutParams(SQLList), RaiseError);
}

int TdsDBKit::ExecBatch(const QStringList &SQLList)
{
    return ExecBatch(WithoutParams(SQLList), false);
}
