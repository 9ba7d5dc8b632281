/*
 * Tests how TdsComboBoxCore turns result-table rows into display, value and second-value items and
 * finds a value in a list. It also tests how TdsComboBox fills, selects, adds and clears using
 * those items. Kinds builds a table from the first Rows of three fixed records, whose code column
 * mixes text with a 64-bit number and whose note column holds one null.
 */
#include "UdsResultTable.h"
#include "dsComboBox.h"
#include "dsComboBoxCore.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

ResultTable Kinds(int Rows)
{
    ResultTable Table;
    Table.SetFields({u"FCODE"_s, u"NAME"_s, u"NOTE"_s});
    const QList<QList<QVariant>> All = {
        {u"01"_s, u"软件产品"_s, u"a"_s}, {u"A2"_s, u"集成电路"_s, QVariant()}, {qint64(3), u"其他"_s, u"c"_s}};
    // Records are taken in order; Rows of 0 gives a table with its fields but no rows.
    for (int I = 0; I < Rows; ++I)
        Table.AppendRow(All[I]);
    return Table;
}

} // namespace

TEST(ComboBoxCore, FillFromRecords)
{
    const ResultTable Table = Kinds(3);
    // Field names match regardless of case ("name" finds NAME), the number 3 becomes "3" and the
    // null note becomes an empty string.
    EXPECT_EQ(TdsComboBoxCore::ItemsFromDataSet(Table, u"name"_s, u"fcode"_s, u"NOTE"_s),
              (QList<TdsComboItem>{
                  {u"软件产品"_s, u"01"_s, u"a"_s}, {u"集成电路"_s, u"A2"_s, u""_s}, {u"其他"_s, u"3"_s, u"c"_s}}));
    // Without a second field every record still gets an empty second value.
    const QList<TdsComboItem> Plain = TdsComboBoxCore::ItemsFromDataSet(Table, u"NAME"_s, u"FCODE"_s);
    ASSERT_EQ(Plain.size(), 3);
    for (const TdsComboItem &Item : Plain)
        EXPECT_EQ(Item.Value2, QString());
    // An empty table gives no items.
    EXPECT_TRUE(TdsComboBoxCore::ItemsFromDataSet(Kinds(0), u"NAME"_s, u"FCODE"_s).isEmpty());
}

TEST(ComboBoxCore, IndexOfValueIgnoresCase)
{
    // "a2" and "A2" both occur, and both lookups expect 1, so the first match ignoring case wins.
    const QStringList Values = {u"01"_s, u"a2"_s, u"A2"_s};
    const struct
    {
        const char *Value;
        int Expected;
    } Cases[] = {{"A2", 1}, {"a2", 1}, {"01", 0}, {"1", -1}, {"", -1}};
    for (const auto &C : Cases)
        EXPECT_EQ(TdsComboBoxCore::IndexOfValue(Values, QString::fromUtf8(C.Value)), C.Expected) << C.Value;
}

TEST(ComboBox, FillSelectAndClear)
{
    TdsComboBox Box;
    // A new box shows up to 20 items in its list.
    EXPECT_EQ(Box.maxVisibleItems(), 20);
    Box.FillFromDataSet(Kinds(0), u"NAME"_s, u"FCODE"_s);
    EXPECT_EQ(Box.count(), 0);
    EXPECT_EQ(Box.currentIndex(), -1);
    EXPECT_EQ(Box.currentText(), QString());

    Box.FillFromDataSet(Kinds(3), u"NAME"_s, u"FCODE"_s);
    // Filling with rows selects the first, while filling with none leaves the index at -1.
    EXPECT_EQ(Box.currentIndex(), 0);
    EXPECT_EQ(Box.GetSelectedValue(), u"01"_s);
    EXPECT_EQ(Box.Values2(), QStringList(3, QString()));

    Box.SelectByValue(u"a2"_s);
    EXPECT_EQ(Box.currentText(), u"集成电路"_s);
    // A value that is not in the list clears the selection rather than keeping the previous one.
    Box.SelectByValue(u"99"_s);
    EXPECT_EQ(Box.currentIndex(), -1);
    EXPECT_EQ(Box.GetSelectedValue(), QString());

    // The added item goes after the filled ones, and both value lists grow with it.
    Box.AddValueItem(u"新增"_s, u"N"_s, u"n2"_s);
    EXPECT_EQ(Box.Values(), (QStringList{u"01"_s, u"A2"_s, u"3"_s, u"N"_s}));
    EXPECT_EQ(Box.Values2().last(), u"n2"_s);

    Box.Clear();
    EXPECT_EQ(Box.count(), 0);
    EXPECT_EQ(Box.GetSelectedValue(), QString());
}
