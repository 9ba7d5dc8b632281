#include "UPrintData.h"

#include "UTaxpayer.h"

using namespace Qt::StringLiterals;

namespace {

QString JoinIssuer(const QString &Number, const QString &Issuer)
{
    return Number + u"    "_s + Issuer;
}

} // namespace

TPrintTaxpayer TPrintTaxpayer::From(const TTaxpayer &Taxpayer)
{
    return {Taxpayer.NSRSBH, Taxpayer.NSRMC, Taxpayer.ZYCPLWMC, Taxpayer.JBR,      Taxpayer.JYDZ,
            Taxpayer.LXDH,   Taxpayer.KHYH,  Taxpayer.KHYHZH,   Taxpayer.JXSE_FTBZ};
}

QString TRefundAmountRow::Cell(const QString &FieldName) const
{
    const std::pair<const char16_t *, const QString *> Fields[] = {
        {u"XSE", &XSE},     {u"XSSE", &XSSE},       {u"JXSE", &JXSE},         {u"JXSEZC", &JXSEZC},
        {u"YNZZS", &YNZZS}, {u"HAVEZZS", &HAVEZZS}, {u"TSQTHZSS", &TSQTHZSS},
    };
    for (const auto &[Name, Value] : Fields)
        if (FieldName == QStringView(Name))
            return *Value;
    return {};
}

QString TRefundProduct::JCZHJG() const
{
    return JoinIssuer(JCZMZH, JCJGMC);
}

QString TRefundProduct::CPZSZHBM() const
{
    return JoinIssuer(CPZSZH, CPZSBM);
}

QString TRefundProduct::ZZQZHBM() const
{
    return JoinIssuer(ZZQZSZH, ZZQZSBM);
}
