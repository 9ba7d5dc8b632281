/*
 * Data access for tax payment vouchers. Rows are added, changed and looked up in the JKSXX_Temp
 * buffer, the stored JKSXX rows are listed, and the two are exchanged through a TRefundBuffer.
 * Statements are built in the inherited SQL and SQLList members, and all of them run through
 * TRefundDB's kit with bound parameters.
 */
#include "UJKSBiz.h"

#include "URefundBuffer.h"
#include "URefundDB.h"
#include "UdsAdoDBKit.h"

using namespace Qt::StringLiterals;

namespace {

// Voucher rows move between JKSXX and JKSXX_Temp, and each row names its application in
// JZJTSQXX_DM.
const TRefundBuffer Vouchers{u"JKSXX"_s, u"JKSXX_Temp"_s, u"JZJTSQXX_DM"_s};

} // namespace

std::optional<qint64> TJKSBiz::NewVoucherID()
{
    // IDs are taken over both tables together, so a buffered row keeps its ID unclashed when the
    // commit copies it into JKSXX.
    return TRefundDB::NextID({Vouchers.Table, Vouchers.Buffer});
}

bool TJKSBiz::InsertBufferedVoucher()
{
    const std::optional<qint64> ID = NewVoucherID();
    if (!ID)
        return false;
    // SKSSQ is absent from this column list, unlike the update below.
    SQL = u"insert into JKSXX_Temp(ID,JZJTSQXX_DM,SZDM,YSKM,SPHM,SE,DJR_DM,DJ_RQ) values(?,?,?,?,?,?,?,?)"_s;
    return TRefundDB::Kit().ExecSQL(
               SQL, TdsParams{*ID, JZJTSQXX_DM, SZDM, YSKM, SPHM, SE, TRefundDB::UserCode(), TRefundDB::Today()})
        > 0;
}

bool TJKSBiz::UpdateBufferedVoucher(qint64 ID)
{
    SQL = u"update JKSXX_Temp set JZJTSQXX_DM=?,SZDM=?,YSKM=?,SPHM=?,SKSSQ=?,SE=?,XGR_DM=?,XG_DATE=? where ID=?"_s;
    return TRefundDB::Kit().ExecSQL(
               SQL, TdsParams{JZJTSQXX_DM, SZDM, YSKM, SPHM, SKSSQ, SE, TRefundDB::UserCode(), TRefundDB::Today(), ID})
        > 0;
}

bool TJKSBiz::DeleteBufferedVoucher(qint64 ID)
{
    return TRefundDB::Kit().ExecSQL(u"delete  from JKSXX_Temp where ID=?"_s, TdsParams{ID}) > 0;
}

bool TJKSBiz::FindBufferedTicket(const QString &TicketNo, qint64 &ID)
{
    SQL = u"select *  from JKSXX_Temp where sphm=?"_s;
    if (TRefundDB::Kit().OpenQuery(DataTable, SQL, TdsParams{TicketNo}) < 1)
        return false;
    // Only the first matching row is read, so a ticket number that appears twice yields one ID.
    ID = DataTable.Integer(0, u"ID"_s);
    return true;
}

bool TJKSBiz::ListVouchers(ResultTable &DataSet, qint64 ApplicationID)
{
    SQL = u"select a.*,b.NAME as SZMC from JKSXX a,DM_SZXX b where a.SZDM=b.FCODE  and a.JZJTSQXX_DM=?"_s;
    // A query with no rows still returns 0 and therefore counts as success; only a failed query
    // gives false.
    return TRefundDB::Kit().OpenQuery(DataSet, SQL, TdsParams{ApplicationID}) >= 0;
}

bool TJKSBiz::ListBufferedVouchers(ResultTable &DataSet)
{
    SQL = u"select a.*, b.NAME as SZMC from JKSXX_Temp a, DM_SZXX b where a.SZDM=b.FCODE"_s;
    return TRefundDB::Kit().OpenQuery(DataSet, SQL) >= 0;
}

void TJKSBiz::ListTaxKindNames(ResultTable &DataSet)
{
    TRefundDB::Kit().OpenQuery(DataSet, u"select Name from DM_SZXX"_s);
}

int TJKSBiz::GetTaxKindCode(const QString &Name)
{
    // A name with no matching kind yields no row, which value_or turns into 0.
    return int(TRefundDB::QueryInteger(u"select FCODE from DM_SZXX where NAME=?"_s, TdsParams{Name}).value_or(0));
}

int TJKSBiz::DeleteVouchers(qint64 ApplicationID)
{
    return TRefundDB::Kit().ExecSQL(u"delete  from JKSXX where JZJTSQXX_DM=?"_s, TdsParams{ApplicationID});
}

bool TJKSBiz::CommitVoucherBuffer(qint64 ApplicationID)
{
    return Vouchers.Commit(SQLList, ApplicationID);
}

bool TJKSBiz::LoadVoucherBuffer(qint64 ApplicationID)
{
    return Vouchers.Load(SQLList, ApplicationID);
}
