/*
 * Builds and evaluates the refund amount sheet. Each amount is kept as text, and its formula's
 * references are replaced by the current texts. The result is parsed by a small recursive-descent
 * calculator and rounded to two decimals. TExpressionParser walks the text once with a single
 * cursor, and its depth counter guards how deep Factor can recurse. TAmountSheet uses it through
 * EvaluateAmountExpression. Recompute and Leave write results back into the texts, depth first, so
 * that later formulas read amounts written earlier in the same pass.
 */
#include "UAmountSheet.h"

#include "UdsErrors.h"
#include "UdsMath.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Recursive descent over the whole text; any character it cannot take is an error.
class TExpressionParser
{
public:
    // FText is only a reference, so the parsed string must outlive the parser;
    // EvaluateAmountExpression keeps it alive by parsing within a single expression.
    explicit TExpressionParser(const QString &Text) : FText(Text) {}

    double Parse()
    {
        // Once the sum ends, only blanks may remain: "1 2" parses as 1 and then fails on "2", and
        // "1e5" fails on "e".
        const double Result = Sum();
        SkipBlanks();
        if (FPos != FText.size())
            Fail();
        return Result;
    }

private:
    double Sum()
    {
        // Each operand of a sum is a Product, so * and / bind tighter. Operators are applied left
        // to right: "10-2-3" gives (10-2)-3 = 5.
        double Result = Product();
        while (true) {
            if (Take(u'+'))
                Result += Product();
            else if (Take(u'-'))
                Result -= Product();
            else
                return Result;
        }
    }

    double Product()
    {
        double Result = Factor();
        while (true) {
            if (Take(u'*')) {
                Result *= Factor();
            } else if (Take(u'/')) {
                const double Divisor = Factor();
                Result = Divisor == 0 ? 0 : Result / Divisor;
            } else {
                return Result;
            }
        }
    }

    double Factor()
    {
        // Real formulas nest a few levels; a bound keeps a hostile text from exhausting the stack.
        if (++FDepth > MaxDepth)
            Fail();
        double Result;
        // A unary sign is needed because substituted texts may be negative: "{A2}-{A3}" with A3
        // "-5.00" becomes "10.00--5.00", which gives 10 - (-5) = 15.
        if (Take(u'-')) {
            Result = -Factor();
        } else if (Take(u'+')) {
            Result = Factor();
        } else if (Take(u'(')) {
            Result = Sum();
            if (!Take(u')'))
                Fail();
        } else {
            Result = Number();
        }
        // Depth is given back only on a normal return; after Fail throws, the whole parser is
        // dropped.
        --FDepth;
        return Result;
    }

    double Number()
    {
        SkipBlanks();
        const qsizetype Start = FPos;
        // Only digits and dots are taken here; signs are handled by Factor. A run such as "1.2.3"
        // goes to TryStrToFloat whole, and a false return fails.
        while (FPos < FText.size() && (FText[FPos].isDigit() || FText[FPos] == u'.'))
            ++FPos;
        double Result = 0;
        if (FPos == Start || !TdsMath::TryStrToFloat(FText.mid(Start, FPos - Start), Result))
            Fail();
        return Result;
    }

    bool Take(QChar C)
    {
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == C) {
            ++FPos;
            return true;
        }
        return false;
    }

    void SkipBlanks()
    {
        // Only the space character counts as a blank, so a tab anywhere makes the text fail.
        while (FPos < FText.size() && FText[FPos] == u' ')
            ++FPos;
    }

    static constexpr int MaxDepth = 64;
    int FDepth = 0;

    [[noreturn]] void Fail() const { throw EdsError(u"金额公式“%1”无法计算，请检查各项金额！"_s.arg(FText)); }

    const QString &FText;
    qsizetype FPos = 0;
};

} // namespace

double EvaluateAmountExpression(const QString &Text)
{
    return TExpressionParser(Text).Parse();
}

TAmountSheet::TAmountSheet()
{
    // Every amount starts as "0.00", so a formula that refers to any of Names can be substituted
    // and parsed straight away.
    for (const QString &Name : Names())
        FTexts.insert(Name, u"0.00"_s);
    // Only A5, A6, B5, B6 and B7 are computed; Formula gives "" for the rest, and Evaluate turns
    // that into 0.
    FFormulas = {
        {u"A5"_s, u"={A2}-{A3}+{A4}"_s}, {u"A6"_s, u"={A5}"_s},           {u"B5"_s, u"={B2}-{B3}+{B4}"_s},
        {u"B6"_s, u"={B5}"_s},           {u"B7"_s, u"={B5}-{B1}*0.03"_s},
    };
}

