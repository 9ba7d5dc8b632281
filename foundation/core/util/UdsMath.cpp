/*
 * Turns doubles into text and back without the process locale. FormatFloat splits the mask into
 * sections, picks one by sign, and parses it into placeholders. It then reduces the value to a
 * 15-significant-digit decimal (ToDecimal15), rounds that at the section's fraction places
 * (RoundTo), and lays the digits out (ApplySection). All rounding works on that decimal, never on
 * the binary value. RoundDecimal rounds by formatting and parsing back with TryStrToFloat, and
 * FormatDecimal builds on it; FloatToStrGeneral gives the unmasked form.
 */
#include "UdsMath.h"

#include "UdsErrors.h"

#include <QList>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <string>

namespace {

// A finite value as its decimal with 15 significant digits: Digits without
// trailing zeros (empty for zero), Exponent the power of ten of the first digit.
struct TDecimal
{
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
};

// Precision 14 in scientific form yields 15 significant digits: 123.45 prints as
// "1.23450000000000e+02", giving Digits "12345" and Exponent 2.
TDecimal ToDecimal15(double Value)
{
    TDecimal Result;
    // -0.0 also equals 0, so zero of either sign comes back with no digits and not negative.
    if (Value == 0)
        return Result;
    // to_chars rounds the exact binary value correctly, whatever the C locale says.
    char Buffer[64];
    const auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::scientific, 14).ptr;
    const std::string_view Text(Buffer, size_t(End - Buffer));
    const auto EPos = Text.find('e');
    Result.Negative = Text.front() == '-';
    // Only the mantissa before 'e' is scanned; its sign and point are skipped, leaving bare
    // digits.
    for (char C : Text.substr(0, EPos))
        if (C >= '0' && C <= '9')
            Result.Digits += C;
    while (!Result.Digits.empty() && Result.Digits.back() == '0')
        Result.Digits.pop_back();
    // from_chars for int refuses a leading '+', so it is stepped over; a '-' exponent is parsed as
    // it stands.
    std::from_chars(Text.data() + EPos + 1 + (Text[EPos + 1] == '+'), Text.data() + Text.size(), Result.Exponent);
    return Result;
}

// The magnitude rounded to Decimals places, halves away from zero: integer digits
// without leading zeros (empty below one) and exactly Decimals fraction digits.
struct TRounded
{
    std::string Int;
    std::string Frac;

    bool IsZero() const { return Int.empty() && Frac.find_first_not_of('0') == std::string::npos; }
};

// Keep is how many leading digits survive. For 123.45 to one place, Keep = 2+1+1 = 4, and digit
// '5' rounds "1234" up to "1235", read back as Int "123" and Frac "5". A carry through nines, as
// 9.96 to one place, gives "100" with Exponent raised to 1, so 10.0.
TRounded RoundTo(const TDecimal &Value, int Decimals)
{
    std::string Digits = Value.Digits;
    int Exponent = Value.Exponent;
    const int Keep = Exponent + 1 + Decimals;
    // Below half a unit of the last place, e.g. 0.0006 to two places (Keep -1), the value is zero;
    // at Keep 0 only the first digit decides, so 0.6 to no places becomes "1".
    if (Keep < 0) {
        Digits.clear();
    } else if (size_t(Keep) < Digits.size()) {
        const bool Up = Digits[size_t(Keep)] >= '5';
        Digits.resize(size_t(Keep));
        if (Up) {
            int I = Keep - 1;
            while (I >= 0 && Digits[size_t(I)] == '9')
                Digits[size_t(I--)] = '0';
            if (I < 0) {
                Digits.insert(Digits.begin(), '1');
                ++Exponent;
            } else {
                ++Digits[size_t(I)];
            }
        }
    }
    // The digit at a power of ten, or '0' for any place the digits do not reach.
    const auto DigitAt = [&](int Power) {
        const int Index = Exponent - Power;
        return Index >= 0 && size_t(Index) < Digits.size() ? Digits[size_t(Index)] : '0';
    };
    TRounded Result;
    // The loop runs only for Exponent 0 or above, so below one Int stays empty.
    if (!Digits.empty())
        for (int Power = Exponent; Power >= 0; --Power)
            Result.Int += DigitAt(Power);
    const auto FirstNonZero = Result.Int.find_first_not_of('0');
    Result.Int.erase(0, FirstNonZero == std::string::npos ? Result.Int.size() : FirstNonZero);
    // Frac always has exactly Decimals digits, all '0' when the value is zero.
    for (int Power = -1; Power >= -Decimals; --Power)
        Result.Frac += Digits.empty() ? '0' : DigitAt(Power);
    return Result;
}

