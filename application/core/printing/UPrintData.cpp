/*
 * Copies the taxpayer fields into the print snapshot, looks up amount cells by grid name, and
 * joins each certificate number with its issuer.
 */
#include "UPrintData.h"

#include "USoftWareRules.h"
#include "UTaxpayer.h"

TPrintTaxpayer TPrintTaxpayer::From(const TTaxpayer &Taxpayer)
{
    // The braces follow TPrintTaxpayer's member order. All members are QString, so reordering
    // members would silently swap values instead of failing to compile.
    return {Taxpayer.NSRSBH, Taxpayer.NSRMC, Taxpayer.ZYCPLWMC, Taxpayer.JBR,      Taxpayer.JYDZ,
            Taxpayer.LXDH,   Taxpayer.KHYH,  Taxpayer.KHYHZH,   Taxpayer.JXSE_FTBZ};
}

QString TRefundAmountRow::Cell(const QString &FieldName) const
{
    // Names are matched exactly, with case. Any other name, such as "xse" or an empty string,
    // falls through to an empty QString.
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
    return CombinedText(JCZMZH, JCJGMC);
}

QString TRefundProduct::CPZSZHBM() const
{
    return CombinedText(CPZSZH, CPZSBM);
}

QString TRefundProduct::ZZQZHBM() const
{
    return CombinedText(ZZQZSZH, ZZQZSBM);
}
