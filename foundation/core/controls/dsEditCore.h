#pragma once

#include <QChar>
#include <QString>

// dekFloat and dekCurrency behave alike everywhere (the float kinds).
enum TdsEditKind { dekGeneral, dekLetter, dekNumeric, dekFloat, dekCurrency, dekUrl };

struct TdsEditRules
{
    TdsEditKind Kind = dekGeneral;
    int MaxLength = 0; // bytes of the code-page-936 text; 0 is no limit
    int Precision = 2;
    bool AllowMinus = true;
};

// The edit's text and selection (the caret stands at SelStart).
struct TdsEditState
{
    QString Text;
    int SelStart = 0;
    int SelLength = 0;
};

// The input rules of the edit control, free of widgets.
class TdsEditCore
{
public:
    TdsEditCore() = delete;

    // The characters the keys stand for in the key rules.
    static constexpr QChar KeyCopy = QChar(3);
    static constexpr QChar KeyBackspace = QChar(8);
    static constexpr QChar KeyPaste = QChar(22);
    static constexpr QChar KeyCut = QChar(24);

    // Float edits hold at most 15 bytes whatever was set before.
    static constexpr int FloatMaxLength = 15;
    static constexpr int MinPrecision = 0;
    static constexpr int MaxPrecision = 4;

    static bool IsFloatKind(TdsEditKind Kind) { return Kind == dekFloat || Kind == dekCurrency; }
    static int ClampPrecision(int Value);

    // The key rules of the kind for one typed character or clipboard key; the
    // selection does not count, the byte limit is not looked at.
    static bool AcceptsKey(const TdsEditRules &Rules, QChar Key, const QString &Text, int SelStart);
    // Typed text (a key's character, an input method's commit) replacing the selection:
    // every character passes the key rules where it lands, and the result fits MaxLength.
    static bool AcceptsTyped(const TdsEditRules &Rules, const TdsEditState &State, const QString &Typed);
    // What a paste inserts in place of the selection, "" for nothing: text of another
    // kind is refused, the rest is cut to the bytes left, and a float edit takes only
    // what leaves a number it could have been typed into, read as PastedAmount reads it.
    static QString FilterPaste(const TdsEditRules &Rules, const TdsEditState &State, const QString &Pasted);
    // A pasted amount as the number it shows: without surrounding blanks, a leading ￥ or ¥,
    // and group separators where they group the whole part by threes ("￥1,234.56" gives
    // "1234.56"). Text that is no amount so written is answered as it is.
    static QString PastedAmount(const QString &Pasted);
    // The text a float edit shows when left: its value with Precision decimals, 0 for
    // what is no number. Other kinds keep their text.
    static QString ExitText(const TdsEditRules &Rules, const QString &Text);
    // Whether Text could have been typed into a float edit with these rules.
    static bool FitsFloatGrammar(const TdsEditRules &Rules, const QString &Text);

private:
    static bool InKindSet(const TdsEditRules &Rules, QChar Key);
    static int IntegerPartLimit(const TdsEditRules &Rules);
    static QString Replaced(const TdsEditState &State, const QString &Inserted);
};
