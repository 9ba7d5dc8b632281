/*
 * Small string helpers: ASCII character-class tests, a numeric test built on
 * TdsMath::TryStrToFloat, splitting at a separator, quoting and joining, a 1-based tail copy and a
 * trim of control characters and spaces.
 */
#include "UdsStrUtils.h"

#include "UdsMath.h"

#include <algorithm>

namespace {

bool IsAsciiDigit(QChar C)
{
    return C >= u'0' && C <= u'9';
}

bool IsAsciiLetter(QChar C)
{
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z');
}

} // namespace

// Only ASCII letters and digits count, and an empty text passes because all_of holds on nothing;
// the same holds for IsDigits.
bool TdsStrUtils::IsAlphaNumeric(const QString &Text)
{
    return std::all_of(Text.begin(), Text.end(), [](QChar C) { return IsAsciiDigit(C) || IsAsciiLetter(C); });
}

bool TdsStrUtils::IsDigits(const QString &Text)
{
    return std::all_of(Text.begin(), Text.end(), IsAsciiDigit);
}

// With AllowNegative false any '-' refuses, the exponent's too, so "1e-5" is then not numeric.
bool TdsStrUtils::IsNumeric(const QString &Text, bool AllowNegative)
{
    double Value = 0;
    return TdsMath::TryStrToFloat(Text, Value) && (AllowNegative || !Text.contains(u'-'));
}

void TdsStrUtils::SplitString(const QString &Text, const QString &Separator, QStringList &List)
{
    List.clear();
    // For "a,,b," with "," the fields are "a", "", "b"; a text that is only the separator, ",",
    // gives no field.
    if (Text.isEmpty())
        return;
    if (Separator.isEmpty() || !Text.contains(Separator)) {
        List.append(Text);
        return;
    }
    // Fields are what stands between two separators; one leading and one
    // trailing separator are implied, so they add no empty field.
    QString Framed = Text;
    if (!Framed.startsWith(Separator))
        Framed.prepend(Separator);
    if (!Framed.endsWith(Separator))
        Framed.append(Separator);
    qsizetype From = Framed.indexOf(Separator);
    for (;;) {
        const qsizetype Next = Framed.indexOf(Separator, From + Separator.size());
        if (Next < 0)
            break;
        List.append(Framed.mid(From + Separator.size(), Next - From - Separator.size()));
        From = Next;
    }
}

// Each item is wrapped in single quotes with inner quotes doubled: ["it's", "x"] joined by ','
// gives 'it''s','x'. Item is a copy, so List is unchanged.
QString TdsStrUtils::JoinQuoted(const QStringList &List, QChar Separator)
{
    QStringList Quoted;
    Quoted.reserve(List.size());
    for (QString Item : List)
        Quoted.append(u'\'' + Item.replace(u'\'', QStringLiteral("''")) + u'\'');
    return Quoted.join(Separator);
}

// Index is 1-based: ("abc", 2) gives "bc", and 1 or less gives the whole text.
QString TdsStrUtils::CopyFrom(const QString &Text, int Index)
{
    return Index <= 1 ? Text : Text.mid(Index - 1);
}

// Strips every character up to U+0020 (controls and space) at both ends, but no other Unicode
// blank; an all-blank text gives an empty one.
QString TdsStrUtils::Trim(const QString &Text)
{
    qsizetype Start = 0;
    qsizetype End = Text.size();
    while (Start < End && Text[Start].unicode() <= 0x20)
        ++Start;
    while (End > Start && Text[End - 1].unicode() <= 0x20)
        --End;
    return Text.mid(Start, End - Start);
}