// One section of a float mask, read once.
struct TMaskSection
{
    enum TKind { Zero, Hash, Point, Literal };
    struct TToken
    {
        TKind Kind;
        QString Text;
    };
    QList<TToken> Tokens;
    bool Grouping = false;
    int IntPlaces = 0;    // digit placeholders before the point
    int FracPlaces = 0;   // digit placeholders after it
    int FirstIntZero = 0; // integer placeholders from this one on show "0"
    int FracZeros = 0;    // fraction placeholders up to the last "0" always show
};

// For "#,##0.0#" this gives IntPlaces 4, FirstIntZero 3, FracPlaces 2, FracZeros 1 and Grouping; a
// comma anywhere sets Grouping and adds no token.
TMaskSection ParseSection(const QString &Text)
{
    TMaskSection Section;
    bool HasPoint = false;
    int FirstZero = -1;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text[I];
        if (C == u'0' || C == u'#') {
            const bool IsZero = C == u'0';
            Section.Tokens.append(TMaskSection::TToken{IsZero ? TMaskSection::Zero : TMaskSection::Hash, {}});
            if (HasPoint) {
                ++Section.FracPlaces;
                if (IsZero)
                    Section.FracZeros = Section.FracPlaces;
            } else {
                if (IsZero && FirstZero < 0)
                    FirstZero = Section.IntPlaces;
                ++Section.IntPlaces;
            }
        } else if (C == u'.') {
            // Only the first point counts.
            if (!HasPoint)
                Section.Tokens.append(TMaskSection::TToken{TMaskSection::Point, {}});
            HasPoint = true;
        } else if (C == u',') {
            Section.Grouping = true;
        } else if (C == u'"' || C == u'\'') {
            // A quoted literal runs to the next same quote, or to the end when unclosed; the
            // quotes themselves are not shown.
            const qsizetype Close = Text.indexOf(C, I + 1);
            const qsizetype End = Close < 0 ? Text.size() : Close;
            Section.Tokens.append(TMaskSection::TToken{TMaskSection::Literal, Text.mid(I + 1, End - I - 1)});
            I = End;
        } else {
            Section.Tokens.append(TMaskSection::TToken{TMaskSection::Literal, QString(C)});
        }
    }
    // With no integer "0", FirstIntZero equals IntPlaces, so no integer zero is forced.
    Section.FirstIntZero = FirstZero < 0 ? Section.IntPlaces : FirstZero;
    return Section;
}

// Splits at ";" outside quoted literals; at most three sections count.
QStringList SplitSections(const QString &Mask)
{
    // Starts with one empty section, so an empty mask yields one empty section. Quote characters
    // stay in the section text for ParseSection. A ';' after the third section ends the split and
    // drops the rest.
    QStringList Sections(1);
    QChar Quote;
    for (QChar C : Mask) {
        if (!Quote.isNull()) {
            if (C == Quote)
                Quote = QChar();
        } else if (C == u'"' || C == u'\'') {
            Quote = C;
        } else if (C == u';') {
            if (Sections.size() == 3)
                break;
            Sections.append(QString());
            continue;
        }
        Sections.last() += C;
    }
    return Sections;
}

