/*
 * Tests ResultTable, the in-memory table of query results: finding a column by name, the one text
 * conversion used for every cell value, and appending a flat list of values as rows. Each test
 * builds its table by calling SetFields before any row is added, because the row width comes from
 * the field count.
 */
#include "UdsResultTable.h"

#include <gtest/gtest.h>

TEST(ResultTable, FieldLookupIsCaseInsensitiveFirstMatch)
{
    ResultTable Table;
    // Two fields differ only in case, so finding "NAME" at index 1 shows that case is ignored and
    // the first match wins over the later "name".
    Table.SetFields({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("name")});
    Table.AppendRow({qint64(7), QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(Table.FieldIndex(QStringLiteral("NAME")), 1);
    EXPECT_EQ(Table.FieldIndex(QStringLiteral("missing")), -1);
    // Looking up text by a field that does not exist gives an empty string instead of failing.
    EXPECT_EQ(Table.Text(0, QStringLiteral("name")), QStringLiteral("a"));
    EXPECT_EQ(Table.Text(0, QStringLiteral("missing")), QString());
}

TEST(ResultTable, OneTextRuleForEveryValueKind)
{
    // 0.1 + 0.2 is 0.30000000000000004 as a double; rounded to 15 significant digits it reads as
    // 0.3.
    const struct { QVariant Value; const char *Expected; } Cases[] = {
        {QVariant(), ""},                        // NULL
        {QVariant(qint64(12345)), "12345"},
        {QVariant(900.0), "900"},                // a whole real reads without ".0"
        {QVariant(0.1 + 0.2), "0.3"},            // 15 significant digits
        {QVariant(QStringLiteral("中文")), "中文"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(ResultTable::ValueText(C.Value), QString::fromUtf8(C.Expected)) << C.Expected;
}

TEST(ResultTable, AppendRowsKeepsWholeRowsOnly)
{
    ResultTable Table;
    Table.SetFields({QStringLiteral("A"), QStringLiteral("B")});
    Table.AppendRow({qint64(1), qint64(2)});
    // With two fields, the five values make the rows (3,4) and (5,6), and the lone 7 is dropped.
    // That leaves 3 rows, and row 2, column 1 reads "6".
    Table.AppendRows({qint64(3), qint64(4), qint64(5), qint64(6), qint64(7)});  // a torn last row is dropped
    ASSERT_EQ(Table.RecordCount(), 3);
    EXPECT_EQ(Table.Text(2, 1), QStringLiteral("6"));
}
