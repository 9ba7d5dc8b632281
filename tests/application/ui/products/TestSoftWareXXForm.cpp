/*
 * Drives the software-product list form against the host test database that SetUp seeds. Each test
 * builds a form and scripts the modal dialogs it will raise, using WhenShown or the Dialogs
 * answers and file names. It then clicks a button or presses a key and checks three things: the
 * message boxes recorded in Dialogs, the RJXX table through StoredNames or OpenQuery, and the grid
 * through GridColumn. SetUp swaps in a document opener that only records file names in Opened, and
 * TearDown removes that opener again. Import cases build workbooks through TSpreadsheetFiles, and
 * the small-disk fixture puts the host folder on a size-limited mount so that an import runs out
 * of space.
 */
#include "THostFolder.h"
#include "TModalDialogs.h"
#include "TSmallDisk.h"
#include "TSpreadsheetFiles.h"
#include "URJXXAddForm.h"
#include "URJXXQueryForm.h"
#include "USoftWareXXForm.h"
#include "UdsAdoDBKit.h"
#include "UdsEncoding.h"
#include "UdsErrors.h"
#include "UdsSysUtils.h"
#include "dsComboBox.h"
#include "dsEdit.h"
#include "dsGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class SoftWareXXFormTest : public THostTest
{
protected:
    void SetUp() override
    {
        THostTest::SetUp();
        GlobalState->UserInfo->Code = u"u01"_s;
        // Four products with IDs 1 to 4. The tests expect only the first three in the list, so the
        // fourth, with category code 77, stays stored but unlisted. Product 2 has empty
        // certificate fields, and product 3 names an institution and a department that the modify
        // test expects the dialog to keep.
        const QList<QVariantList> Products = {
            {1, u"财务软件"_s, u"01"_s, u"JC-1"_s, u"Kestrow市软件评测中心"_s, u"CP-1"_s,
             u"Kestrow市经济和信息化委员会"_s},
            {2, u"进销存"_s, u"03"_s, u"JC-2"_s, u"Kestrow市软件评测中心"_s, u""_s, u""_s},
            {3, u"旧产品"_s, u"03"_s, u"JC-3"_s, u"旧检测中心"_s, u"CP-3"_s, u"其他"_s},
            {4, u"未知分类"_s, u"77"_s, u"JC-4"_s, u""_s, u""_s, u""_s},
        };
        for (const QVariantList &P : Products)
            Exec(Kit(),
                 u"INSERT INTO RJXX (ID, SQRJMC, RJFL, JCZMZH, JCJGMC, CPZSZH, CPZSBM, RJMCJC) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, '简称')"_s,
                 P);
        // Referencing product 2 from TSCP marks it as in use, which is what makes the delete test
        // refuse it.
        Exec(Kit(), u"INSERT INTO TSCP (ID, RDID) VALUES (1, 2)"_s);
        // Opening a document only records its name and reports success, so no outside program
        // starts; the import test reads its result file back through Opened.
        TdsSysUtils::SetDocumentOpener([this](const QString &FileName, bool) {
            Opened << FileName;
            return true;
        });
    }

    void TearDown() override
    {
        // Cleared so that no later test calls a lambda holding this fixture's pointer.
        TdsSysUtils::SetDocumentOpener(nullptr);
        THostTest::TearDown();
    }

    TdsAdoDBKit &Kit() { return *GlobalState->DBKit; }

    // Names in ID order, so a comparison catches both lost rows and extra rows.
    QStringList StoredNames() { return FirstColumn(Kit(), u"SELECT SQRJMC FROM RJXX ORDER BY ID"_s); }

    static QStringList GridColumn(TdsGrid &Grid, const QString &Field)
    {
        QStringList Texts;
        // Walks display positions 1 to Rows() and maps each one through DataRowAt, so the texts
        // follow the order the list shows, not the data-row order.
        for (int Position = 1; Position <= Grid.Rows(); ++Position)
            Texts << Grid.GetCellText(Grid.DataRowAt(Position), Field);
        return Texts;
    }

    static void Tick(TdsGrid &Grid, const QStringList &Names)
    {
        // Uses data rows directly and writes "0" to every unnamed row, so a call also clears ticks
        // from an earlier call.
        for (int Row = 1; Row <= Grid.Rows(); ++Row)
            Grid.SetCell(1, Row, Names.contains(Grid.GetCellText(Row, u"SQRJMC"_s)) ? u"1"_s : u"0"_s);
    }

    // Fills the product dialog with a valid new product and saves it.
    static void SaveNewProduct(TRJXXAddForm &Dialog)
    {
        Dialog.edtSQRJMC->setText(u"新品"_s);
        Dialog.edtRJMCJC->setText(u"新"_s);
        Dialog.edtJCZMZH->setText(u"J"_s);
        Dialog.edtCPZSZH->setText(u"C"_s);
        Dialog.btnOk->click();
    }

    // The six-row workbook of the import cases, in the host's temporary folder.
    QString MakeImportWorkbook();

    // File names the form asked to open, in call order.
    QStringList Opened;
};

} // namespace

