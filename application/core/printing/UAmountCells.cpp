/*
 * Turns amounts into the ten printed amount cells. FenDigits gives the amount as a string of
 * whole-fen digits. AmountToCells right-aligns that string behind "￥" and blanks any amount it
 * cannot show, and AmountToCapitalCells maps those cells to capital digits.
 */
#include "UAmountCells.h"

#include "UdsMath.h"

using namespace Qt::StringLiterals;

namespace {

const QString CapitalDigits = u"零壹贰叁肆伍陆柒捌玖"_s;
const QString Blanks = QString(AmountCellCount, u' ');

// Whole fen as decimal digits, rounded on the decimal as the forms print it.
QString FenDigits(double Amount)
{
    QString Digits = TdsMath::FormatDecimal(Amount, 2).remove(u'.');
    // The decimal point is dropped and leading zeros are stripped, so "0.05" becomes "005" and
    // then "5". The size check keeps a lone "0", so zero still prints one digit.
    while (Digits.size() > 1 && Digits.startsWith(u'0'))
        Digits.remove(0, 1);
    return Digits;
}

} // namespace

std::optional<double> ParseAmount(const QString &CellText)
{
    double Value = 0;
    if (!TdsMath::TryStrToFloat(CellText.trimmed(), Value))
        return std::nullopt;
    return Value;
}

QString FormatAmount(const QString &CellText)
{
    const auto Amount = ParseAmount(CellText);
    return Amount ? TdsMath::FormatFloat(u"0.00"_s, *Amount) : QString();
}

bool AmountExceedsCells(double Amount)
{
    return Amount >= 0 && FenDigits(Amount).size() > AmountCellCount;
}

QString AmountToCells(std::optional<double> Amount)
{
    if (!Amount || *Amount < 0 || AmountExceedsCells(*Amount))
        return Blanks;
    const QString Digits = FenDigits(*Amount);
    // With exactly ten digits there is no cell left for "￥", so the digits fill every cell and
    // carry no mark.
    if (Digits.size() == AmountCellCount)
        return Digits;
    // Example: 12.5 gives "1250", which becomes "￥1250" and is padded on the left to ten
    // characters as five blanks followed by "￥1250".
    return (u"￥"_s + Digits).rightJustified(AmountCellCount, u' ');
}

QString AmountToCapitalCells(const QString &Cells)
{
    QString Capitals;
    for (const QChar Char : Cells) {
        if (Char.isDigit())
            Capitals += CapitalDigits.at(Char.digitValue());
        else
            Capitals += Char == u'￥' ? u'V' : u' ';
    }
    return Capitals;
}
