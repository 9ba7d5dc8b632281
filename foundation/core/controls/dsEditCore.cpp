#include "dsEditCore.h"

#include "UdsEncoding.h"
#include "UdsMath.h"
#include "UdsStrUtils.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

bool IsClipboardKey(QChar Key)
{
    return Key == TdsEditCore::KeyCopy || Key == TdsEditCore::KeyBackspace || Key == TdsEditCore::KeyPaste
        || Key == TdsEditCore::KeyCut;
}

bool IsAsciiDigit(QChar Key)
{
    return Key >= u'0' && Key <= u'9';
}

bool IsAsciiLetter(QChar Key)
{
    return (Key >= u'A' && Key <= u'Z') || (Key >= u'a' && Key <= u'z');
}

} // namespace

int TdsEditCore::ClampPrecision(int Value)
{
    return std::clamp(Value, MinPrecision, MaxPrecision);
}

bool TdsEditCore::InKindSet(const TdsEditRules &Rules, QChar Key)
{
    if (Rules.Kind == dekGeneral)
        return true;
    if (IsClipboardKey(Key) || IsAsciiDigit(Key))
        return true;
    switch (Rules.Kind) {
    case dekLetter:
        return IsAsciiLetter(Key);
    case dekFloat:
    case dekCurrency:
        return Key == u'.' || (Key == u'-' && Rules.AllowMinus);
    case dekUrl:
        return IsAsciiLetter(Key) || Key == u'.' || Key == u'/' || Key == u':';
    default:
        return false;
    }
}

int TdsEditCore::IntegerPartLimit(const TdsEditRules &Rules)
{
    return Rules.MaxLength - Rules.Precision - 1;
}

bool TdsEditCore::AcceptsKey(const TdsEditRules &Rules, QChar Key, const QString &Text, int SelStart)
{
    if (!InKindSet(Rules, Key))
        return false;
    if (!IsFloatKind(Rules.Kind))
        return true;
    if (Key == u'-' && (SelStart != 0 || Text.contains(u'-')))
        return false;
    if (Key == u'.' && (SelStart == 0 || Text.contains(u'.')))
        return false;
    // Room is kept for the point and the decimals.
    if (Key != u'.' && Key != KeyBackspace && Rules.MaxLength > 0 && !Text.contains(u'.')
        && Text.size() >= IntegerPartLimit(Rules))
        return false;
    return true;
}

QString TdsEditCore::Replaced(const TdsEditState &State, const QString &Inserted)
{
    QString Result = State.Text;
    return Result.replace(State.SelStart, State.SelLength, Inserted);
}

bool TdsEditCore::AcceptsTyped(const TdsEditRules &Rules, const TdsEditState &State, const QString &Typed)
{
    TdsEditState Now = State;
    for (QChar Key : Typed) {
        if (!AcceptsKey(Rules, Key, Now.Text, Now.SelStart))
            return false;
        Now.Text = Replaced(Now, Key);
        Now.SelStart += 1;
        Now.SelLength = 0;
    }
    return Rules.MaxLength <= 0 || TdsEncoding::GBKLength(Now.Text) <= Rules.MaxLength;
}

QString TdsEditCore::PastedAmount(const QString &Pasted)
{
    // Blanks of either width around a currency sign of either width, the sign before or after the minus.
    static const QRegularExpression Amount(QStringLiteral(
        "^[\\s\u3000]*(-?)[\u00A5\uFFE5]?(-?)[\\s\u3000]*([0-9]{1,3}(?:,[0-9]{3})+|[0-9]+)(\\.[0-9]*)?[\\s\u3000]*$"));
    const QRegularExpressionMatch Match = Amount.match(Pasted);
    if (!Match.hasMatch() || (!Match.captured(1).isEmpty() && !Match.captured(2).isEmpty()))
        return Pasted;
    QString Whole = Match.captured(3);
    return Match.captured(1) + Match.captured(2) + Whole.remove(u',') + Match.captured(4);
}

QString TdsEditCore::FilterPaste(const TdsEditRules &Rules, const TdsEditState &State, const QString &Text)
{
    const QString Pasted = IsFloatKind(Rules.Kind) ? PastedAmount(Text) : Text;
    bool Fits = true;
    switch (Rules.Kind) {
    case dekLetter:
        Fits = TdsStrUtils::IsAlphaNumeric(Pasted);
        break;
    case dekNumeric:
        Fits = TdsStrUtils::IsDigits(Pasted);
        break;
    case dekFloat:
    case dekCurrency:
        Fits = TdsStrUtils::IsNumeric(Pasted, true);
        break;
    default:
        break;
    }
    if (!Fits)
        return {};
    QString Inserted = Pasted;
    if (Rules.MaxLength > 0) {
        const int Kept = TdsEncoding::GBKLength(Replaced(State, QString()));
        Inserted = TdsEncoding::CutGBK(Inserted, std::max(0, Rules.MaxLength - Kept));
    }
    if (IsFloatKind(Rules.Kind) && !FitsFloatGrammar(Rules, Replaced(State, Inserted)))
        return {};
    return Inserted;
}

bool TdsEditCore::FitsFloatGrammar(const TdsEditRules &Rules, const QString &Text)
{
    qsizetype I = 0;
    if (I < Text.size() && Text[I] == u'-') {
        if (!Rules.AllowMinus)
            return false;
        ++I;
    }
    while (I < Text.size() && IsAsciiDigit(Text[I]))
        ++I;
    const qsizetype Point = I;
    if (I < Text.size() && Text[I] == u'.') {
        if (I == 0)
            return false;
        ++I;
        while (I < Text.size() && IsAsciiDigit(Text[I]))
            ++I;
    }
    if (I != Text.size())
        return false;
    return Rules.MaxLength <= 0 || Point <= IntegerPartLimit(Rules);
}

QString TdsEditCore::ExitText(const TdsEditRules &Rules, const QString &Text)
{
    if (!IsFloatKind(Rules.Kind))
        return Text;
    double Value = 0;
    if (!TdsMath::TryStrToFloat(Text, Value))
        Value = 0;
    return TdsMath::FormatDecimal(Value, Rules.Precision);
}