TEST_F(SoftWareXXFormTest, OpensWithTheListedProductsAndTheirCombinedTexts)
{
    TSoftWareXXForm Form;
    EXPECT_EQ(Form.windowTitle(), u"软件产品信息"_s);
    const struct
    {
        QToolButton *Button;
        const char16_t *Caption;
    } Buttons[] = {
        {Form.btnFind, u"　查询　"}, {Form.btnADD, u"　添加　"}, {Form.btnMod, u"修改"},      {Form.btnDel, u"删除"},
        {Form.btnPrint, u"打印"},    {Form.btnExport, u"导出"},  {Form.ToolButton1, u"导入"},
    };
    for (const auto &B : Buttons) {
        EXPECT_EQ(B.Button->text(), QString::fromUtf16(B.Caption));
        // Every toolbar button is expected at the same 73 by 51 size.
        EXPECT_EQ(B.Button->size(), QSize(73, 51));
    }
    TdsGrid &Grid = *Form.dgdMain;
    EXPECT_TRUE(Grid.CheckColumnVisible());
    EXPECT_EQ(Grid.ReportOptions.Title, u"软件产品信息"_s);
    EXPECT_EQ(GridColumn(Grid, u"SQRJMC"_s), (QStringList{u"财务软件"_s, u"进销存"_s, u"旧产品"_s}));
    // Category code 01 is listed as system software and 03 as application software.
    EXPECT_EQ(GridColumn(Grid, u"RJFL_NAME"_s), (QStringList{u"系统软件"_s, u"应用软件"_s, u"应用软件"_s}));
    // The combined column joins the certificate number and the institution with four spaces.
    EXPECT_EQ(GridColumn(Grid, u"JCZHJG"_s).first(), u"JC-1    Kestrow市软件评测中心"_s);
    // When both parts are empty the combination is just the four spaces, as for product 2.
    EXPECT_EQ(GridColumn(Grid, u"CPZSZHBM"_s),
              (QStringList{u"CP-1    Kestrow市经济和信息化委员会"_s, u"    "_s, u"CP-3    其他"_s}));
    EXPECT_EQ(GridColumn(Grid, u"ZZQZHBM"_s).first(), u"    "_s);
}

TEST_F(SoftWareXXFormTest, ProductColumnsFollowTheListLayout)
{
    TSoftWareXXForm Form;
    TdsGrid &Grid = *Form.dgdMain;
    // Column 1 is the tick column, so the heading loops start at 2.
    ASSERT_EQ(Grid.Cols(), 21);
    QStringList Shown;
    QStringList Offered;
    for (int Col = 2; Col <= Grid.Cols(); ++Col) {
        // Visible columns are on screen; VisibleEx columns are hidden but can be shown by the
        // user, and columns with neither flag are left out of both lists.
        if (Grid.Col(Col).Visible)
            Shown << Grid.Col(Col).Heading;
        else if (Grid.Col(Col).VisibleEx)
            Offered << Grid.Col(Col).Heading;
    }
    EXPECT_EQ(Shown,
              (QStringList{u"申请软件名称"_s, u"软件简称"_s, u"软件分类"_s, u"检测证明字号"_s, u"检测机构名称"_s,
                           u"《软件产品登记证书》字号"_s, u"证件发放部门"_s, u"《计算机软件著作权登记证书》字号"_s,
                           u"证件发放部门"_s}));
    EXPECT_EQ(Offered, (QStringList{u"证书编号"_s, u"登记日期"_s, u"申请代码"_s}));
    EXPECT_EQ(Grid.ColumnByFieldName(u"ID"_s), 10);

    // No heading the user can show is cut.
    const QFontMetrics Metrics(Grid.horizontalHeader()->font());
    for (int Col = 2; Col <= Grid.Cols(); ++Col) {
        if (Grid.Col(Col).VisibleEx) {
            // Strictly wider than the heading's pixel advance, for every column the user could
            // show.
            EXPECT_GT(Grid.Col(Col).Width, Metrics.horizontalAdvance(Grid.Col(Col).Heading)) << Col;
        }
    }
}

