/*
 * Reads and writes the software product table RJXX through the global database kit. Each method
 * builds its statement in the inherited SQL member, with ? placeholders bound from TdsParams.
 * Insert and Update share ProductParams, so their column lists must keep the same order.
 */
#include "USoftWare.h"

#include "UGlobal.h"
#include "UdsAdoDBKit.h"
#include "UdsDateUtils.h"
#include "UdsErrors.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

TdsAdoDBKit &Kit()
{
    return *Global().DBKit;
}

QString Today()
{
    return TdsDateUtils::FormatDate(QDate::currentDate());
}

// The dialog asks for neither the approving body nor its date; the columns keep fixed values.
const QString NoApprovingBody;
const QString NoApprovalDate = u"1900-01-01"_s;

} // namespace

bool TSoftWare::LoadList(ResultTable &DataSet, const TSoftWareFilter &Filter)
{
    SQL = u"select a.*, c.FName AS RJFL_NAME from RJXX a, DM_RJFL c where a.RJFL = c.FCode "_s;
    TdsParams Params;
    if (Filter.ByName) {
        SQL += u" and a.SQRJMC like ? escape '\\'"_s;
        Params << TdsDBKit::LikePrefix(Filter.NamePrefix.trimmed());
    }
    if (Filter.ByCategory) {
        SQL += u" AND a.RJFL = ?"_s;
        Params << Filter.CategoryCode;
    }
    // A negative count means the query failed; an empty result is still success.
    return Kit().OpenQuery(DataSet, SQL, Params) >= 0;
}

bool TSoftWare::ExistsByName(const QString &Name, QString &ID)
{
    ID.clear();
    // Names differ only by more than letter case; the index on the name has the same collation.
    SQL = u"select * from RJXX where SQRJMC=? COLLATE NOCASE"_s;
    // With no match, false is returned and ID stays cleared. With several matches, ID comes from
    // the first row.
    if (Kit().OpenQuery(DataTable, SQL, TdsParams{Name}, true) == 0)
        return false;
    ID = DataTable.Text(0, u"ID"_s);
    return true;
}

bool TSoftWare::LoadCategories(ResultTable &DataSet)
{
    // Unlike the institution list, an empty category table counts as failure.
    return Kit().OpenQuery(DataSet, u"SELECT * FROM DM_RJFL ORDER BY FOrder"_s) > 0;
}

bool TSoftWare::LoadTestInstitutions(ResultTable &DataSet)
{
    return Kit().OpenQuery(DataSet, u"SELECT * FROM DM_RJJCJG"_s) >= 0;
}

qint64 TSoftWare::NextID()
{
    ResultTable Max;
    Kit().OpenQuery(Max, u"select max(ID) from RJXX"_s, true);
    // A NULL maximum means the table is empty, giving 1; a largest ID of 41 gives 42.
    return Max.IsNull(0, 0) ? 1 : Max.Value(0, 0).toLongLong() + 1;
}

TdsParams TSoftWare::ProductParams() const
{
    // The values follow the columns from SQRJMC to ZZQZSBM. The user code and today's date fill
    // DJR_DM and DJ_RQ on insert, or XGR_DM and XG_DATE on update.
    return TdsParams{SQRJMC, RJMCJC, RJFL,    NoApprovingBody, NoApprovalDate,          JCZMZH, JCJGMC,
                     CPZSZH, CPZSBM, ZZQZSZH, ZZQZSBM,         Global().UserInfo->Code, Today()};
}

bool TSoftWare::Insert(QString &ErrorText, QString &NewID)
{
    ErrorText.clear();
    NewID.clear();
    qint64 ID = 0;
    try {
        ID = NextID();
    } catch (const EdsError &Error) {
        ErrorText = Error.Message();
        return false;
    }
    SQL = u"insert into RJXX(ID,SQRJMC,RJMCJC,RJFL,JDDW,JDRQ,JCZMZH,JCJGMC,CPZSZH,CPZSBM,ZZQZSZH,ZZQZSBM,DJR_DM,DJ_RQ) "
          "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)"_s;
    // The ID goes first to match the first column of the list; ExecSQL puts a failure's reason
    // into ErrorText.
    if (Kit().ExecSQL(SQL, TdsParams{ID} + ProductParams(), ErrorText) < 0)
        return false;
    NewID = QString::number(ID);
    return true;
}

bool TSoftWare::Update(qint64 ID, QString &ErrorText)
{
    SQL = u"update RJXX set SQRJMC=?,RJMCJC=?,RJFL=?,JDDW=?,JDRQ=?,JCZMZH=?,JCJGMC=?,CPZSZH=?,CPZSBM=?,ZZQZSZH=?,"
          "ZZQZSBM=?,XGR_DM=?,XG_DATE=? where ID=?"_s;
    // A missing ID changes zero rows and so returns false.
    return Kit().ExecSQL(SQL, ProductParams() + TdsParams{ID}, ErrorText) == 1;
}

bool TSoftWare::DeleteByIDs(const QList<qint64> &IDs, QString &ErrorText)
{
    ErrorText.clear();
    if (IDs.isEmpty())
        return false;
    QStringList List;
    for (const qint64 ID : IDs)
        List << QString::number(ID);
    // The IDs are numbers, so they are written into the text directly: {3, 7} becomes "in (3,7)".
    SQL = u"delete from RJXX where ID in (%1)"_s.arg(List.join(u','));
    // A list that matches no row returns false.
    return Kit().ExecSQL(SQL, ErrorText) > 0;
}

bool TSoftWare::IsUsedByRefund(qint64 ID)
{
    ResultTable Count;
    // COUNT(*) always returns one row, so Value(0, 0) is read without a check.
    Kit().OpenQuery(Count, u"SELECT COUNT(*) FROM TSCP WHERE RDID = ?"_s, TdsParams{ID}, true);
    return Count.Value(0, 0).toLongLong() > 0;
}
