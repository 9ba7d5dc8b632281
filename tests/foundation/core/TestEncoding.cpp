/*
 * Checks the GBK and GB18030 conversions: ToGBK reports through its flag when a character has no
 * GBK form, GBKLength counts the bytes of the GBK form, and CutGBK shortens a text to a byte limit
 * without splitting a character.
 */
#include "UdsEncoding.h"

#include <gtest/gtest.h>

TEST(Encoding, GBKRoundTripAndFailureReport)
{
    bool Ok = false;
    EXPECT_EQ(TdsEncoding::ToGBK(QStringLiteral("中a"), &Ok),
              QByteArray("\xd6\xd0"
                         "a"));
    EXPECT_TRUE(Ok);
    EXPECT_EQ(TdsEncoding::FromGBK(QByteArray("\xd6\xd0\xce\xc4")), QStringLiteral("中文"));

    const QString Emoji = QString::fromUtf8("a\xf0\x9f\x98\x80");
    // Only the flag is checked here, not the bytes returned for such a text.
    TdsEncoding::ToGBK(Emoji, &Ok);
    EXPECT_FALSE(Ok);
    EXPECT_EQ(TdsEncoding::FromGB18030(TdsEncoding::ToGB18030(Emoji)), Emoji); // GB18030 keeps everything
}

TEST(Encoding, GBKLength)
{
    const struct
    {
        const char *Text;
        int Bytes;
    } Cases[] = {
        {"", 0}, {"abc", 3}, {"中文", 4}, {"a中b", 4}, {"增值税即征即退", 14},
    };
    // Chinese characters count two bytes and ASCII one, so "a中b" gives 1 + 2 + 1 = 4.
    for (const auto &C : Cases)
        EXPECT_EQ(TdsEncoding::GBKLength(QString::fromUtf8(C.Text)), C.Bytes) << C.Text;
}

TEST(Encoding, CutGBKAtACharacterBoundary)
{
    const struct
    {
        const char *Text;
        int MaxBytes;
        const char *Expected;
    } Cases[] = {
        {"中文abc", 3, "中"}, // half a character is dropped
        {"中文abc", 4, "中文"}, {"中文abc", 5, "中文a"}, {"a中文", 2, "a"},
        {"abc", 0, ""},         {"abc", -1, ""},         {"abc", 10, "abc"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TdsEncoding::CutGBK(QString::fromUtf8(C.Text), C.MaxBytes), QString::fromUtf8(C.Expected))
            << C.Text << ' ' << C.MaxBytes;

    // A surrogate pair is never split, whatever the limit.
    const QString Mixed = QString::fromUtf8("a\xf0\x9f\x98\x80中b");
    // Each limit from 0 to 8 must give a prefix of the text that ends on no high surrogate and
    // fits the limit in GBK bytes.
    for (int Max = 0; Max <= 8; ++Max) {
        const QString Cut = TdsEncoding::CutGBK(Mixed, Max);
        EXPECT_TRUE(Mixed.startsWith(Cut)) << Max;
        EXPECT_TRUE(Cut.isEmpty() || !Cut.back().isHighSurrogate()) << Max;
        EXPECT_LE(TdsEncoding::GBKLength(Cut), Max);
    }
}