TEST_F(SoftWareXXFormTest, AddSavesTheDialogsProductAndReloadsTheList)
{
    TSoftWareXXForm Form;
    Form.show();
    WhenShown<TRJXXAddForm>([](TRJXXAddForm &Dialog) {
        // The leading and trailing spaces are expected to be trimmed from the stored name, which
        // becomes "Editor".
        QTest::keyClicks(Dialog.edtSQRJMC, u"  Editor "_s);
        QTest::keyClicks(Dialog.edtRJMCJC, u"Ed"_s);
        // Index 2 of the category combo is expected to store the code 03.
        Dialog.cmbRJFL->setCurrentIndex(2);
        QTest::keyClicks(Dialog.edtJCZMZH, u"J-9"_s);
        QTest::keyClicks(Dialog.edtZZQZSZH, u"Z-9 "_s);
        Dialog.btnOk->click();
    });
    Form.btnADD->click();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"添加数据成功！"_s});
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkInformation);
    ResultTable Rows;
    // ID 5 is one past the highest seeded ID.
    Kit().OpenQuery(Rows, u"SELECT * FROM RJXX WHERE ID = 5"_s);
    EXPECT_EQ(Rows.Text(0, u"SQRJMC"_s), u"Editor"_s);
    EXPECT_EQ(Rows.Text(0, u"RJFL"_s), u"03"_s);
    EXPECT_EQ(Rows.Text(0, u"ZZQZSZH"_s), u"Z-9 "_s); // numbers are kept as typed
    EXPECT_EQ(Rows.Text(0, u"ZZQZSBM"_s), u"中华人民共和国国家版权局"_s);
    // The creator code comes from the user code that SetUp sets.
    EXPECT_EQ(Rows.Text(0, u"DJR_DM"_s), u"u01"_s);
    // Four rows: the three listed seeds plus the new product, while the category-77 row stays
    // unlisted.
    EXPECT_EQ(Form.dgdMain->Rows(), 4);

    // A cancelled dialog changes nothing.
    WhenShown<TRJXXAddForm>([](TRJXXAddForm &Dialog) { Dialog.btnCancel->click(); });
    Form.btnADD->click();
    // Still only the one box from the first add, and five stored products.
    EXPECT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(StoredNames().size(), 5);
}

TEST_F(SoftWareXXFormTest, ModifyFillsTheDialogAndKeepsAnInstitutionNoLongerListed)
{
    TSoftWareXXForm Form;
    Form.show();
    // LocateRow makes this product current, and the modify button edits the current row.
    ASSERT_GT(Form.dgdMain->LocateRow(u"SQRJMC"_s, u"旧产品"_s), 0);
    QString Seen;
    WhenShown<TRJXXAddForm>([&](TRJXXAddForm &Dialog) {
        Seen = Dialog.windowTitle() + u'|' + Dialog.ProductID + u'|' + Dialog.cmbRJFL->currentText() + u'|'
            + Dialog.cmbJCJGMC->currentText() + u'|' + Dialog.cmbCPZSBM->currentText();
        Dialog.edtRJMCJC->setText(u"新简称"_s);
        Dialog.btnOk->click();
    });
    Form.btnMod->click();
    // The dialog shows the stored institution and department as they are in the table.
    EXPECT_EQ(Seen, u"软件信息--修改|3|应用软件|旧检测中心|其他"_s);
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"更新数据成功！"_s});
    EXPECT_EQ(Dialogs.Shown.last().Kind, mkInformation);
    ResultTable Rows;
    Kit().OpenQuery(Rows, u"SELECT * FROM RJXX WHERE ID = 3"_s);
    EXPECT_EQ(Rows.Text(0, u"RJMCJC"_s), u"新简称"_s);
    EXPECT_EQ(Rows.Text(0, u"JCJGMC"_s), u"旧检测中心"_s);
    EXPECT_EQ(Rows.Text(0, u"CPZSBM"_s), u"其他"_s);
    // The modifier code comes from the user code that SetUp sets.
    EXPECT_EQ(Rows.Text(0, u"XGR_DM"_s), u"u01"_s);

    // A double click on a row changes that row's product.
    TdsGrid &Grid = *Form.dgdMain;
    // DisplayRowOf and ColumnByFieldName are 1-based, while the view's model index is 0-based,
    // hence the two minus ones.
    const int Row = Grid.DisplayRowOf(Grid.LocateRow(u"SQRJMC"_s, u"财务软件"_s)) - 1;
    const QRect Cell = Grid.visualRect(Grid.model()->index(Row, Grid.ColumnByFieldName(u"RJMCJC"_s) - 1));
    WhenShown<TRJXXAddForm>([&](TRJXXAddForm &Dialog) {
        Seen = Dialog.ProductID + u'|' + Dialog.edtSQRJMC->text();
        Dialog.btnCancel->click();
    });
    QTest::mouseDClick(Grid.viewport(), Qt::LeftButton, {}, Cell.center());
    EXPECT_EQ(Seen, u"1|财务软件"_s);
}

