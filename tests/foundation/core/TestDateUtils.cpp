/*
 * Checks the date helpers through case tables: each case gives a text and the date it should
 * yield, or an invalid QDate where the text must be refused. Parsing is checked through both the
 * Try form, which reports by its result and output argument, and the plain form, which returns the
 * date; the compact parser also takes a layout kind. A last test pins the fixed text of FormatDate
 * and FormatDateTime.
 */
#include "UdsDateUtils.h"

#include <gtest/gtest.h>

TEST(DateUtils, TryParseDate)
{
    // ThisYear / 100 * 100 keeps only the century, so "24-3-5" expects year 24 of the current
    // century.
    const int ThisYear = QDate::currentDate().year();
    const struct
    {
        const char *Text;
        QDate Expected;
    } Cases[] = {
        {"2024-03-05", QDate(2024, 3, 5)},
        {"2024/03/05", QDate(2024, 3, 5)}, // slashes read like hyphens
        {"2024/3/5", QDate(2024, 3, 5)},
        {" 2024-3-5 ", QDate(2024, 3, 5)},
        {"24-3-5", QDate(ThisYear / 100 * 100 + 24, 3, 5)},
        {"3-5", QDate(ThisYear, 3, 5)},  // month and day of this year
        {"20240305", QDate(2024, 3, 5)}, // YYYYMMDD
        {"240305", QDate(2024, 3, 5)},   // YYMMDD, 2000-2099
        {"991231", QDate(2099, 12, 31)},
        {"000101", QDate(2000, 1, 1)},
        {"20240231", QDate()}, // 31 February
        {"2024-02-30", QDate()},
        {"2023-02-29", QDate()},
        {"2024-13-01", QDate()},
        {"", QDate()},
        {"abc", QDate()},
        {"2024030", QDate()},
        {"00000101", QDate()}, // there is no year 0
        {"2024-03-05x", QDate()},
        {"2024-03-05-01", QDate()},
        {"2024--05", QDate()},
        {"12024-03-05", QDate()},
    };
    for (const auto &C : Cases) {
        // A date no case expects, so a failed parse that still wrote to Date shows up.
        const QDate Untouched(1999, 1, 1);
        QDate Date = Untouched;
        EXPECT_EQ(TdsDateUtils::TryParseDate(QString::fromUtf8(C.Text), Date), C.Expected.isValid()) << C.Text;
        EXPECT_EQ(Date, C.Expected.isValid() ? C.Expected : Untouched) << C.Text;
        EXPECT_EQ(TdsDateUtils::ParseDate(QString::fromUtf8(C.Text)), C.Expected) << C.Text;
    }
}

TEST(DateUtils, TryParseCompactDate)
{
    const struct
    {
        // Per the cases, kind 0 takes eight digits, 1 takes six and 2 takes seven, and no text
        // passes kind 3.
        int Kind;
        const char *Text;
        QDate Expected;
    } Cases[] = {
        {0, "20240305", QDate(2024, 3, 5)},
        {0, "240305", QDate()}, // wrong length for the kind
        {1, "240305", QDate(2024, 3, 5)},
        {1, "24030a", QDate()},
        {2, "1991231", QDate(1999, 12, 31)}, // leading 1: the 1900s
        {2, "0100101", QDate(2010, 1, 1)},
        {2, "2100101", QDate(2010, 1, 1)},
        {2, "1990229", QDate()},
        {2, "20240305", QDate()},
        {3, "20240305", QDate()},
        {0, "2024-3-5", QDate()},
    };
    for (const auto &C : Cases) {
        QDate Date;
        EXPECT_EQ(TdsDateUtils::TryParseCompactDate(C.Kind, QString::fromUtf8(C.Text), Date), C.Expected.isValid())
            << C.Kind << ' ' << C.Text;
        EXPECT_EQ(Date, C.Expected) << C.Kind << ' ' << C.Text;
    }
}

TEST(DateUtils, FixedFormats)
{
    // Milliseconds of 7 check the padding to three digits.
    const QDateTime Moment(QDate(2024, 3, 5), QTime(13, 4, 5, 7));
    EXPECT_EQ(TdsDateUtils::FormatDate(Moment.date()), QStringLiteral("2024-03-05"));
    EXPECT_EQ(TdsDateUtils::FormatDateTime(Moment, true), QStringLiteral("2024-03-05 13:04:05.007"));
    EXPECT_EQ(TdsDateUtils::FormatDateTime(Moment, false), QStringLiteral("2024-03-05 13:04:05"));
}
