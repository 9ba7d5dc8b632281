/*
 * Holds the refund dialog's rules apart from any widget. ValidateApplication checks the period,
 * kind, products, amount sheet and vouchers in a fixed order, returning the first failure with the
 * field to point at. FillApplication and FillVoucher copy validated input into the data classes.
 * AddVoucher and ModifyVoucher chain check, duplicate lookup, fill and buffer write. Database
 * lookups go through TRefundChecks, so validation can run against other checks.
 */
#include "URefundRules.h"

#include "UJKSBiz.h"
#include "UJZJTSQXXBiz.h"
#include "UTSCPBiz.h"
#include "UdsMath.h"
#include "UdsStrUtils.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

double Rounded(double Value)
{
    return TdsMath::RoundDecimal(Value, 2);
}

double RoundedAmount(const TAmountSheet &Amounts, const QString &Name)
{
    return Rounded(TAmountSheet::Value(Amounts.Text(Name)));
}

std::optional<TRefundFailure> Failure(const QString &Message, std::optional<TRefundField> Field = std::nullopt)
{
    return TRefundFailure{Message, Field};
}

} // namespace

TRefundChecks TRefundChecks::Database()
{
    // Each call builds a fresh data object, so the lambdas share no state.
    return {[](const QString &Period, qint64 ExceptID) { return TJZJTSQXXBiz().IsPeriodTaken(Period, ExceptID); },
            [](qint64 ApplicationID) { return TTSCPBiz().HasBufferedProducts(ApplicationID); }};
}

int TRefundRules::ToInteger(const QString &Text)
{
    bool Ok = false;
    const int Result = Text.toInt(&Ok);
    // Text that is not a number becomes -1, which falls outside every range checked below.
    return Ok ? Result : -1;
}

QString TRefundRules::BuildPeriod(const QString &YearText, const QString &MonthText)
{
    // Year and month are zero-padded: "2011" and "3" give "2011-03", the form stored in SKSSQ.
    return u"%1-%2"_s.arg(ToInteger(YearText), 4, 10, QChar(u'0')).arg(ToInteger(MonthText), 2, 10, QChar(u'0'));
}

std::optional<TRefundFailure> TRefundRules::ValidateApplication(const TRefundInput &Input, const TRefundChecks &Checks)
{
    const int Year = ToInteger(Input.YearText);
    if (Year < 1900 || Year > 2100)
        return Failure(u"年份必须在1900至2100之间！"_s, TRefundField::Year);
    const int Month = ToInteger(Input.MonthText);
    if (Month < 1 || Month > 12)
        return Failure(u"月份必须在1至12之间！"_s, TRefundField::Month);
    // The application's own ID is excluded, so an application can be saved again under its own
    // period.
    if (Checks.PeriodTaken(BuildPeriod(Input.YearText, Input.MonthText), Input.ApplicationID))
        return Failure(u"当前所属期只能添加一次即征即退信息！"_s, TRefundField::Month);
    // Without a kind the application would be saved under a code no list shows.
    if (Input.RefundKind.isEmpty())
        return Failure(u"请选择退税种类！"_s, TRefundField::RefundKind);
    if (!Checks.HasProducts(Input.ApplicationID))
        return Failure(u"未添加退税产品！"_s, TRefundField::Products);

    const TAmountSheet &Amounts = Input.Amounts;
    const double A5 = RoundedAmount(Amounts, u"A5"_s);
    const double B5 = RoundedAmount(Amounts, u"B5"_s);
    // Both sides are rounded to two decimals first, so float noise cannot make equal amounts fail.
    if (RoundedAmount(Amounts, u"A6"_s) < A5)
        return Failure(u"已缴纳增值税应大于或等于对应的应纳税额！"_s, TRefundField::A6);
    if (RoundedAmount(Amounts, u"B6"_s) < B5)
        return Failure(u"已缴纳增值税应大于或等于对应的应纳税额！"_s, TRefundField::B6);
    const double Expected = Rounded(B5 - RoundedAmount(Amounts, u"B1"_s) * 0.03);
    const double B7 = RoundedAmount(Amounts, u"B7"_s);
    // B7 may differ from B5 - B1 × 0.03 by at most one cent: with B5 80.00 and B1 1000, any value
    // from 49.99 to 50.01 passes.
    if (B7 < Rounded(Expected - 0.01) || B7 > Rounded(Expected + 0.01))
        return Failure(u"申请退还的增值税税额填写不正确！"_s, TRefundField::B7);

    if (Input.VoucherAmounts.isEmpty())
        return Failure(u"缴款书信息不能为空！"_s, TRefundField::SPHM);
    double Sum = 0;
    for (const QString &Amount : Input.VoucherAmounts)
        Sum += TAmountSheet::Value(Amount);
    if (Sum < 0)
        return Failure(u"缴款书累计金额不能为负！"_s, TRefundField::Vouchers);
    if (Sum >= 100000000)
        return Failure(u"缴款书累计金额要小于100000000！"_s, TRefundField::Vouchers);
    // The comparison is between texts, so B5 must hold the "0.00" form that Recompute writes.
    // Vouchers "30" and "50.00" sum to "80.00", which matches B5 "80.00".
    if (TdsMath::FormatFloat(u"0.00"_s, Sum) != Amounts.Text(u"B5"_s))
        return Failure(u"缴款书累计税额应该等于即征即退应纳税额！"_s, TRefundField::Vouchers);
    return std::nullopt;
}