TEST_F(SoftWareXXFormTest, DeleteRefusesTheWholeTickedSetWhileOneIsInUse)
{
    TSoftWareXXForm Form;
    // With nothing ticked, the delete button only asks the user to tick rows.
    Form.btnDel->click();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"请复选要删除的行！"_s});

    Tick(*Form.dgdMain, {u"财务软件"_s, u"进销存"_s, u"旧产品"_s});
    // Answers queue the replies to the confirmation boxes in order.
    Dialogs.Answers = {IDYES};
    Form.btnDel->click();
    // The first box is skipped. Although only one of the three ticked products is in use, none of
    // the three is deleted.
    EXPECT_EQ(Dialogs.Texts().mid(1),
              (QStringList{u"您确认要删除当前复选的记录吗？"_s, u"软件产品“进销存”已添加为退税产品，不允许删除！"_s}));
    EXPECT_EQ(StoredNames().size(), 4);

    // Answering no to the confirmation deletes nothing.
    Dialogs.Answers = {IDNO};
    Tick(*Form.dgdMain, {u"财务软件"_s, u"旧产品"_s});
    Form.btnDel->click();
    EXPECT_EQ(StoredNames().size(), 4);

    Dialogs.Answers = {IDYES};
    // The ticks from the previous Tick call are still in place.
    Form.btnDel->click();
    EXPECT_EQ(Dialogs.Texts().last(), u"删除数据成功！"_s);
    EXPECT_EQ(StoredNames(), (QStringList{u"进销存"_s, u"未知分类"_s}));
    // The success box of a delete is expected as a warning kind.
    EXPECT_EQ(Dialogs.Shown.last().Kind, mkWarning);
    // Only the in-use product is still listed; the category-77 row is stored but not listed.
    EXPECT_EQ(GridColumn(*Form.dgdMain, u"SQRJMC"_s), QStringList{u"进销存"_s});
}

TEST_F(SoftWareXXFormTest, FindFiltersByALiteralNamePrefixUntilTheNextChange)
{
    // The percent sign and underscore are LIKE wildcards. "50x折扣" would also match a pattern that
    // treated them as wildcards, so a single hit proves the prefix is matched literally.
    Exec(Kit(), u"INSERT INTO RJXX (ID, SQRJMC, RJFL) VALUES (10, '50%_折扣', '01'), (11, '50x折扣', '01')"_s);
    TSoftWareXXForm Form;
    Form.show();
    // Scripts the query dialog to tick the name condition and set the text, then clicks Find and
    // returns the listed names.
    const auto Find = [&](const QString &Name) {
        WhenShown<TRJXXQueryForm>([Name](TRJXXQueryForm &Dialog) {
            Dialog.chkSQRJMC->click();
            Dialog.edtSQRJMC->setText(Name);
            Dialog.btnOk->click();
        });
        Form.btnFind->click();
        return GridColumn(*Form.dgdMain, u"SQRJMC"_s);
    };
    EXPECT_EQ(Find(u"50%_"_s), QStringList{u"50%_折扣"_s});
    EXPECT_EQ(Find(u"无此产品"_s), QStringList());
    // An empty name lists all five listed products: the three seeds and the two rows added here.
    EXPECT_EQ(Find(QString()).size(), 5);

    // A change lists every product again.
    Find(u"50%_"_s);
    WhenShown<TRJXXAddForm>(SaveNewProduct);
    Form.btnADD->click();
    // After the add the filter is gone: the five listed rows plus the new one make six.
    EXPECT_EQ(Form.dgdMain->Rows(), 6);
}

