/*
 * Tests the string helpers in TdsStrUtils: ASCII character-class checks, numeric checks with and
 * without a minus sign, splitting, collecting one field of a ResultTable, quoting for a list,
 * 1-based copying and trimming. Output lists are preset with a stray entry to show that each call
 * replaces the list rather than appending to it.
 */
#include "UdsErrors.h"
#include "UdsResultTable.h"
#include "UdsStrUtils.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Both checks return true for an empty text and accept only ASCII letters and digits.
TEST(StrUtils, CharacterClassTests)
{
    const struct
    {
        const char *Text;
        bool AlphaNumeric;
        bool Digits;
    } Cases[] = {
        {"", true, true},      {"0123456789", true, true}, {"abcXYZ09", true, false}, {"a b", false, false},
        {"a_b", false, false}, {"中文", false, false},     {"１２", false, false}, // full-width digits are not ASCII
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(TdsStrUtils::IsAlphaNumeric(QString::fromUtf8(C.Text)), C.AlphaNumeric) << C.Text;
        EXPECT_EQ(TdsStrUtils::IsDigits(QString::fromUtf8(C.Text)), C.Digits) << C.Text;
    }
}

// The second argument allows a minus sign. "1e-3" needs it because the exponent's minus counts
// too.
TEST(StrUtils, IsNumeric)
{
    const struct
    {
        const char *Text;
        bool Plain;
        bool WithNegative;
    } Cases[] = {
        {"-1.5", false, true}, {"1.5", true, true}, {"1e3", true, true},   {"1e-3", false, true}, // holds a minus sign
        {"abc", false, false}, {"", false, false},  {"1,5", false, false}, {" 1", false, false},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(TdsStrUtils::IsNumeric(QString::fromUtf8(C.Text), false), C.Plain) << C.Text;
        EXPECT_EQ(TdsStrUtils::IsNumeric(QString::fromUtf8(C.Text), true), C.WithNegative) << C.Text;
    }
}

// Empty fields between separators stay, but a single leading or trailing separator adds no field.
// So ",," gives one empty field, "," gives none, and an empty separator leaves the text whole.
TEST(StrUtils, SplitString)
{
    const struct
    {
        const char *Text;
        const char *Separator;
        QStringList Expected;
    } Cases[] = {
        {"a,,b", ",", {u"a"_s, u""_s, u"b"_s}}, // empty fields between separators stay
        {",a", ",", {u"a"_s}},
        {"a,", ",", {u"a"_s}},
        {",,", ",", {u""_s}},
        {",", ",", {}},
        {"", ",", {}},
        {"abc", ",", {u"abc"_s}},
        {"abc", "", {u"abc"_s}},
        {"2.0.0.1", ".", {u"2"_s, u"0"_s, u"0"_s, u"1"_s}},
        {"a||b||", "||", {u"a"_s, u"b"_s}},
        {"甲、乙", "、", {u"甲"_s, u"乙"_s}},
    };
    for (const auto &C : Cases) {
        // The stray entry must be gone after SplitString, including when the result is empty.
        QStringList List{QStringLiteral("left over")};
        TdsStrUtils::SplitString(QString::fromUtf8(C.Text), QString::fromUtf8(C.Separator), List);
        EXPECT_EQ(List, C.Expected) << C.Text;
    }
}

// The field name is matched ignoring case, a NULL cell becomes an empty QString, and an unknown
// field throws EdsError.
TEST(StrUtils, FieldValuesToList)
{
    ResultTable Table;
    Table.SetFields({QStringLiteral("ID"), QStringLiteral("Name")});
    Table.AppendRow({qint64(1), QStringLiteral("甲")});
    Table.AppendRow({qint64(2), QVariant()});
    QStringList List{QStringLiteral("left over")};
    TdsStrUtils::FieldValuesToList(Table, QStringLiteral("name"), List);
    EXPECT_EQ(List, QStringList({QStringLiteral("甲"), QString()}));
    EXPECT_THROW(TdsStrUtils::FieldValuesToList(Table, QStringLiteral("Missing"), List), EdsError);
}

// Each item is wrapped in single quotes with inner quotes doubled, as in "O''Brien". An empty list
// gives an empty string.
TEST(StrUtils, JoinQuoted)
{
    EXPECT_EQ(TdsStrUtils::JoinQuoted({u"1"_s, u"2"_s, u"O'Brien"_s}, u','), QStringLiteral("'1','2','O''Brien'"));
    EXPECT_EQ(TdsStrUtils::JoinQuoted({u"x"_s}, u','), QStringLiteral("'x'"));
    EXPECT_EQ(TdsStrUtils::JoinQuoted({}, u','), QString());
}

// The index is 1-based: 4 on "abcdef" gives "def". An index of 1 or less returns the whole text,
// and one past the end gives "".
TEST(StrUtils, CopyFrom)
{
    const struct
    {
        const char *Text;
        int Index;
        const char *Expected;
    } Cases[] = {
        {"abcdef", 4, "def"}, {"abc", 4, ""}, {"abc", 3, "c"}, {"abc", 1, "abc"}, {"abc", 0, "abc"}, {"abc", -5, "abc"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TdsStrUtils::CopyFrom(QString::fromUtf8(C.Text), C.Index), QString::fromUtf8(C.Expected))
            << C.Text << ' ' << C.Index;
}

// Leading and trailing ASCII blanks and control characters such as 0x01 and 0x1f are stripped.
// Blanks between words stay.
TEST(StrUtils, TrimRemovesOnlyControlsAndBlanks)
{
    const struct
    {
        const char *Text;
        const char *Expected;
    } Cases[] = {
        {"  a b \t\r\n", "a b"},
        {"\x01\x1f"
         "a",
         "a"},
        {"\xe3\x80\x80"
         "a\xe3\x80\x80",
         "\xe3\x80\x80"
         "a\xe3\x80\x80"}, // a full-width space is data
        {" \t ", ""},
        {"", ""},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TdsStrUtils::Trim(QString::fromUtf8(C.Text)), QString::fromUtf8(C.Expected)) << C.Text;
}
