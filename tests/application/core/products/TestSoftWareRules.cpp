/*
 * Checks the product rules. ValidateProduct runs its checks in a fixed order and returns the first
 * failure, with its message and, for a field check, the field it concerns. ImportProductRow checks
 * one grid row against the codes in TProductCodes, stores an accepted row through TSoftWare and
 * writes the stored values back into the row. SetUp stores product 4, whose name contains a quote,
 * so the duplicate checks have a stored name to find.
 */
#include "THostFolder.h"
#include "USoftWare.h"
#include "USoftWareRules.h"
#include "UdsAdoDBKit.h"
#include "dsGridCore.h"

using namespace Qt::StringLiterals;

namespace {

class SoftWareRulesTest : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        // The quote is doubled inside the SQL literal, so the stored name has a single quote.
        Exec(*GlobalState->DBKit, u"INSERT INTO RJXX (ID, SQRJMC, RJFL) VALUES (4, 'O''Neil', '01')"_s);
    }

    static TProductFields Good()
    {
        return {u"新软件"_s,
                u"新"_s,
                u"03"_s,
                u"JC-1"_s,
                u"Kestrow市软件评测中心"_s,
                u"CP-1"_s,
                u"Kestrow市经济和信息化委员会"_s,
                QString(),
                QString()};
    }

    // The value OpenQuery returns is used as the row count, as in the expectation of 3 in the
    // import test.
    int ProductCount()
    {
        ResultTable Rows;
        return GlobalState->DBKit->OpenQuery(Rows, u"SELECT * FROM RJXX"_s);
    }

    TSoftWare SoftWare;
};

} // namespace

TEST_F(SoftWareRulesTest, ValidationReportsTheFirstFailingCheckWithItsControl)
{
    using TChange = void (*)(TProductFields &);
    // Most cases also break a field that is checked later, so the expected result shows that
    // checking stops at the first failure. For example, "name of blanks" also clears RJMCJC, but
    // only SQRJMC is reported. A name made only of blanks counts as empty.
    const struct
    {
        const char *Name;
        TChange Change;
        QString ProductID;
        QString Message;
        std::optional<TProductField> Field;
    } Cases[] = {
        {"good", [](TProductFields &) {}, {}, {}, {}},
        {"name of blanks",
         [](TProductFields &I) {
             I.SQRJMC = u"   "_s;
             I.RJMCJC.clear();
         },
         {},
         u"申请软件名称不能为空！"_s,
         TProductField::SQRJMC},
        {"short name",
         [](TProductFields &I) {
             I.RJMCJC = u"  "_s;
             I.RJFL.clear();
         },
         {},
         u"软件简称不能为空！"_s,
         TProductField::RJMCJC},
        {"no category",
         [](TProductFields &I) {
             I.RJFL.clear();
             I.JCZMZH.clear();
         },
         {},
         u"请选择软件分类！"_s,
         TProductField::RJFL},
        {"test certificate",
         [](TProductFields &I) {
             I.JCZMZH = u" "_s;
             I.CPZSZH.clear();
         },
         {},
         u"检测证明字号不能为空！"_s,
         TProductField::JCZMZH},
        {"both numbers blank",
         [](TProductFields &I) {
             I.CPZSZH = u" "_s;
             I.SQRJMC = u"O'Neil"_s;
         },
         {},
         u"《软件产品登记证书》字号和《计算机软件著作权登记证书》字号不能同时为空！"_s,
         TProductField::CPZSZH},
        {"copyright number alone passes",
         [](TProductFields &I) {
             I.CPZSZH.clear();
             I.ZZQZSZH = u"ZZ-1"_s;
         },
         {},
         {},
         {}},
        {"duplicate when adding, after trimming",
         [](TProductFields &I) { I.SQRJMC = u" O'Neil "_s; },
         {},
         u"相同名称的软件已存在，不能重复添加！"_s,
         std::nullopt},
        {"duplicate when changing another", [](TProductFields &I) { I.SQRJMC = u"O'Neil"_s; }, u"5"_s,
         u"相同名称的软件已存在，不能重复添加！"_s, std::nullopt},
        {"its own name when changing it", [](TProductFields &I) { I.SQRJMC = u"O'Neil"_s; }, u"4"_s, {}, {}},
        {"duplicate but for letter case",
         [](TProductFields &I) { I.SQRJMC = u"o'NEIL"_s; },
         {},
         u"相同名称的软件已存在，不能重复添加！"_s,
         std::nullopt},
        {"its own name in another case when changing it",
         [](TProductFields &I) { I.SQRJMC = u"O'NEIL"_s; },
         u"4"_s,
         {},
         {}},
    };
    for (const auto &C : Cases) {
        TProductFields Input = Good();
        C.Change(Input);
        const std::optional<TProductFailure> Failure = ValidateProduct(Input, C.ProductID, SoftWare);
        // No failure is compared as an empty message and no field.
        EXPECT_EQ(Failure ? Failure->Message : QString(), C.Message) << C.Name;
        EXPECT_EQ(Failure ? Failure->Field : std::nullopt, C.Field) << C.Name;
    }
}