TEST_F(SoftWareXXFormTest, ExportWritesTheTickedRowsShownColumns)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    TSoftWareXXForm Form;
    Tick(*Form.dgdMain, {u"财务软件"_s, u"旧产品"_s});
    const QString File = Dir.filePath(u"产品.xlsx"_s);
    // FileNames supplies the path that the save dialog returns.
    Dialogs.FileNames = {File};
    Form.btnExport->click();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"数据成功导出到“"_s + File + u"”！"_s});
    EXPECT_EQ(Dialogs.Shown.last().Kind, mkInformation);
    // Reads the workbook back with openpyxl and turns empty cells into empty strings.
    const QJsonArray Rows = TSpreadsheetFiles::Run(u"import sys, json, openpyxl\n"
                                                   "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                   "print(json.dumps([[c if c is not None else '' for c in r] "
                                                   "for r in ws.iter_rows(values_only=True)]))"_s,
                                                   {File})
                                .toArray();
    // Four rows: the title, the headings, and the two ticked products.
    ASSERT_EQ(Rows.size(), 4);
    EXPECT_EQ(Rows[0].toArray()[0].toString(), u"软件产品信息"_s);
    const QJsonArray Headings = Rows[1].toArray();
    EXPECT_EQ(Headings[1].toString(), u"申请软件名称"_s);
    EXPECT_EQ(Headings[3].toString(), u"软件分类"_s);
    EXPECT_EQ(Headings[9].toString(), u"证件发放部门"_s);
    // Ten headings: one leading column, then the nine shown columns; the hidden-but-offered
    // columns are not exported.
    EXPECT_EQ(Headings.size(), 10);
    EXPECT_EQ(Rows[2].toArray()[1].toString(), u"财务软件"_s);
    // The institution is exported in its own column, not in the combined text that the list shows.
    EXPECT_EQ(Rows[3].toArray()[5].toString(), u"旧检测中心"_s);
}

// The six rows of the import cases, as the export lays them out.
QString SoftWareXXFormTest::MakeImportWorkbook()
{
    const QString File = Dir.filePath(u"导入.xlsx"_s);
    const QString Centre = u"Kestrow市软件评测中心"_s;
    // Row 1 is valid and carries a numeric certificate cell. Row 2 repeats a stored name, and row
    // 3 repeats row 1's name. Row 4 has an unknown category, and row 5's certificate number is too
    // long. Row 6 is valid, with an empty certificate number.
    TSpreadsheetFiles::MakeProductWorkbook(
        File,
        QJsonArray{
            QJsonArray{u"网关"_s, u""_s, u"系统软件"_s, 12345, Centre, u"CP-7"_s, u"其他"_s, u""_s, u""_s},
            QJsonArray{u"财务软件"_s, u"重"_s, u"系统软件"_s, u"J"_s, Centre, u"CP"_s, u""_s, u""_s, u""_s},
            QJsonArray{u"网关"_s, u"二"_s, u"系统软件"_s, u"J"_s, Centre, u"CP"_s, u""_s, u""_s, u""_s},
            QJsonArray{u"游戏"_s, u""_s, u"游戏软件"_s, u"J"_s, Centre, u"CP"_s, u""_s, u""_s, u""_s},
            QJsonArray{u"长号"_s, u""_s, u"应用软件"_s, QString(26, u'号'), Centre, u"CP"_s, u""_s, u""_s, u""_s},
            QJsonArray{u"浏览器"_s, u"浏"_s, u"应用软件"_s, u""_s, u"国家应用软件产品质量监督检验中心"_s, u""_s, u""_s,
                       u"ZZ-1"_s, u"中华人民共和国国家版权局"_s},
        });
    return File;
}

TEST_F(SoftWareXXFormTest, ImportInsertsTheGoodRowsAndListsTheRefusedWithTheirReasons)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString File = MakeImportWorkbook();
    TSoftWareXXForm Form;
    Form.show();
    // No file name is queued, so the file dialog yields nothing and no transaction may stay open.
    Form.ToolButton1->click(); // no file chosen
    EXPECT_FALSE(Kit().Connection()->InTransaction());

    // The count box tells rows that are already committed.
    bool CommittedAtCount = false;
    // OnShow runs as each box is shown and records whether the import's transaction was already
    // over by then.
    Dialogs.OnShow = [&](const QString &) { CommittedAtCount = !Kit().Connection()->InTransaction(); };
    Dialogs.FileNames = {File};
    Form.ToolButton1->click();

    // Under the host folder, where the program may write, not beside the executable.
    const QString ResultFile = HostDir() + u"Temp/ImportResult.txt"_s;
    EXPECT_EQ(Dialogs.Texts(),
              QStringList{u"共6条数据，导入成功2条，失败4条！\n失败的数据及原因见“%1”。"_s.arg(ResultFile)});
    EXPECT_TRUE(CommittedAtCount);
    EXPECT_EQ(StoredNames(),
              (QStringList{u"财务软件"_s, u"进销存"_s, u"旧产品"_s, u"未知分类"_s, u"网关"_s, u"浏览器"_s}));
    ResultTable Rows;
    Kit().OpenQuery(Rows, u"SELECT * FROM RJXX WHERE SQRJMC = '网关'"_s);
    // The first accepted row takes the next free ID, 5.
    EXPECT_EQ(Rows.Text(0, u"ID"_s), u"5"_s);
    EXPECT_EQ(Rows.Text(0, u"JCZMZH"_s), u"12345"_s); // a number cell, never "12345.0"
    // The system software category is stored as code 01.
    EXPECT_EQ(Rows.Text(0, u"RJFL"_s), u"01"_s);
    // mid(3) skips the three seeded listed rows; the two imported products follow them with IDs 5
    // and 6.
    EXPECT_EQ(GridColumn(*Form.dgdMain, u"SQRJMC"_s).mid(3), (QStringList{u"网关"_s, u"浏览器"_s}));
    EXPECT_EQ(GridColumn(*Form.dgdMain, u"ID"_s).mid(3), (QStringList{u"5"_s, u"6"_s}));
    // An empty certificate number leaves only the four spaces in front of the institution.
    EXPECT_EQ(GridColumn(*Form.dgdMain, u"JCZHJG"_s).last(), u"    国家应用软件产品质量监督检验中心"_s);

    ASSERT_EQ(Opened, QStringList{ResultFile});
    QFile Result(Opened[0]);
    ASSERT_TRUE(Result.open(QIODevice::ReadOnly));
    // The result file is GB18030 text with CRLF line ends and tab-separated fields, and the
    // refusal reason is the last field. Its lines follow the workbook order of the refused rows.
    const QStringList Lines = TdsEncoding::FromGB18030(Result.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(Lines.size(), 4);
    EXPECT_TRUE(Lines[0].startsWith(u"财务软件\t重\t"_s));
    EXPECT_TRUE(Lines[0].endsWith(u"\t相同名称的软件已经存在！"_s));
    EXPECT_TRUE(Lines[1].startsWith(u"网关\t二\t"_s));
    EXPECT_TRUE(Lines[1].endsWith(u"\t相同名称的软件已经存在！"_s));
    EXPECT_TRUE(Lines[2].endsWith(u"\t无效的软件分类！"_s));
    EXPECT_TRUE(Lines[3].endsWith(u"\t检测证明字号不能超过50个字节（一个汉字占两个字节）！"_s));
}

TEST_F(SoftWareXXFormTest, AnImportCutShortLeavesNoneOfItsRows)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString File = MakeImportWorkbook();
    TSoftWareXXForm Form;
    Form.show();
    // Keeps the grid's own row check and wraps it. The sixth call throws before checking, so the
    // import fails after five rows have been checked.
    const TDataRowImportedEvent Check = Form.dgdMain->OnDataRowImported;
    int Seen = 0;
    Form.dgdMain->OnDataRowImported = [&](int Row, QString &Error) {
        if (++Seen == 6)
            throw EdsError(u"读取中断"_s);
        Check(Row, Error);
    };
    Dialogs.FileNames = {File};
    Form.ToolButton1->click();

    // No count claims rows that are gone; the error says they are.
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"读取中断\r\n\r\n本次导入的数据已全部撤销，请改正后重新导入。"_s});
    // Even the valid first row is gone: only the four seeded products remain, and the list still
    // shows three.
    EXPECT_EQ(StoredNames().size(), 4);
    EXPECT_EQ(Form.dgdMain->Rows(), 3);
    EXPECT_FALSE(Kit().Connection()->InTransaction());
}

