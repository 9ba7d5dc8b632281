#pragma once

#include <QString>

// Number texts here never depend on the process locale.
class TdsMath
{
public:
    TdsMath() = delete;

    // Raise EdsError "小数点后的位数必须大于等于零！" for negative Digits.
    static double RoundDecimal(double Value, int Digits);
    static QString FormatDecimal(double Value, int Digits);

    // Float mask: "0" digit always shown, "#" digit when significant, "," grouping,
    // "." decimal point, ";" separates positive;negative;zero sections, other
    // characters (quoted or not, e.g. "￥") are literals. Rounds halves away from
    // zero on the 15-significant-digit decimal; never yields "-0.00".
    static QString FormatFloat(const QString &Mask, double Value);
    // The general form: up to 15 significant digits, no trailing zeros, 900.0 gives "900".
    static QString FloatToStrGeneral(double Value);
    // Locale-independent parse of a whole text (surrounding blanks refused).
    static bool TryStrToFloat(const QString &Text, double &Value);
};