TEST_F(SoftWareRulesTest, ImportChecksEachRowInOrderAndInsertsTheGoodOnes)
{
    // Loaded once with six category names; every case is checked against it.
    const TProductCodes Codes = TProductCodes::Load(SoftWare);
    ASSERT_EQ(Codes.CategoryNames.size(), 6);
    // 51 ASCII characters are 51 bytes, one over the 50-byte limit that the messages state. The 26
    // Chinese characters come to 52 bytes. The over-long name case uses 101 such characters, which
    // is 202 bytes against a 200-byte limit.
    const QString Long51 = QString(51, u'x');
    const QString Chinese26 = QString(26, u'号'); // 52 bytes in GBK
    // Cells in the import layout: name, short name, category, test number,
    // institution, product number, its department, copyright number, its department.
    const struct
    {
        const char *Name;
        QStringList Cells;
        QString Error;
    } Cases[] = {
        {"good, category and institution letter case aside",
         {u"甲"_s, u""_s, u"系统软件"_s, u""_s, u"kestrow市软件评测中心"_s, u"CP"_s, u"其他"_s, u""_s, u""_s},
         {}},
        {"a name taken by an earlier row", {u"甲"_s, u"x"_s, u"bad"_s}, u"相同名称的软件已经存在！"_s},
        {"a stored name", {u"O'Neil"_s}, u"相同名称的软件已经存在！"_s},
        {"a stored name but for letter case", {u"o'neil"_s}, u"相同名称的软件已经存在！"_s},
        {"an over-long name", {QString(101, u'名')}, u"申请软件名称不能超过200个字节（一个汉字占两个字节）！"_s},
        {"an unknown category", {u"乙"_s, u""_s, u"游戏"_s}, u"无效的软件分类！"_s},
        {"an over-long test number",
         {u"乙"_s, u""_s, u"应用软件"_s, Chinese26},
         u"检测证明字号不能超过50个字节（一个汉字占两个字节）！"_s},
        {"an unknown institution", {u"乙"_s, u""_s, u"应用软件"_s, u"J"_s, u"某中心"_s}, u"无效的检测机构名称！"_s},
        {"an over-long product number",
         {u"乙"_s, u""_s, u"应用软件"_s, u"J"_s, u"Kestrow市软件评测中心"_s, Long51},
         u"《软件产品登记证书》字号不能超过50个字节（一个汉字占两个字节）！"_s},
        {"another product department",
         {u"乙"_s, u""_s, u"应用软件"_s, u"J"_s, u"Kestrow市软件评测中心"_s, u""_s, u"某委员会"_s},
         u"无效的软件产品登记证书发放部门！"_s},
        {"another copyright department",
         {u"乙"_s, u""_s, u"应用软件"_s, u"J"_s, u"Kestrow市软件评测中心"_s, u""_s, u""_s, u""_s, u"版权局"_s},
         u"无效的计算机软件著作权登记证书发放部门！"_s},
        {"both numbers blank, after the department checks",
         {u"乙"_s, u""_s, u"应用软件"_s, u"J"_s, u"Kestrow市软件评测中心"_s, u" "_s, u""_s, u""_s,
          u"中华人民共和国国家版权局"_s},
         u"《软件产品登记证书》字号和《计算机软件著作权登记证书》字号不能同时为空！"_s},
        {"copyright number alone",
         {u"乙"_s, u"乙简"_s, u"应用软件"_s, u"J"_s, u"Kestrow市软件评测中心"_s, u""_s, u""_s, u"ZZ"_s, u""_s},
         {}},
    };
    TdsGridCore Grid;
    // Besides the nine import cells, the grid has the columns the import writes back: ID, RJFL and
    // the three joined texts.
    for (const QString &Field :
         {u"SQRJMC"_s, u"RJMCJC"_s, u"RJFL_NAME"_s, u"ID"_s, u"RJFL"_s, u"JCZMZH"_s, u"JCJGMC"_s, u"CPZSZH"_s,
          u"CPZSBM"_s, u"ZZQZSZH"_s, u"ZZQZSBM"_s, u"JCZHJG"_s, u"CPZSZHBM"_s, u"ZZQZHBM"_s})
        Grid.AddColumn(Field, Field);
    const QStringList Layout{u"SQRJMC"_s, u"RJMCJC"_s, u"RJFL_NAME"_s, u"JCZMZH"_s, u"JCJGMC"_s,
                             u"CPZSZH"_s, u"CPZSBM"_s, u"ZZQZSZH"_s,   u"ZZQZSBM"_s};
    for (const auto &C : Cases) {
        // Every case reuses grid row 1, so after the loop it holds the last case.
        Grid.SetRows(1);
        for (qsizetype I = 0; I < Layout.size(); ++I)
            Grid.SetCellText(1, Layout[I], C.Cells.value(I));
        EXPECT_EQ(ImportProductRow(Grid, 1, Codes, SoftWare), C.Error) << C.Name;
    }
    // Product 4 from SetUp plus the two accepted rows, stored as IDs 5 and 6.
    EXPECT_EQ(ProductCount(), 3);
    EXPECT_TRUE(Dialogs.Shown.isEmpty());

    // The last accepted row carries what was stored.
    EXPECT_EQ(Grid.GetCellText(1, u"ID"_s), u"6"_s);
    EXPECT_EQ(Grid.GetCellText(1, u"RJFL"_s), u"03"_s);
    // A joined text is the number plus four blanks plus the department. With both parts empty only
    // the four blanks remain.
    EXPECT_EQ(Grid.GetCellText(1, u"ZZQZHBM"_s), u"ZZ    "_s);
    EXPECT_EQ(Grid.GetCellText(1, u"CPZSZHBM"_s), u"    "_s);
    ResultTable Rows;
    GlobalState->DBKit->OpenQuery(Rows, u"SELECT * FROM RJXX WHERE ID = 5"_s);
    EXPECT_EQ(Rows.Text(0, u"RJFL"_s), u"01"_s);
    EXPECT_EQ(Rows.Text(0, u"JCJGMC"_s), u"Kestrow市软件评测中心"_s); // the list's own spelling
    // This department is accepted and stored as typed.
    EXPECT_EQ(Rows.Text(0, u"CPZSBM"_s), u"其他"_s);
}