// After a reopen of the taxpayer database failed, the kit has no connection.
TEST_F(SoftWareXXFormTest, AnImportWithoutADatabaseSaysSoInOneBox)
{
    TSoftWareXXForm Form;
    Form.show();
    // With the connection closed, the only box expected is the kit's not-connected text, and the
    // list keeps its three rows.
    Kit().Close();
    Dialogs.FileNames = {Dir.filePath(u"导入.xlsx"_s)};
    Form.ToolButton1->click();
    EXPECT_EQ(Dialogs.Texts(), QStringList{TdsAdoDBKit::NotConnectedText()});
    EXPECT_EQ(Form.dgdMain->Rows(), 3);
}

TEST_F(SoftWareXXFormTest, AFailedSaveIsToldInOneBoxWithItsReason)
{
    const struct
    {
        const char *Name;
        const char16_t *Event;
        // Pointer to the button member that the case clicks on the form.
        QToolButton *TSoftWareXXForm::*Button;
        const char16_t *Message;
    } Cases[] = {
        {"add", u"INSERT", &TSoftWareXXForm::btnADD, u"添加数据失败！"},
        {"modify", u"UPDATE", &TSoftWareXXForm::btnMod, u"更新数据失败！"},
    };
    for (const auto &C : Cases) {
        // The trigger aborts every INSERT or UPDATE on RJXX in the case, with a message the box
        // must carry.
        Exec(Kit(),
             u"CREATE TRIGGER Injected BEFORE %1 ON RJXX BEGIN SELECT RAISE(ABORT, 'injected failure'); END"_s.arg(
                 QString::fromUtf16(C.Event)));
        TSoftWareXXForm Form;
        Form.show();
        WhenShown<TRJXXAddForm>(SaveNewProduct);
        // Cleared so that exactly one box, the failure, counts for this case.
        Dialogs.Shown.clear();
        (Form.*C.Button)->click();
        ASSERT_EQ(Dialogs.Shown.size(), 1) << C.Name << ": " << Dialogs.Texts().join(u" | "_s).toStdString();
        // The box shows the failure text, a blank CRLF line, and then the database's reason.
        EXPECT_TRUE(Dialogs.Shown[0].Text.startsWith(QString::fromUtf16(C.Message) + u"\r\n\r\n"_s)) << C.Name;
        EXPECT_TRUE(Dialogs.Shown[0].Text.contains(u"injected failure"_s)) << C.Name;
        EXPECT_EQ(StoredNames(), (QStringList{u"财务软件"_s, u"进销存"_s, u"旧产品"_s, u"未知分类"_s})) << C.Name;
        // Dropped so the next case can create its own trigger under the same name.
        Exec(Kit(), u"DROP TRIGGER Injected"_s);
    }
}

