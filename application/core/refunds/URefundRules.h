#pragma once

#include "UAmountSheet.h"
#include "URuleFailure.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TJKSBiz;
class TJZJTSQXXBiz;

// The fields of an application and its vouchers that a refund rule can name.
enum class TRefundField { Year, Month, RefundKind, Products, A6, B6, B7, SPHM, SE, Vouchers };
using TRefundFailure = TRuleFailure<TRefundField>;

// What the application dialog holds when the user confirms.
struct TRefundInput
{
    qint64 ApplicationID = 0; // 0 for a new application
    QString YearText;
    QString MonthText;
    QString RefundKind; // the chosen kind's name, "" for none
    QString Reason;
    TAmountSheet Amounts;
    QStringList VoucherAmounts; // the SE texts of the buffered vouchers
};

// What the rules ask of the database.
struct TRefundChecks
{
    std::function<bool(const QString &Period, qint64 ExceptID)> PeriodTaken;
    std::function<bool(qint64 ApplicationID)> HasProducts;

    // Through the refund objects on the taxpayer database.
    static TRefundChecks Database();
};

// A voucher as the dialog's inputs hold it.
struct TVoucherInput
{
    QString TaxKind; // the tax kind's name
    QString YSKM;
    QString SPHM;
    QString SE;
};

class TRefundRules
{
public:
    TRefundRules() = delete;

    // The text as an integer, -1 when it is none.
    static int ToInteger(const QString &Text);
    // "yyyy-mm" of a valid year and month: the one form that is checked and stored.
    static QString BuildPeriod(const QString &YearText, const QString &MonthText);
    // The rules in their order; the first that fails, or nothing.
    static std::optional<TRefundFailure> ValidateApplication(const TRefundInput &Input, const TRefundChecks &Checks);

    // The application's fields from a validated input: the period as
    // BuildPeriod gives it, the kind's code, row 1 without a refund amount.
    static void FillApplication(TJZJTSQXXBiz &Application, const TRefundInput &Input);

    // The voucher's amount rounded to cents, ties to even.
    static double VoucherAmount(const QString &Text);
    // A new voucher into the buffer under ApplicationID.
    static std::optional<TRefundFailure> AddVoucher(TJKSBiz &Vouchers, qint64 ApplicationID,
                                                    const TVoucherInput &Input);
    // The buffered voucher ID changed to Input.
    static std::optional<TRefundFailure> ModifyVoucher(TJKSBiz &Vouchers, qint64 ApplicationID, qint64 ID,
                                                       const TVoucherInput &Input);

private:
    static std::optional<TRefundFailure> CheckVoucherInput(const TVoucherInput &Input, bool ForModify);
    static void FillVoucher(TJKSBiz &Vouchers, qint64 ApplicationID, const TVoucherInput &Input);
};