// Value must be rounded to Section.FracPlaces, since Frac is indexed by fraction placeholder. For
// 1234567.891 under "#,##0.0#": Int "1234567", Frac "89". The first "#" emits powers 6..3 as
// "1,234,", the next three placeholders emit "567", then ".89".
QString ApplySection(const TMaskSection &Section, const TRounded &Value)
{
    const std::string &IntDigits = Value.Int;
    // All real integer digits show, or at least the forced zeros: 0.5 under "#,##0.0#" shows one
    // "0".
    const qsizetype IntShown = qMax(qsizetype(IntDigits.size()), qsizetype(Section.IntPlaces - Section.FirstIntZero));
    const auto IntDigitAt = [&](qsizetype Power) {
        const qsizetype Index = qsizetype(IntDigits.size()) - 1 - Power;
        return Index >= 0 ? QChar::fromLatin1(IntDigits[size_t(Index)]) : u'0';
    };
    const size_t LastFracDigit = Value.Frac.find_last_not_of('0');
    // Trailing zero fraction digits drop back to the last forced "0": 2.50 under "0.0#" shows
    // "2.5", and 2.00 shows "2.0".
    qsizetype FracShown = LastFracDigit == std::string::npos ? 0 : qsizetype(LastFracDigit) + 1;
    FracShown = qMax(FracShown, qsizetype(Section.FracZeros));

    QString Out;
    const auto PutIntDigits = [&](qsizetype From, qsizetype To) {
        for (qsizetype Power = qMin(From, IntShown - 1); Power >= To; --Power) {
            Out += IntDigitAt(Power);
            // A comma follows each nonzero power that is a multiple of three, grouping by three
            // from the point.
            if (Section.Grouping && Power > 0 && Power % 3 == 0)
                Out += u',';
        }
    };
    int IntPlace = 0;
    int FracPlace = 0;
    bool AfterPoint = false;
    for (const auto &Token : Section.Tokens) {
        switch (Token.Kind) {
        case TMaskSection::Zero:
        case TMaskSection::Hash:
            if (AfterPoint) {
                if (FracPlace < FracShown)
                    Out += QChar::fromLatin1(Value.Frac[size_t(FracPlace)]);
                ++FracPlace;
            } else {
                // The first placeholder also carries the digits the mask has no place for.
                const qsizetype Power = Section.IntPlaces - 1 - IntPlace;
                PutIntDigits(IntPlace == 0 ? IntShown - 1 : Power, Power);
                ++IntPlace;
            }
            break;
        case TMaskSection::Point:
            // A mask with no integer placeholders, as ".00", puts all integer digits just before
            // the point.
            if (Section.IntPlaces == 0)
                PutIntDigits(IntShown - 1, 0);
            // The point is dropped when no fraction digit shows, so "#.##" gives "3" for 3.
            if (FracShown > 0)
                Out += u'.';
            AfterPoint = true;
            break;
        case TMaskSection::Literal:
            Out += Token.Text;
            break;
        }
    }
    return Out;
}

} // namespace

// Formats with "#." plus Digits zeros and parses the text back, so the 15-digit decimal is rounded
// halves away from zero: 2.345 to two places gives 2.35, and -2.5 to none gives -3.
double TdsMath::RoundDecimal(double Value, int Digits)
{
    if (Digits < 0)
        throw EdsError(QStringLiteral("小数点后的位数必须大于等于零！"));
    if (!std::isfinite(Value))
        return Value;
    double Result = 0;
    // An empty text is a value that rounds to zero.
    TryStrToFloat(FormatFloat(QStringLiteral("#.") + QString(Digits, u'0'), Value), Result);
    return Result;
}

QString TdsMath::FormatDecimal(double Value, int Digits)
{
    // The rounded value is laid out with a leading zero and exactly Digits fraction digits: (0.5,
    // 2) gives "0.50"; with Digits 0 no point is shown.
    const double Rounded = RoundDecimal(Value, Digits);
    return FormatFloat(QStringLiteral("0.") + QString(Digits, u'0'), Rounded);
}

QString TdsMath::FormatFloat(const QString &Mask, double Value)
{
    const QStringList Sections = SplitSections(Mask);
    // An empty first section (an empty mask, or one starting with ';'), NaN or infinity falls back
    // to the general form.
    if (Sections[0].isEmpty() || !std::isfinite(Value))
        return FloatToStrGeneral(Value);

    const TDecimal Decimal = ToDecimal15(Value);
    // A negative value uses the second section only when that section is non-empty; the section
    // then supplies any sign itself as literals, e.g. "(0.00)".
    const bool OwnNegative = Decimal.Negative && Sections.size() > 1 && !Sections[1].isEmpty();
    const TMaskSection Section = ParseSection(Sections[OwnNegative ? 1 : 0]);
    // Rounding follows the chosen section's fraction places, so the zero test below sees what
    // would be printed.
    const TRounded Rounded = RoundTo(Decimal, Section.FracPlaces);
    if (Rounded.IsZero()) {
        // What rounds to zero is zero: the zero section, else the positive one, never a sign.
        const bool OwnZero = Sections.size() > 2 && !Sections[2].isEmpty();
        const TMaskSection ZeroSection = ParseSection(Sections[OwnZero ? 2 : 0]);
        return ApplySection(ZeroSection, RoundTo(TDecimal(), ZeroSection.FracPlaces));
    }
    const QString Text = ApplySection(Section, Rounded);
    // A sign is added only when the positive section serves a negative value: -5 under "0.00"
    // gives "-5.00", and under "0.00;(0.00)" gives "(5.00)".
    return Decimal.Negative && !OwnNegative ? u'-' + Text : Text;
}

