/*
 * Reads and writes the taxpayer row of QYXX through the installed state's DBKit, so Global() must
 * be set and the taxpayer database open first. Save inserts when the table has no row and updates
 * otherwise. Insert and Update share RecordParams, whose order must follow the column lists of
 * both statements. JXSE_FTBZ is written only by SaveApportionMark; Load reads it, but SetData and
 * the record statements leave it alone.
 */
#include "UTaxpayer.h"

#include "UGlobal.h"
#include "UdsAdoDBKit.h"
#include "UdsDialogs.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

TdsAdoDBKit &Kit()
{
    return *Global().DBKit;
}

} // namespace

bool TTaxpayer::Exists()
{
    ResultTable Rows;
    return Kit().OpenQuery(Rows, u"select * from QYXX "_s) > 0;
}

bool TTaxpayer::Load()
{
    ResultTable Rows;
    if (Kit().OpenQuery(Rows, u"select * from QYXX"_s) <= 0)
        return false;
    // Only the first row is read, even if the table holds more.
    NSRSBH = Rows.Text(0, u"NSRSBH"_s);
    NSRMC = Rows.Text(0, u"NSRMC"_s);
    ZYCPLWMC = Rows.Text(0, u"ZYCPLWMC"_s);
    JBR = Rows.Text(0, u"JBR"_s);
    JYDZ = Rows.Text(0, u"JYDZ"_s);
    LXDH = Rows.Text(0, u"LXDH"_s);
    KHYH = Rows.Text(0, u"KHYH"_s);
    KHYHZH = Rows.Text(0, u"KHYHZH"_s);
    JXSE_FTBZ = Rows.Text(0, u"JXSE_FTBZ"_s);
    return true;
}

void TTaxpayer::SetData(const QString &NSRSBH, const QString &NSRMC, const QString &ZYCPLWMC, const QString &JBR,
                        const QString &JYDZ, const QString &LXDH, const QString &KHYH, const QString &KHYHZH)
{
    this->NSRSBH = NSRSBH;
    this->NSRMC = NSRMC;
    this->ZYCPLWMC = ZYCPLWMC;
    this->JBR = JBR;
    this->JYDZ = JYDZ;
    this->LXDH = LXDH;
    this->KHYH = KHYH;
    this->KHYHZH = KHYHZH;
}

bool TTaxpayer::Save()
{
    return Exists() ? Update() : Insert();
}

// NSRDAH is kept empty: nothing reads it.
TdsParams TTaxpayer::RecordParams() const
{
    return TdsParams{NSRSBH, NSRMC, ZYCPLWMC, u""_s, JBR, JYDZ, LXDH, KHYH, KHYHZH};
}

bool TTaxpayer::Insert()
{
    SQL = u"insert into QYXX(NSRSBH,NSRMC,ZYCPLWMC,NSRDAH,JBR,JYDZ,LXDH,KHYH,KHYHZH) values(?,?,?,?,?,?,?,?,?)"_s;
    return Kit().ExecSQL(SQL, RecordParams()) != -1;
}

// The table holds one row; the statement changes every row it holds.
bool TTaxpayer::Update()
{
    SQL = u"update QYXX set NSRSBH=?,NSRMC=?,ZYCPLWMC=?,NSRDAH=?,JBR=?,JYDZ=?,LXDH=?,KHYH=?,KHYHZH=?"_s;
    return Kit().ExecSQL(SQL, RecordParams()) != -1;
}

bool TTaxpayer::IsComplete() const
{
    for (const QString *Field : {&NSRSBH, &NSRMC, &ZYCPLWMC, &JBR, &JYDZ, &LXDH, &KHYH, &KHYHZH})
        if (Field->isEmpty())
            return false;
    return true;
}

bool TTaxpayer::SaveApportionMark(int Value)
{
    JXSE_FTBZ = QString::number(Value);
    SQL = u"UPDATE QYXX SET JXSE_FTBZ = ?"_s;
    // Needs at least one changed row, whereas Insert and Update accept zero; on an empty table it
    // returns false though JXSE_FTBZ is already set in memory.
    return Kit().ExecSQL(SQL, TdsParams{Value}) > 0;
}

bool TTaxpayer::AreProductsComplete(const QList<qint64> &IDList)
{
    QStringList IDs;
    for (qint64 ID : IDList)
        IDs << QString::number(ID);
    // Counts listed rows where JCZMZH or JCJGMC is null or empty, or where CPZSZH and ZZQZSZH are
    // both null or empty; the IDs are integers, so they go into the IN list unquoted.
    SQL =
        u"SELECT COUNT(*) FROM RJXX WHERE (ID IN (%1)) AND ((JCZMZH IS NULL OR JCZMZH = '') "
        "OR (JCJGMC IS NULL OR JCJGMC = '') OR ((CPZSZH IS NULL OR CPZSZH = '') AND (ZZQZSZH IS NULL OR ZZQZSZH = '')))"_s
            .arg(IDs.join(u','));
    if (Kit().OpenQuery(DataTable, SQL) < 1)
        return false;
    // A count of zero means every listed product is complete.
    return DataTable.Value(0, 0).toLongLong() <= 0;
}

bool CheckTaxpayerComplete(const TTaxpayer &Taxpayer)
{
    if (Taxpayer.IsComplete())
        return true;
    TdsDialogs::ShowMessage(u"请首先在“纳税人信息管理”中将纳税人信息填写完整！"_s, mkWarning);
    return false;
}