namespace {

// Many long rows in a workbook outside the host folder, so that the import
// outgrows the engine's page cache and the disk can fill in the middle of it.
const char *const LargeImportWorkbook = R"PY(
import sys, openpyxl
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet()
ws.append(["软件产品信息"])
ws.append(["序号", "申请软件名称", "软件简称", "软件分类", "检测证明字号", "检测机构名称",
           "《软件产品登记证书》字号", "证件发放部门", "《计算机软件著作权登记证书》字号", "证件发放部门"])
for i in range(int(sys.argv[2])):
    ws.append([i + 1, "批量产品%06d" % i + "名" * 60, "批量", "应用软件", "JC-%06d" % i,
               "Kestrow市软件评测中心", "CP-%06d" % i, "", "", ""])
wb.save(sys.argv[1])
)PY";

// The product list over a host folder on a small disk of its own.
class SoftWareXXFormSmallDisk : public SoftWareXXFormTest
{
protected:
    void SetUp() override
    {
        // The 24 MiB mount is made over the host folder before the base SetUp, so the database
        // lives on the small disk.
        Disk = std::make_unique<TSmallDisk>(24 * 1024 * 1024, Dir.path());
        if (!Disk->IsMounted())
            GTEST_SKIP() << "no tmpfs can be mounted here";
        SoftWareXXFormTest::SetUp();
    }
    void TearDown() override
    {
        // The base TearDown runs first, so the database is closed before its disk goes away.
        SoftWareXXFormTest::TearDown();
        Disk.reset();
    }

    std::unique_ptr<TSmallDisk> Disk;
};

} // namespace

