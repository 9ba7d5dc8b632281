/*
 * Tests ResultTable, a table of named fields and QVariant rows. The tests cover case-insensitive
 * field lookup, NULL results for cells outside the table, one text rule for each value kind, the
 * typed Append calls and conversions with defaults, UTF-8 decoding, and copies that stay apart.
 * Rows are built either whole with AppendRow or one cell at a time with the typed Append calls,
 * after SetFields has named the columns.
 */
#include "UdsResultTable.h"

#include <QDate>

#include <gtest/gtest.h>

#include <iterator>

// Lookup ignores case and returns the first match: "NAME" finds index 1 ("Name") before index 2
// ("name"). A missing field gives -1 and an empty text.
TEST(ResultTable, FieldLookupIsCaseInsensitiveFirstMatch)
{
    ResultTable Table;
    Table.SetFields({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("name")});
    Table.AppendRow({qint64(7), QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(Table.FieldIndex(QStringLiteral("NAME")), 1);
    EXPECT_EQ(Table.FieldIndex(QStringLiteral("missing")), -1);
    EXPECT_EQ(Table.Text(0, QStringLiteral("name")), QStringLiteral("a"));
    EXPECT_EQ(Table.Text(0, QStringLiteral("missing")), QString());
}

// Out-of-range rows and columns, negative ones included, read as NULL, an invalid QVariant and an
// empty text instead of failing.
TEST(ResultTable, CellsOutsideTheTableReadAsNull)
{
    ResultTable Table;
    Table.SetFields({QStringLiteral("ID"), QStringLiteral("Name")});
    const struct
    {
        // Row and column of a cell to probe.
        int Row, Column;
    } Outside[] = {{0, 0}, {1, 0}, {-1, 0}, {0, 2}, {0, -1}};
    // The first pass runs on an empty table. The second runs after one row is added, when cell
    // (0,0) is inside the table and is skipped.
    for (const bool HasARow : {false, true}) {
        if (HasARow)
            Table.AppendRow({qint64(7), QStringLiteral("a")});
        for (const auto &Cell : Outside) {
            if (HasARow && Cell.Row == 0 && Cell.Column == 0)
                continue;
            // SCOPED_TRACE attaches the pass and cell to any failure inside this loop body.
            SCOPED_TRACE(testing::Message() << "rows " << HasARow << " cell " << Cell.Row << ',' << Cell.Column);
            EXPECT_TRUE(Table.IsNull(Cell.Row, Cell.Column));
            EXPECT_FALSE(Table.Value(Cell.Row, Cell.Column).isValid());
            EXPECT_EQ(Table.Text(Cell.Row, Cell.Column), QString());
        }
    }
    // With no row 3, Integer returns the caller's default of -5.
    EXPECT_EQ(Table.Integer(3, QStringLiteral("ID"), -5), -5);
    EXPECT_EQ(Table.Text(0, 0), QStringLiteral("7"));
}

// One row per case in a single-field table, so row i of the table holds Cases[i].
TEST(ResultTable, OneTextRuleForEveryValueKind)
{
    const struct
    {
        QVariant Value;
        const char *Expected;
    } Cases[] = {
        {QVariant(), ""}, // NULL
        {QVariant(qint64(12345)), "12345"},
        {QVariant(-7), "-7"},         // an int is kept as an integer
        {QVariant(900.0), "900"},     // a whole real reads without ".0"
        {QVariant(0.1 + 0.2), "0.3"}, // 15 significant digits
        {QVariant(QStringLiteral("中文")), "中文"},
        {QVariant(QByteArray("字节")), "字节"}, // bytes read as UTF-8
        {QVariant(QDate(2011, 9, 1)), "2011-09-01"},
    };
    ResultTable Table;
    Table.SetFields({QStringLiteral("V")});
    for (const auto &C : Cases)
        Table.AppendRow({C.Value});
    for (int Row = 0; Row < Table.RecordCount(); ++Row)
        EXPECT_EQ(Table.Text(Row, 0), QString::fromUtf8(Cases[Row].Expected)) << Cases[Row].Expected;
}

// The five typed appends fill row 0 field by field, so the AppendRow that follows starts row 1.
TEST(ResultTable, ValuesComeBackWithTheirKinds)
{
    ResultTable Table;
    Table.SetFields(
        {QStringLiteral("I"), QStringLiteral("F"), QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("N")});
    Table.AppendInteger(qint64(1) << 40);
    Table.AppendFloat(2.5);
    Table.AppendText(QStringLiteral("甲"));
    Table.AppendBytes(QByteArray("\0\1", 2));
    Table.AppendNull();
    Table.AppendRow({QStringLiteral("12"), QStringLiteral("x")}); // short: the rest is NULL
    ASSERT_EQ(Table.RecordCount(), 2);
    EXPECT_EQ(Table.Value(0, 0), QVariant(qint64(1) << 40));
    // Only the kind is checked, confirming that AppendFloat stores a double.
    EXPECT_EQ(Table.Value(0, 1).typeId(), QMetaType::Double);
    EXPECT_EQ(Table.Value(0, 2), QVariant(QStringLiteral("甲")));
    EXPECT_EQ(Table.Value(0, 3), QVariant(QByteArray("\0\1", 2)));
    EXPECT_FALSE(Table.Value(0, 4).isValid());
    EXPECT_TRUE(Table.IsNull(1, 4));
    EXPECT_FALSE(Table.IsNull(1, 1));
    EXPECT_EQ(Table.Integer(0, QStringLiteral("I")), qint64(1) << 40);
    EXPECT_EQ(Table.Float(0, QStringLiteral("F")), 2.5);
    EXPECT_EQ(Table.Integer(1, QStringLiteral("I")), 12);     // a text of digits converts
    EXPECT_EQ(Table.Float(1, QStringLiteral("F"), -1), -1);   // one that does not: the default
    EXPECT_EQ(Table.Integer(1, QStringLiteral("N"), -2), -2); // NULL: the default
}

// Decoding must match QString::fromUtf8 exactly for empty input, a BOM, invalid bytes, a truncated
// sequence, a 4-byte character and a 40000-byte text.
TEST(ResultTable, Utf8TextsDecodeAsFromUtf8)
{
    const QByteArray Cases[] = {
        QByteArray(),
        QByteArray("纳税人 Software Co."),
        QByteArray("\xEF\xBB\xBF"
                   "leading BOM"),
        QByteArray("bad \xC3\x28 byte"),
        QByteArray("cut \xE4\xB8"), // a sequence torn at the end
        QByteArray("\xF0\x9F\x98\x80 outside the BMP"),
        QByteArray(40000, 'x'), // larger than any room
    };
    ResultTable Table;
    Table.SetFields({QStringLiteral("T")});
    // 300 passes over the 7 cases give 2100 rows.
    for (int Pass = 0; Pass < 300; ++Pass) // enough texts to fill several rooms
        for (const QByteArray &Utf8 : Cases)
            Table.AppendTextUtf8(Utf8);
    // Row % size maps each row back to the case it came from.
    for (int Row = 0; Row < Table.RecordCount(); ++Row) {
        const QByteArray &Utf8 = Cases[Row % std::size(Cases)];
        const QString Text = Table.Text(Row, 0);
        ASSERT_EQ(Text, QString::fromUtf8(Utf8)) << Row;
        ASSERT_EQ(Text.utf16()[Text.size()], 0) << Row; // C callers read up to the '\0'
        // Decoded UTF-8 is stored as a QString, not as bytes.
        ASSERT_EQ(Table.Value(Row, 0).typeId(), QMetaType::QString);
    }
}

// A copied table and a text taken from a table must not share storage with the original.
TEST(ResultTable, DecodedTextsStayApart)
{
    ResultTable Original;
    Original.SetFields({QStringLiteral("T")});
    Original.AppendTextUtf8("甲");
    // The text is taken before the copy and kept past both tables' Clear calls.
    QString Kept = Original.Text(0, 0);
    ResultTable Copy = Original;
    Original.AppendTextUtf8("乙");
    Copy.AppendTextUtf8("丙");         // must not write where the original wrote
    Kept.append(QStringLiteral("改")); // a changed text is the caller's own
    EXPECT_EQ(Original.Text(1, 0), QStringLiteral("乙"));
    EXPECT_EQ(Copy.Text(1, 0), QStringLiteral("丙"));
    EXPECT_EQ(Original.Text(0, 0), QStringLiteral("甲"));
    // Clearing both tables must leave Kept intact, as the last check shows.
    Original.Clear();
    Copy.Clear();
    EXPECT_EQ(Kept, QStringLiteral("甲改")); // texts outlive their table
}
