/*
 * Manages the software products attached to refund applications: rows in TSCP and their edit
 * buffer TSCP_Temp, where products are added and removed before the application is saved. The
 * single-row methods read RDID, TYPE and SQCODE from the object's fields, so callers set them
 * before calling IsProductBuffered or InsertBufferedProduct. Moving rows between table and buffer
 * is handed to the shared TRefundBuffer described by Products. New IDs are drawn over both tables.
 */
#include "UTSCPBiz.h"

#include "URefundBuffer.h"
#include "URefundDB.h"
#include "UdsAdoDBKit.h"
#include "UdsTransaction.h"

using namespace Qt::StringLiterals;

namespace {

// Table TSCP, buffer TSCP_Temp, and SQCODE as the column that ties a row to its application.
const TRefundBuffer Products{u"TSCP"_s, u"TSCP_Temp"_s, u"SQCODE"_s};

} // namespace

std::optional<qint64> TTSCPBiz::NewProductID()
{
    return TRefundDB::NextID({Products.Table, Products.Buffer});
}

bool TTSCPBiz::InsertBufferedProduct()
{
    const std::optional<qint64> ID = NewProductID();
    // No row is written when the ID query failed.
    if (!ID)
        return false;
    SQL = u"insert into TSCP_Temp(ID,RDID,TYPE,SQCODE,DJR_DM,DJ_RQ) values(?,?,?,?,?,?)"_s;
    // The row is stamped with the current user's code and today's date; only a statement that
    // changes at least one row counts as success.
    return TRefundDB::Kit().ExecSQL(SQL, TdsParams{*ID, RDID, TYPE, SQCODE, TRefundDB::UserCode(), TRefundDB::Today()})
        > 0;
}

bool TTSCPBiz::IsProductBuffered()
{
    SQL = u"select COUNT(*) from TSCP_Temp t where t.RDID =? and t.Type = ? and t.SQCODE = ?"_s;
    // A failed query counts as not buffered.
    return TRefundDB::QueryInteger(SQL, TdsParams{RDID, TYPE, SQCODE}).value_or(0) > 0;
}

bool TTSCPBiz::HasBufferedProducts(qint64 ApplicationID)
{
    // Only SQCODE is matched here, so buffered products of every TYPE count.
    SQL = u"select COUNT(*) from TSCP_Temp t where SQCODE=?"_s;
    return TRefundDB::QueryInteger(SQL, TdsParams{ApplicationID}).value_or(0) > 0;
}

int TTSCPBiz::FirstBuffered(const QList<qint64> &RDIDs)
{
    // The RDID field is overwritten on each step and is left at the last RDID checked. Example:
    // for RDIDs {7, 9, 12} with 9 buffered, the result is 2 and RDID is left at 9.
    for (int Position = 0; Position < RDIDs.size(); ++Position) {
        RDID = RDIDs[Position];
        if (IsProductBuffered())
            return Position + 1;
    }
    return 0;
}

bool TTSCPBiz::InsertBufferedProducts(const QList<qint64> &RDIDs)
{
    // The caller tells the failure; a failed statement has shown its reason already.
    QString ErrorText;
    return TdsTransaction::Run(
        TRefundDB::Kit(),
        [&] {
            // Each insert reads RDID from the field, so it is set before every call; a false
            // return ends the transaction and undoes the rows already inserted in it.
            for (qint64 Product : RDIDs) {
                RDID = Product;
                if (!InsertBufferedProduct())
                    return false;
            }
            return true;
        },
        ErrorText);
}

bool TTSCPBiz::DeleteBufferedProduct(qint64 ID)
{
    // Success needs at least one deleted row, so an ID no longer in the buffer fails.
    return TRefundDB::Kit().ExecSQL(u"delete  from TSCP_Temp where ID=?"_s, TdsParams{ID}) > 0;
}

bool TTSCPBiz::ClearProductBuffer()
{
    // Empties the buffer for every application at once, and counts an already empty buffer as
    // success.
    return TRefundDB::Kit().ExecSQL(u"DELETE FROM TSCP_Temp"_s) >= 0;
}

int TTSCPBiz::DeleteProducts(qint64 ApplicationID)
{
    return TRefundDB::Kit().ExecSQL(u"delete from TSCP where SQCODE=?"_s, TdsParams{ApplicationID});
}

// SQLite joins texts with "||" ("+" would add them as numbers).
bool TTSCPBiz::ListProducts(ResultTable &DataSet, qint64 ApplicationID, bool FromBuffer)
{
    // TYPE = 1 keeps the list to software products. The table name is chosen by FromBuffer and
    // spliced into the text, while the application ID is bound as a parameter.
    SQL = u"select T.*,R.*,T.ID AS TSID,R.ID AS RJID, FL.FName AS RJFL_NAME, R.JCZMZH || '    ' || R.JCJGMC AS JCZHJG, "
          "R.CPZSZH || '    ' || R.CPZSBM AS CPZSZHBM, R.ZZQZSZH || '    ' || R.ZZQZSBM AS ZZQZHBM "
          "FROM %1 T, RJXX R, DM_RJFL FL where T.SQCODE=? AND T.RDID=R.ID AND R.RJFL = FL.FCode AND T.TYPE = 1"_s.arg(
              FromBuffer ? Products.Buffer : Products.Table);
    return TRefundDB::Kit().OpenQuery(DataSet, SQL, TdsParams{ApplicationID}) >= 0;
}

bool TTSCPBiz::CommitProductBuffer(qint64 ApplicationID)
{
    return Products.Commit(SQLList, ApplicationID);
}

bool TTSCPBiz::LoadProductBuffer(qint64 ApplicationID)
{
    return Products.Load(SQLList, ApplicationID);
}
