/*
 * Tests the number helpers in TdsMath: mask-driven formatting, rounding half away from zero on the
 * decimal value, fixed-decimal and general 15-significant-digit text, and strict parsing of plain
 * numbers. Most tests are tables of cases checked one row at a time, with the failing input
 * streamed into the message. The CommaDecimalLocale fixture switches both the C and the Qt locale
 * to a comma-decimal one for a single test, then restores them. That test checks that formatting
 * and parsing keep '.' as the point and ',' as the group separator.
 */
#include "UdsErrors.h"
#include "UdsMath.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

// Each row pairs a mask with a value and the exact text FormatFloat must give. The cases cover
// decimal rounding, digit grouping, the positive, negative and zero sections split by ';',
// optional '#' digits, quoted literals, very large values and NaN.
TEST(FormatFloat, MaskTable)
{
    // The strings are UTF-8 so that full-width currency signs and Chinese zero-section texts
    // survive QString::fromUtf8.
    const struct
    {
        const char *Mask;
        double Value;
        const char *Expected;
    } Cases[] = {
        {"0.00", 2.675, "2.68"}, // halves away from zero on the decimal
        {"0.00", 1.005, "1.01"},
        {"0.00", -1.005, "-1.01"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"#,##0.00", 1234567, "1,234,567.00"},
        {"#,##0.00", 0.1 + 0.2, "0.30"},
        {"#,##0", 999.5, "1,000"}, // carry reaches a new group
        {"0.00", 999.995, "1000.00"},
        {"0.00", -0.001, "0.00"}, // never "-0.00"
        {"0.00", -0.0, "0.00"},
        {"￥#,##0.00", 1234.5, "￥1,234.50"},
        {"￥#,##0.00", -1234.5, "-￥1,234.50"}, // no negative section: "-" before the positive one
        {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
        {"#,##0.00;;零", -1.5, "-1.50"}, // an empty section falls back to the positive one
        {"#,##0.00;(#,##0.00);零", 0, "零"},
        {"#,##0.00;(#,##0.00);零", -0.001, "零"}, // what rounds to zero takes the zero section
        {"0.0;-0.0;\"无\"", 0.04, "无"},
        {"0.##", 5, "5"}, // no point without fraction digits
        {"0.##", 5.1, "5.1"},
        {"0.##", 0.125, "0.13"},
        {"0.0#", 3, "3.0"},
        {"0.0#", 3.14159, "3.14"},
        {"#.##", 0.5, ".5"},
        {"#.##", 0, ""},
        {"#", 0.4, ""},
        {".00", 12.345, "12.35"}, // integer digits are never dropped
        {"00000", 42, "00042"},
        {"0,000,000", 12, "0,000,012"},
        {"00-00", 1234, "12-34"}, // literals between placeholders
        {"0", 123456, "123456"},
        {"'#'0", 7, "#7"}, // quoted literals hide mask characters
        {"\"a;b\"0.0", 7, "a;b7.0"},
        {"0.000000000000000000", 0.1, "0.100000000000000000"}, // 15 significant digits, no binary noise
        {"0", 1e20, "100000000000000000000"},
        {"#,##0.00", 123456789012.345, "123,456,789,012.35"},
        {"", 900.0, "900"}, // no mask: the general form
        {";0.00", 1.5, "1.5"},
        {"0.00", std::nan(""), "NAN"},
    };
    // Streaming the mask and value after EXPECT_EQ names the failing row without stopping the
    // loop.
    for (const auto &C : Cases)
        EXPECT_EQ(TdsMath::FormatFloat(QString::fromUtf8(C.Mask), C.Value), QString::fromUtf8(C.Expected))
            << C.Mask << ' ' << C.Value;
}

// The expected results are doubles compared exactly, so each result must be the nearest double to
// the decimal answer. For example, 2.675 is stored slightly below 2.675 and must still come out as
// 2.68.
TEST(RoundDecimal, HalvesAwayFromZeroOnTheDecimal)
{
    const struct
    {
        double Value;
        int Digits;
        double Expected;
    } Cases[] = {
        {2.675, 2, 2.68},
        {-1.005, 2, -1.01},
        {1.5, 0, 2},
        {2.5, 0, 3},
        {-2.5, 0, -3},
        {0.4, 0, 0},
        {1234.5678, 3, 1234.568},
        {123456789.123456789, 4, 123456789.1235},
        {1e-20, 5, 0},
        {0.1 + 0.2, 10, 0.3},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TdsMath::RoundDecimal(C.Value, C.Digits), C.Expected) << C.Value << ' ' << C.Digits;
    // -0.004 rounds to zero at 2 digits, and the result must be +0, not -0, which signbit checks.
    EXPECT_FALSE(std::signbit(TdsMath::RoundDecimal(-0.004, 2)));
}

// Both RoundDecimal and FormatDecimal reject a negative digit count with an EdsError carrying the
// same message.
TEST(RoundDecimal, NegativeDigitsRaise)
{
    // The unary plus turns each captureless lambda into a plain function pointer, so both have one
    // type and fit in a single initializer list.
    for (auto Call : {+[] { TdsMath::RoundDecimal(1, -1); }, +[] { TdsMath::FormatDecimal(1, -1); }}) {
        try {
            Call();
            // ADD_FAILURE records the missing throw but lets the loop go on to the next call.
            ADD_FAILURE() << "no exception";
        } catch (const EdsError &Error) {
            EXPECT_EQ(Error.Message(), QStringLiteral("小数点后的位数必须大于等于零！"));
        }
    }
}

// Unlike the "0.##" mask, FormatDecimal always writes exactly Digits fraction digits and rounds
// half away from zero, so 0.5 with 0 digits gives "1" and -0.001 with 2 digits gives "0.00".
TEST(FormatDecimal, AlwaysTheGivenDecimals)
{
    const struct
    {
        double Value;
        int Digits;
        const char *Expected;
    } Cases[] = {
        {3, 2, "3.00"}, {0.125, 2, "0.13"}, {-0.001, 2, "0.00"}, {1234567.891, 2, "1234567.89"},
        {0.5, 0, "1"},  {-0.5, 0, "-1"},    {0, 0, "0"},         {-12.3456, 3, "-12.346"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TdsMath::FormatDecimal(C.Value, C.Digits), QString::fromUtf8(C.Expected)) << C.Value;
}

// The plain form stays up to 15 integer digits: 999999999999999 is plain, while 1e15 switches to
// "1E15". Small values switch below 0.0001, so 1e-5 becomes "1E-5". The exponent has no plus sign
// and no leading zeros, and longer mantissas are rounded to 15 significant digits.
TEST(FloatToStrGeneral, FifteenSignificantDigits)
{
    const struct
    {
        double Value;
        const char *Expected;
    } Cases[] = {
        {900.0, "900"},
        {0.1 + 0.2, "0.3"},
        {-2.5, "-2.5"},
        {-0.0, "0"},
        {0.0001, "0.0001"},
        {1e-5, "1E-5"},
        {-1.5e-5, "-1.5E-5"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {123456789012345678.0, "1.23456789012346E17"},
        {1234.56789012345678, "1234.56789012346"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TdsMath::FloatToStrGeneral(C.Value), QString::fromUtf8(C.Expected)) << C.Expected;
}

// Only an optional sign, ASCII digits, at most one point and an optional exponent are accepted.
// Blanks, commas, hex, inf/nan, full-width digits, a bare point or sign, and values that overflow
// a double all fail.
TEST(TryStrToFloat, AcceptsOnlyPlainNumbers)
{
    const struct
    {
        const char *Text;
        bool Ok;
        double Value;
    } Cases[] = {
        {"1.5", true, 1.5},  {"-1.5", true, -1.5}, {"+2", true, 2},     {"1e3", true, 1000}, {"1E-3", true, 0.001},
        {".5", true, 0.5},   {"5.", true, 5},      {"007", true, 7},    {"", false, 0},      {" 1", false, 0},
        {"1 ", false, 0},    {"1,5", false, 0},    {"1,000", false, 0}, {"abc", false, 0},   {".", false, 0},
        {"-", false, 0},     {"1e", false, 0},     {"e5", false, 0},    {"--1", false, 0},   {"1.2.3", false, 0},
        {"0x10", false, 0},  {"inf", false, 0},    {"nan", false, 0},   {"１", false, 0}, // full-width digit
        {"1e400", false, 0},                                                              // out of range
    };
    for (const auto &C : Cases) {
        // Presetting -99 lets the next check show that a failed parse leaves the output untouched.
        double Value = -99;
        EXPECT_EQ(TdsMath::TryStrToFloat(QString::fromUtf8(C.Text), Value), C.Ok) << C.Text;
        EXPECT_EQ(Value, C.Ok ? C.Value : -99) << C.Text;
    }
}

// Number texts must read the same under a comma-decimal locale.
class CommaDecimalLocale : public ::testing::Test
{
protected:
    // Tries several comma-decimal C locales and keeps the first that setlocale accepts. If none is
    // installed, the C locale stays as it was, but the Qt default still becomes German.
    void SetUp() override
    {
        // setlocale with nullptr returns the current locale's name. It is copied into a
        // std::string because later setlocale calls may overwrite the returned buffer.
        FSavedC = std::setlocale(LC_ALL, nullptr);
        FSavedQt = QLocale();
        for (const char *Name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
            if (std::setlocale(LC_ALL, Name))
                break;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // Restores both locales so later tests run under the process's original settings.
    void TearDown() override
    {
        std::setlocale(LC_ALL, FSavedC.c_str());
        QLocale::setDefault(FSavedQt);
    }

private:
    // The saved C locale name, reapplied in TearDown.
    std::string FSavedC;
    QLocale FSavedQt;
};

// Under the German default, output still uses '.' as the point and ',' for groups, and "0,5" is
// refused rather than read as one half.
TEST_F(CommaDecimalLocale, NumberTextsIgnoreTheProcessLocale)
{
    EXPECT_EQ(TdsMath::FormatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1,234.50"));
    EXPECT_EQ(TdsMath::FloatToStrGeneral(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(TdsMath::FormatDecimal(2.675, 2), QStringLiteral("2.68"));
    double Value = 0;
    EXPECT_TRUE(TdsMath::TryStrToFloat(QStringLiteral("0.5"), Value));
    EXPECT_EQ(Value, 0.5);
    EXPECT_FALSE(TdsMath::TryStrToFloat(QStringLiteral("0,5"), Value));
}
