#include "UdsMath.h"

#include <charconv>
#include <cmath>

QString TdsMath::FloatToStrGeneral(double Value)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (Value == 0)
        return QStringLiteral("0");

    // Exact shortest-correct rounding to 15 significant digits, then laid out
    // the way the old runtime did: positional unless the exponent is large or small.
    char Buffer[64];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::scientific, 14);
    const std::string_view Text(Buffer, Result.ptr - Buffer);
    const auto EPos = Text.find('e');
    const bool Negative = Text.front() == '-';
    std::string Digits;
    for (char C : Text.substr(0, EPos))
        if (C >= '0' && C <= '9')
            Digits += C;
    while (Digits.size() > 1 && Digits.back() == '0')
        Digits.pop_back();
    const int Exponent = std::stoi(std::string(Text.substr(EPos + 1)));

    std::string Out = Negative ? "-" : "";
    if (Exponent < -4 || Exponent >= 15) {
        Out += Digits[0];
        if (Digits.size() > 1)
            Out += '.' + Digits.substr(1);
        Out += 'E' + std::to_string(Exponent);
    } else if (Exponent < 0) {
        Out += "0." + std::string(size_t(-Exponent - 1), '0') + Digits;
    } else if (size_t(Exponent) + 1 >= Digits.size()) {
        Out += Digits + std::string(size_t(Exponent) + 1 - Digits.size(), '0');
    } else {
        Out += Digits.substr(0, size_t(Exponent) + 1) + '.' + Digits.substr(size_t(Exponent) + 1);
    }
    return QString::fromLatin1(Out.data(), qsizetype(Out.size()));
}
