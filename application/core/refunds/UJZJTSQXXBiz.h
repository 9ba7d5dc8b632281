#pragma once

#include "UBusiness.h"

#include <QString>

#include <array>
#include <optional>

// The amounts of one XMSE row, in the order of its columns.
struct TAmountRow
{
    double XSE = 0;
    double XSSE = 0;
    double JXSE = 0;
    double JXSEZC = 0;
    double YNZZS = 0;
    double HAVEZZS = 0;
    double TSQTHZSS = 0;
};

// The two conditions of the application list; each applies when set.
struct TApplicationFilter
{
    std::optional<QString> KindName;
    // Matches the tax periods that begin with it ("2011-" the whole year).
    std::optional<QString> PeriodPrefix;
};

// The refund applications (JZJTSQXX) with their two amount rows (XMSE).
class TJZJTSQXXBiz : public TBusiness
{
public:
    // Row 1's refund amount: the value that stands for none and is stored as NULL.
    static constexpr double MissingRefund = -1;

    QString SKSSQ;
    int TSZL_DM = 0;
    QString TSYY;
    // [0] general goods and services (XM_DM 1), [1] immediate-refund ones (XM_DM 2).
    std::array<TAmountRow, 2> Amounts;

    // Nothing when the query failed (the kit has shown its box, or with
    // RaiseError raised EdsError).
    std::optional<qint64> NewApplicationID(bool RaiseError = false);
    std::optional<qint64> NewAmountID(bool RaiseError = false);
    // The application and its two amount rows in one batch; the new one's ID.
    // Raises EdsError, with nothing written, when it fails.
    qint64 InsertApplication();
    // The application and its two amount rows in one batch; raises EdsError,
    // with nothing written, when it fails.
    void UpdateApplication(qint64 ID);
    // Rows deleted, or -1 (the kit has shown its box).
    int DeleteApplication(qint64 ID);
    int DeleteAmounts(qint64 ApplicationID);
    // False when the query failed (the kit has shown its box; DataSet is unchanged).
    bool ListApplications(ResultTable &DataSet, const TApplicationFilter &Filter);
    bool ListAmounts(ResultTable &DataSet, qint64 ApplicationID);
    void ListRefundKinds(ResultTable &DataSet);
    // -1 for a name that is no refund kind.
    int GetRefundKindCode(const QString &Name);
    // Whether an application other than ExceptID has the period; a failed
    // query counts as taken, so that nothing is saved on a guess.
    bool IsPeriodTaken(const QString &Period, qint64 ExceptID);

private:
    TdsParams AmountParams(int Row) const;
};