const QStringList &TAmountSheet::Names()
{
    static const QStringList Result{u"A1"_s, u"A2"_s, u"A3"_s, u"A4"_s, u"A5"_s, u"A6"_s, u"A7"_s,
                                    u"B1"_s, u"B2"_s, u"B3"_s, u"B4"_s, u"B5"_s, u"B6"_s, u"B7"_s};
    return Result;
}

double TAmountSheet::Value(const QString &Text)
{
    double Result = 0;
    return TdsMath::TryStrToFloat(Text, Result) ? Result : 0;
}

QString TAmountSheet::ShownText(const QString &Text)
{
    double Number = 0;
    if (!TdsMath::TryStrToFloat(Text, Number) || Number == -1)
        return Text;
    return TdsMath::FormatFloat(u"0.00"_s, Number);
}

QStringList TAmountSheet::Dependents(const QString &Name) const
{
    QStringList Result;
    const QString Reference = u'{' + Name + u'}';
    // The match ignores case, and results follow the order of Names: A2 yields A5, and B1 yields
    // only B7.
    for (const QString &Other : Names())
        if (Formula(Other).contains(Reference, Qt::CaseInsensitive))
            Result << Other;
    return Result;
}

QStringList TAmountSheet::Highlighted(const QString &Name) const
{
    QStringList Result;
    // Each dependent comes before its own: A2 gives A5 then A6, and B2 gives B5, B6, B7.
    for (const QString &Dependent : Dependents(Name))
        Result << Dependent << Highlighted(Dependent);
    return Result;
}

// A "{" that is never closed drops the rest of the text.
QString TAmountSheet::Substituted(const QString &Expression) const
{
    QString Output;
    QString Reference;
    bool InReference = false;
    for (QChar C : Expression) {
        if (C == u'{') {
            InReference = true;
            // A second "{" before a "}" discards the reference gathered so far.
            Reference.clear();
        } else if (C == u'}') {
            InReference = false;
            if (!FTexts.contains(Reference))
                throw EdsError(u"金额公式引用了不存在的金额“%1”！"_s.arg(Reference));
            // The stored text is inserted exactly as it is, so its sign and format become part of
            // the expression.
            Output += FTexts.value(Reference);
        } else if (InReference) {
            Reference += C;
        } else {
            Output += C;
        }
    }
    return Output;
}

double TAmountSheet::Evaluate(const QString &Name) const
{
    const QString Text = Formula(Name);
    if (!Text.startsWith(u'='))
        return 0;
    return EvaluateSubstituted(Substituted(Text.mid(1)));
}

double TAmountSheet::EvaluateSubstituted(const QString &Expression)
{
    // This check runs before parsing, so a text holding "/0.00" returns 0 even where the rest
    // would not parse.
    if (Expression.contains(u"/0.00"_s))
        return 0;
    return TdsMath::RoundDecimal(EvaluateAmountExpression(Expression), 2);
}

void TAmountSheet::RecomputeInto(const QString &Name, QStringList &Set)
{
    for (const QString &Dependent : Dependents(Name)) {
        // The value is written before recursing, so deeper formulas read it. With B2 = 100, B3 =
        // 20, B4 = 0 and B1 = 1000, B5 becomes "80.00", then B6 "80.00" and B7 "50.00" (80 - 1000
        // × 0.03).
        FTexts[Dependent] = TdsMath::FormatFloat(u"0.00"_s, Evaluate(Dependent));
        Set << Dependent;
        RecomputeInto(Dependent, Set);
    }
}

QStringList TAmountSheet::Recompute(const QString &Name)
{
    QStringList Set;
    RecomputeInto(Name, Set);
    return Set;
}

QStringList TAmountSheet::Leave(const QString &Name, const QString &EntryText)
{
    // Values are compared, not texts: entering at "12.3" and leaving at "12.30" recomputes
    // nothing.
    if (std::abs(Value(Text(Name)) - Value(EntryText)) <= 0.001)
        return {};
    return Recompute(Name);
}
