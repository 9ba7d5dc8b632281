/*
 * Checks the amount arithmetic. EvaluateAmountExpression evaluates a text and raises EdsError on
 * bad syntax or too deep nesting. TAmountSheet::EvaluateSubstituted also rounds to cents. A
 * TAmountSheet holds cell texts named A1 to A7 and B1 to B7. Leaving an edited cell recomputes its
 * dependents and returns the cells it changed. Dependents, Highlighted and ShownText serve the
 * display.
 */
#include "UAmountSheet.h"
#include "UdsErrors.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(AmountSheet, EvaluatesArithmeticOnAmountTexts)
{
    const struct
    {
        const char *Text;
        double Expected;
    } Cases[] = {
        {"1000.00-100.00+0.00", 900},
        {"1000.00--100.00", 1100}, // a negative amount after a minus: no comment, no error
        {"900.00-2000.00*0.03", 840},
        {"-(2+3)*2", -10},
        {"((1+2)*(3+(4)))/7", 3},
        {"2*-3", -6},
        {"+5", 5},
        {" 7 / 2 ", 3.5}, // no integer division
        {"1/0", 0},       // a division by zero gives 0
        {"5/(2-2)", 0},
        {".5+1.", 1.5},
    };
    for (const auto &C : Cases)
        EXPECT_DOUBLE_EQ(EvaluateAmountExpression(QString::fromUtf8(C.Text)), C.Expected) << C.Text;

    // Empty text, a dangling operator, an unbalanced parenthesis, two numbers side by side, a
    // second dot and the full-width placeholder all raise EdsError.
    for (const char *Bad : {"", "1+", "abc", "(1", "1)", "1 2", "1..2", "－－－"})
        EXPECT_THROW(EvaluateAmountExpression(QString::fromUtf8(Bad)), EdsError) << Bad;
}

TEST(AmountSheet, DeepNestingIsRefusedInsteadOfExhaustingTheStack)
{
    // Parenthesis nesting and chains of unary signs are both limited. Twenty of either is
    // accepted; an even number of minuses gives 1. 200000 raises EdsError.
    const auto Nested = [](int Depth) { return QString(Depth, u'(') + QStringLiteral("1") + QString(Depth, u')'); };
    EXPECT_DOUBLE_EQ(EvaluateAmountExpression(Nested(20)), 1);
    EXPECT_DOUBLE_EQ(EvaluateAmountExpression(QString(20, u'-') + QStringLiteral("1")), 1);
    EXPECT_THROW(EvaluateAmountExpression(Nested(200000)), EdsError);
    EXPECT_THROW(EvaluateAmountExpression(QString(200000, u'-') + QStringLiteral("1")), EdsError);
}

TEST(AmountSheet, RoundsToCentsHalvesAwayFromZeroAndTreatsSlashZeroAsZero)
{
    const struct
    {
        const char *Text;
        double Expected;
    } Cases[] = {
        {"0.005", 0.01},    {"-0.005", -0.01}, {"2.675", 2.68},
        {"1.004", 1.0},     {"100/0.00", 0},   {"100/0.001", 0}, // the text holds "/0.00"
        {"100/0.10", 1000},
    };
    for (const auto &C : Cases)
        EXPECT_DOUBLE_EQ(TAmountSheet::EvaluateSubstituted(QString::fromUtf8(C.Text)), C.Expected) << C.Text;
}

TEST(AmountSheet, WorkedExampleRecomputesTheDependentsOfAChangedAmount)
{
    TAmountSheet Sheet;
    Sheet.SetText(u"B1"_s, u"2000.00"_s);
    Sheet.SetText(u"B3"_s, u"100.00"_s);
    Sheet.SetText(u"B2"_s, u"1000.00"_s);
    // The second argument is the text before editing. B2 changed from 0.00, so B5 = 1000 - 100 =
    // 900, B6 follows B5, and B7 = 900 - 2000*0.03 = 840.
    EXPECT_EQ(Sheet.Leave(u"B2"_s, u"0.00"_s), (QStringList{u"B5"_s, u"B6"_s, u"B7"_s}));
    EXPECT_EQ(Sheet.Text(u"B5"_s), u"900.00"_s);
    EXPECT_EQ(Sheet.Text(u"B6"_s), u"900.00"_s);
    EXPECT_EQ(Sheet.Text(u"B7"_s), u"840.00"_s);

    // A negative amount, and a B7 whose half cent rounds away from zero.
    Sheet.SetText(u"B1"_s, u"0.50"_s);
    Sheet.SetText(u"B2"_s, u"-100.00"_s);
    Sheet.SetText(u"B3"_s, u"-100.00"_s);
    // B5 = -100 - (-100) = 0, and B7 = 0 - 0.50*0.03 = -0.015, which rounds away from zero to
    // -0.02.
    Sheet.Leave(u"B2"_s, u"1000.00"_s);
    EXPECT_EQ(Sheet.Text(u"B5"_s), u"0.00"_s);
    EXPECT_EQ(Sheet.Text(u"B7"_s), u"-0.02"_s);
}