QString TdsMath::FloatToStrGeneral(double Value)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const TDecimal Decimal = ToDecimal15(Value);
    // Zero of either sign gives "0".
    if (Decimal.Digits.empty())
        return QStringLiteral("0");

    // Laid out as the old runtime did: positional unless the exponent is large or small.
    // Built in a fixed buffer: grids turn every real of a result into text this way.
    const std::string &Digits = Decimal.Digits;
    const int Count = int(Digits.size());
    const int Exponent = Decimal.Exponent;
    // At most 22 characters arise (sign, 15 digits, point, 'E' and a signed three-digit exponent),
    // within the 48.
    char Out[48];
    int N = 0;
    const auto Put = [&](char C) { Out[N++] = C; };
    const auto PutDigits = [&](int From, int To) {
        for (int I = From; I < To; ++I)
            Put(Digits[size_t(I)]);
    };
    if (Decimal.Negative)
        Put('-');
    // Scientific from 15 integer digits up or below 1E-4: 1e20 gives "1E20", 1.5e-5 gives
    // "1.5E-5", and the exponent has no '+'.
    if (Exponent < -4 || Exponent >= 15) {
        Put(Digits[0]);
        if (Count > 1) {
            Put('.');
            PutDigits(1, Count);
        }
        Put('E');
        N = int(std::to_chars(Out + N, Out + sizeof Out, Exponent).ptr - Out);
    } else if (Exponent < 0) {
        Put('0');
        Put('.');
        for (int I = 0; I < -Exponent - 1; ++I)
            Put('0');
        PutDigits(0, Count);
    } else if (Exponent + 1 >= Count) {
        PutDigits(0, Count);
        for (int I = Count; I < Exponent + 1; ++I)
            Put('0');
    } else {
        PutDigits(0, Exponent + 1);
        Put('.');
        PutDigits(Exponent + 1, Count);
    }
    return QString::fromLatin1(Out, N);
}

// The grammar is checked by hand first, so from_chars sees only ASCII. Forms such as ".5", "5." or
// "-.5e3" pass; blanks, commas, "inf" and "nan" are refused.
bool TdsMath::TryStrToFloat(const QString &Text, double &Value)
{
    // Optional sign, digits with at most one ".", optional exponent; nothing else.
    const qsizetype Size = Text.size();
    qsizetype I = 0;
    const auto SkipDigits = [&] {
        const qsizetype Start = I;
        while (I < Size && Text[I] >= u'0' && Text[I] <= u'9')
            ++I;
        return I - Start;
    };
    const bool Plus = I < Size && Text[I] == u'+';
    if (I < Size && (Text[I] == u'+' || Text[I] == u'-'))
        ++I;
    qsizetype Mantissa = SkipDigits();
    if (I < Size && Text[I] == u'.') {
        ++I;
        Mantissa += SkipDigits();
    }
    if (Mantissa == 0)
        return false;
    if (I < Size && (Text[I] == u'e' || Text[I] == u'E')) {
        ++I;
        if (I < Size && (Text[I] == u'+' || Text[I] == u'-'))
            ++I;
        if (SkipDigits() == 0)
            return false;
    }
    if (I != Size)
        return false;

    // from_chars does not take a leading '+', so it is cut off.
    const QByteArray Latin = Text.mid(Plus ? 1 : 0).toLatin1();
    double Parsed = 0;
    const auto [Ptr, Error] = std::from_chars(Latin.constData(), Latin.constData() + Latin.size(), Parsed);
    // Out-of-range text such as "1e999" fails here, and on every failure Value keeps its old
    // content.
    if (Error != std::errc() || Ptr != Latin.constData() + Latin.size())
        return false;
    Value = Parsed;
    return true;
}