void TRefundRules::FillApplication(TJZJTSQXXBiz &Application, const TRefundInput &Input)
{
    Application.SKSSQ = BuildPeriod(Input.YearText, Input.MonthText);
    // An unknown kind name gives -1, but a non-empty kind has already been required by
    // ValidateApplication.
    Application.TSZL_DM = Application.GetRefundKindCode(Input.RefundKind);
    Application.TSYY = TdsStrUtils::Trim(Input.Reason);
    for (int Row = 0; Row < 2; ++Row) {
        const QString Prefix = Row == 0 ? u"A"_s : u"B"_s;
        const auto Value = [&](int Item) {
            return TAmountSheet::Value(Input.Amounts.Text(Prefix + QString::number(Item)));
        };
        // Items 1 to 7 of A or B fill XSE through TSQTHZSS in order. Row 0's refund is always
        // MissingRefund, which AmountParams stores as NULL.
        Application.Amounts[size_t(Row)] = {Value(1),
                                            Value(2),
                                            Value(3),
                                            Value(4),
                                            Value(5),
                                            Value(6),
                                            Row == 0 ? TJZJTSQXXBiz::MissingRefund : Value(7)};
    }
}

double TRefundRules::VoucherAmount(const QString &Text)
{
    // Rounds to whole cents: "12.3456" gives 1234.56, which rounds to 1235, so the result is
    // 12.35. Text that is not a number gives 0.
    return std::nearbyint(TAmountSheet::Value(Text) / 0.01) / 100;
}

// -1 is refused as the conversion's default of old: it stood for "no number".
std::optional<TRefundFailure> TRefundRules::CheckVoucherInput(const TVoucherInput &Input, bool ForModify)
{
    // The length is checked after trimming, so surrounding blanks do not count toward the 18.
    if (TdsStrUtils::Trim(Input.SPHM).size() != 18)
        return Failure(u"税票号码长度必须为18位！"_s, TRefundField::SPHM);
    double Amount = 0;
    if (!TdsMath::TryStrToFloat(TdsStrUtils::Trim(Input.SE), Amount) || Amount == -1)
        return ForModify ? Failure(u"税额不合法!"_s) : Failure(u"税额不合法！"_s, TRefundField::SE);
    return std::nullopt;
}

void TRefundRules::FillVoucher(TJKSBiz &Vouchers, qint64 ApplicationID, const TVoucherInput &Input)
{
    Vouchers.JZJTSQXX_DM = ApplicationID;
    Vouchers.SZDM = Vouchers.GetTaxKindCode(Input.TaxKind);
    Vouchers.YSKM = Input.YSKM;
    Vouchers.SPHM = Input.SPHM;
    Vouchers.SE = VoucherAmount(Input.SE);
}

std::optional<TRefundFailure> TRefundRules::AddVoucher(TJKSBiz &Vouchers, qint64 ApplicationID,
                                                       const TVoucherInput &Input)
{
    if (auto Refused = CheckVoucherInput(Input, false))
        return Refused;
    qint64 Found = 0;
    // Any buffered row with this ticket number blocks the add.
    if (Vouchers.FindBufferedTicket(Input.SPHM, Found))
        return Failure(u"税票号码重复！"_s, TRefundField::SPHM);
    // The fields are filled before the amount check, so a refused voucher still leaves its values
    // in Vouchers.
    FillVoucher(Vouchers, ApplicationID, Input);
    if (Vouchers.SE <= 0)
        return Failure(u"缴款书税额必须大于零！"_s, TRefundField::SE);
    if (!Vouchers.InsertBufferedVoucher())
        return Failure(u"添加数据失败！"_s);
    return std::nullopt;
}

std::optional<TRefundFailure> TRefundRules::ModifyVoucher(TJKSBiz &Vouchers, qint64 ApplicationID, qint64 ID,
                                                          const TVoucherInput &Input)
{
    if (auto Refused = CheckVoucherInput(Input, true))
        return Refused;
    qint64 Found = 0;
    // Only another row with the same number counts as a duplicate, so a voucher can keep its own
    // ticket number.
    if (Vouchers.FindBufferedTicket(Input.SPHM, Found) && Found != ID)
        return Failure(u"税票号码重复！"_s, TRefundField::SPHM);
    FillVoucher(Vouchers, ApplicationID, Input);
    if (Vouchers.SE <= 0)
        return Failure(u"缴款书税额必须大于零！"_s, TRefundField::SE);
    if (!Vouchers.UpdateBufferedVoucher(ID))
        return Failure(u"修改数据失败！"_s);
    return std::nullopt;
}