TEST(AmountSheet, LeavingWithoutAChangeKeepsWhatWasTypedOver)
{
    TAmountSheet Sheet;
    Sheet.SetText(u"B2"_s, u"1000.00"_s);
    Sheet.Leave(u"B2"_s, u"0.00"_s);
    Sheet.SetText(u"B5"_s, u"123.00"_s);
    // The texts are compared as cent amounts: 1000.0005 rounds to 1000.00, so nothing counts as
    // changed and the typed-over B5 stays.
    EXPECT_TRUE(Sheet.Leave(u"B2"_s, u"1000.00"_s).isEmpty());
    Sheet.SetText(u"B2"_s, u"1000.0005"_s);
    EXPECT_TRUE(Sheet.Leave(u"B2"_s, u"1000.00"_s).isEmpty());
    EXPECT_EQ(Sheet.Text(u"B5"_s), u"123.00"_s);

    Sheet.SetText(u"B2"_s, u"1000.01"_s);
    EXPECT_FALSE(Sheet.Leave(u"B2"_s, u"1000.00"_s).isEmpty());
    EXPECT_EQ(Sheet.Text(u"B5"_s), u"1000.01"_s);
}

TEST(AmountSheet, DependentsAndHighlights)
{
    const struct
    {
        const char *Name;
        QStringList Dependents;
        QStringList Highlighted;
    } Cases[] = {
        {"A1", {}, {}},
        {"A2", {u"A5"_s}, {u"A5"_s, u"A6"_s}},
        {"A4", {u"A5"_s}, {u"A5"_s, u"A6"_s}},
        {"A5", {u"A6"_s}, {u"A6"_s}},
        {"A7", {}, {}},
        {"B1", {u"B7"_s}, {u"B7"_s}},
        {"B2", {u"B5"_s}, {u"B5"_s, u"B6"_s, u"B7"_s}},
        {"B5", {u"B6"_s, u"B7"_s}, {u"B6"_s, u"B7"_s}},
        {"B7", {}, {}},
    };
    const TAmountSheet Sheet;
    for (const auto &C : Cases) {
        EXPECT_EQ(Sheet.Dependents(QString::fromLatin1(C.Name)), C.Dependents) << C.Name;
        EXPECT_EQ(Sheet.Highlighted(QString::fromLatin1(C.Name)), C.Highlighted) << C.Name;
    }
}

TEST(AmountSheet, ShownTextFormatsNumbersButKeepsMinusOneAndThePlaceholder)
{
    const struct
    {
        const char *Text;
        const char *Shown;
    } Cases[] = {
        {"12", "12.00"}, {"840", "840.00"}, {"-0.5", "-0.50"}, {"-1", "-1"}, {" 　       －－－", " 　       －－－"},
        {"", ""},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TAmountSheet::ShownText(QString::fromUtf8(C.Text)), QString::fromUtf8(C.Shown)) << C.Text;
}

TEST(AmountSheet, AFailingFormulaKeepsWhatWasSetBeforeIt)
{
    TAmountSheet Sheet;
    Sheet.SetText(u"B2"_s, u"10.00"_s);
    Sheet.SetText(u"B1"_s, u"abc"_s);
    // B1's text breaks only B7's formula. B5 and B6 are computed before it and keep their new
    // value, while B7 keeps 0.00.
    EXPECT_THROW(Sheet.Leave(u"B2"_s, u"0.00"_s), EdsError);
    EXPECT_EQ(Sheet.Text(u"B5"_s), u"10.00"_s);
    EXPECT_EQ(Sheet.Text(u"B6"_s), u"10.00"_s);
    EXPECT_EQ(Sheet.Text(u"B7"_s), u"0.00"_s);
}
