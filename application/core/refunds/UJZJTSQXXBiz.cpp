/*
 * Data access for refund applications (JZJTSQXX) and their two amount rows (XMSE, where XM_DM 1
 * and 2 correspond to Amounts[0] and Amounts[1]). Inserts and updates collect one application
 * statement plus two amount statements in SQLList and run them as a single raising batch. Listing
 * and lookup queries bind their values as parameters.
 */
#include "UJZJTSQXXBiz.h"

#include "URefundDB.h"
#include "UdsAdoDBKit.h"

using namespace Qt::StringLiterals;

std::optional<qint64> TJZJTSQXXBiz::NewApplicationID(bool RaiseError)
{
    return TRefundDB::NextID({u"JZJTSQXX"_s}, RaiseError);
}

std::optional<qint64> TJZJTSQXXBiz::NewAmountID(bool RaiseError)
{
    return TRefundDB::NextID({u"XMSE"_s}, RaiseError);
}

// Only row 1 has no refund of its own: a real -1.00 in row 2 stays a value.
TdsParams TJZJTSQXXBiz::AmountParams(int Row) const
{
    const TAmountRow &A = Amounts[size_t(Row)];
    // Only row 0's MissingRefund becomes a null QVariant (stored as NULL); a -1 in row 1 is bound
    // as the number -1.
    const QVariant Refund = Row == 0 && A.TSQTHZSS == MissingRefund ? QVariant() : QVariant(A.TSQTHZSS);
    return TdsParams{A.XSE, A.XSSE, A.JXSE, A.JXSEZC, A.YNZZS, A.HAVEZZS, Refund};
}

qint64 TJZJTSQXXBiz::InsertApplication()
{
    const qint64 Application = NewApplicationID(true).value();
    // Both amount rows use this one base: rows get Amount and Amount + 1, with XM_DM 1 and 2.
    const qint64 Amount = NewAmountID(true).value();
    const QString User = TRefundDB::UserCode();
    const QString Today = TRefundDB::Today();
    SQLList.clear();
    SQLList << TdsStatement{u"insert into JZJTSQXX(ID,SKSSQ,TSZL_DM,TSYY,DJR_DM,DJ_RQ) values(?,?,?,?,?,?)"_s,
                            TdsParams{Application, SKSSQ, TSZL_DM, TSYY, User, Today}};
    for (int Row = 0; Row < 2; ++Row)
        SQLList << TdsStatement{u"insert into XMSE(ID,JZJTSQXX_DM,XM_DM,XSE,XSSE,JXSE,JXSEZC,YNZZS,HAVEZZS,TSQTHZSS,"
                                "DJR_DM,DJ_RQ)Values(?,?,?,?,?,?,?,?,?,?,?,?)"_s,
                                TdsParams{Amount + Row, Application, Row + 1} + AmountParams(Row)
                                    + TdsParams{User, Today}};
    // The batch's return value is ignored here, because the raising batch reports failure by
    // throwing EdsError.
    TRefundDB::Kit().ExecBatch(SQLList, true);
    return Application;
}

void TJZJTSQXXBiz::UpdateApplication(qint64 ID)
{
    const QString User = TRefundDB::UserCode();
    const QString Today = TRefundDB::Today();
    SQLList.clear();
    SQLList << TdsStatement{u"update JZJTSQXX set SKSSQ=?,TSZL_DM=?,TSYY=?,DJR_DM=?,DJ_RQ=? where ID=?"_s,
                            TdsParams{SKSSQ, TSZL_DM, TSYY, User, Today, ID}};
    for (int Row = 0; Row < 2; ++Row)
        SQLList << TdsStatement{u"update XMSE set XSE=?,XSSE=?,JXSE=?,JXSEZC=?,YNZZS=?,HAVEZZS=?,TSQTHZSS=?,"
                                "DJR_DM=?,DJ_RQ=? where XM_DM=? and JZJTSQXX_DM=?"_s,
                                AmountParams(Row) + TdsParams{User, Today, Row + 1, ID}};
    TRefundDB::Kit().ExecBatch(SQLList, true);
}

int TJZJTSQXXBiz::DeleteApplication(qint64 ID)
{
    return TRefundDB::Kit().ExecSQL(u"delete  from JZJTSQXX where ID=?"_s, TdsParams{ID});
}

int TJZJTSQXXBiz::DeleteAmounts(qint64 ApplicationID)
{
    return TRefundDB::Kit().ExecSQL(u"delete  from XMSE where JZJTSQXX_DM=?"_s, TdsParams{ApplicationID});
}

bool TJZJTSQXXBiz::ListApplications(ResultTable &DataSet, const TApplicationFilter &Filter)
{
    SQL = u"select a.*,b.NAME as TSZL  from JZJTSQXX a,DM_TSZL b where a.TSZL_DM=b.FCODE "_s;
    TdsParams Params;
    if (Filter.KindName) {
        SQL += u" and b.NAME=?"_s;
        Params << *Filter.KindName;
    }
    if (Filter.PeriodPrefix) {
        // The period is bound as a parameter, and the ESCAPE clause makes backslash the escape
        // character in the pattern that LikePrefix builds.
        SQL += u" and SKSSQ like ? escape '\\'"_s;
        Params << TdsDBKit::LikePrefix(*Filter.PeriodPrefix);
    }
    return TRefundDB::Kit().OpenQuery(DataSet, SQL, Params) >= 0;
}

bool TJZJTSQXXBiz::ListAmounts(ResultTable &DataSet, qint64 ApplicationID)
{
    // Ordering by XM_DM returns the general row before the immediate-refund row, matching the
    // index order of Amounts.
    SQL = u"select a.*,b.NAME as XMMC  from XMSE a,DM_XM b where a.XM_DM=b.FCODE and JZJTSQXX_DM=? order by a.XM_DM"_s;
    return TRefundDB::Kit().OpenQuery(DataSet, SQL, TdsParams{ApplicationID}) >= 0;
}

void TJZJTSQXXBiz::ListRefundKinds(ResultTable &DataSet)
{
    TRefundDB::Kit().OpenQuery(DataSet, u"select * from DM_TSZL"_s);
}

int TJZJTSQXXBiz::GetRefundKindCode(const QString &Name)
{
    return int(TRefundDB::QueryInteger(u"select FCODE from DM_TSZL where NAME=?"_s, TdsParams{Name}).value_or(-1));
}

bool TJZJTSQXXBiz::IsPeriodTaken(const QString &Period, qint64 ExceptID)
{
    // A failed query gives no value, which value_or(1) turns into a count of 1, so the period
    // counts as taken.
    return TRefundDB::QueryInteger(u"SELECT COUNT(*) FROM JZJTSQXX WHERE SKSSQ = ? AND ID <> ?"_s,
                                   TdsParams{Period, ExceptID})
               .value_or(1)
        > 0;
}