TEST_F(SoftWareXXFormSmallDisk, AnImportThatFillsTheDiskIsToldOnceAndKeepsNoneOfItsRows)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    // The workbook lives outside the small disk, so it takes none of that disk's space.
    QTemporaryDir Books;
    const QString File = Books.filePath(u"批量.xlsx"_s);
    // 20000 rows are passed to the script as its second argument.
    TSpreadsheetFiles::Run(QString::fromUtf8(LargeImportWorkbook), {File, u"20000"_s});
    const QStringList Before = StoredNames();
    TSoftWareXXForm Form;
    Form.show();
    // Free space when the import starts: next to none, some, and most of what it needs.
    for (const qint64 Free : {qint64(64 * 1024), qint64(1024 * 1024), qint64(4 * 1024 * 1024)}) {
        SCOPED_TRACE(Free);
        // Each case starts from the same state and then leaves only the given free space.
        Disk->Empty();
        ASSERT_TRUE(Disk->LeaveFree(Free));
        Dialogs.Shown.clear();
        Dialogs.FileNames = {File};
        Form.ToolButton1->click();

        // The disk-full error is expected in one single box, whatever the free space was.
        ASSERT_EQ(Dialogs.Shown.size(), 1) << Dialogs.Texts().join(u" | "_s).toStdString();
        const QString Text = Dialogs.Shown[0].Text;
        EXPECT_TRUE(Text.contains(u"磁盘空间已满"_s)) << Text.toStdString();
        EXPECT_TRUE(Text.endsWith(u"本次导入的数据已全部撤销，请改正后重新导入。"_s)) << Text.toStdString();
        EXPECT_FALSE(Kit().Connection()->InTransaction());
        EXPECT_EQ(Form.dgdMain->Rows(), 3);
        EXPECT_EQ(StoredNames(), Before);
        // The database must pass the integrity check after the rollback.
        EXPECT_EQ(FirstColumn(Kit(), u"PRAGMA integrity_check"_s), QStringList{u"ok"_s});
    }
}

// The keys act on what the list shows: it has the focus and a current row at once, Space ticks
// the current row, and after every save the saved product (or the one in a deleted one's
// place) stays current, so that F2 and Delete go on from there.
TEST_F(SoftWareXXFormTest, KeysActOnTheRowTheListShowsBeforeAndAfterASave)
{
    TSoftWareXXForm Form;
    Form.show();
    QApplication::setActiveWindow(&Form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    TdsGrid &Grid = *Form.dgdMain;
    // The grid has the focus as soon as the window is active.
    ASSERT_EQ(QApplication::focusWidget(), &Grid);
    const auto Current = [&] { return Grid.GetCurrentCellText(u"SQRJMC"_s); };
    // As typed: into the window's focus, once the window is active again after a dialog.
    const auto Press = [&](Qt::Key Key) {
        QApplication::setActiveWindow(&Form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
        QTest::keyClick(Form.focusWidget(), Key);
    };
    ASSERT_EQ(GridColumn(Grid, u"SQRJMC"_s), (QStringList{u"财务软件"_s, u"进销存"_s, u"旧产品"_s}));
    EXPECT_EQ(Current(), u"财务软件"_s);

    // Two downs from the first row make the third listed product current.
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Space);
    // GetCheckedRows gives data-row numbers as text, so exactly the current row is ticked.
    EXPECT_EQ(Grid.GetCheckedRows(), QStringList{QString::number(Grid.CurrentDataRow())});
    EXPECT_EQ(Current(), u"旧产品"_s);

    QString Opened;
    WhenShown<TRJXXAddForm>([&](TRJXXAddForm &Dialog) {
        Opened = Dialog.edtSQRJMC->text();
        Dialog.edtRJMCJC->setText(u"改"_s);
        Dialog.btnOk->click();
    });
    // F2 opens the modify dialog for the current row.
    Press(Qt::Key_F2);
    EXPECT_EQ(Opened, u"旧产品"_s);
    EXPECT_EQ(Current(), u"旧产品"_s) << "the changed product stays current";
    EXPECT_EQ(Form.focusWidget(), &Grid);

    WhenShown<TRJXXAddForm>(SaveNewProduct);
    // Insert opens the add dialog.
    Press(Qt::Key_Insert);
    EXPECT_EQ(Dialogs.Texts().last(), u"添加数据成功！"_s);
    EXPECT_EQ(Current(), u"新品"_s) << "the added product is current";
    WhenShown<TRJXXAddForm>([&](TRJXXAddForm &Dialog) { Opened = Dialog.edtSQRJMC->text(); });
    Press(Qt::Key_F2);
    EXPECT_EQ(Opened, u"新品"_s);

    Grid.LocateRow(u"SQRJMC"_s, u"财务软件"_s);
    // Display position of the product about to be deleted.
    const int Position = Grid.CurrentDisplayRow();
    Press(Qt::Key_Space);
    Dialogs.Answers = {IDYES};
    // Delete asks for confirmation, and the queued yes confirms it.
    Press(Qt::Key_Delete);
    EXPECT_EQ(Dialogs.Texts().last(), u"删除数据成功！"_s);
    EXPECT_EQ(Grid.CurrentDisplayRow(), Position) << "the next product takes the deleted one's place";
    EXPECT_NE(Current(), u"财务软件"_s);
    EXPECT_EQ(Form.focusWidget(), &Grid);
}
