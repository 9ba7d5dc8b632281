/*
 * Tests reading and writing spreadsheet files through TdsExcelUtils and the lower readers behind
 * it. Workbooks are made by Python scripts run through TSpreadsheetFiles (openpyxl, xlwt, or
 * zipfile for parts written by hand), read back with ReadFirstSheet and compared cell by cell as
 * texts; exports are written with WriteWorkbook and inspected by a dump script. Further tests feed
 * the XML sheet scanner and the .xls frame stream directly with damaged or oversized input. Limits
 * on inflated bytes, cells and text, and a reader program that crashes or times out, must each end
 * in a user message.
 */
#include "TSpreadsheetFiles.h"
#include "UdsErrors.h"
#include "UdsExcelReaders.h"
#include "UdsExcelUtils.h"
#include "UdsXlsFrames.h"
#include "UdsXlsxSheetScanner.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

// Turns a UTF-8 literal into a QString, so the Chinese texts of the expectations can be written as
// they read.
QString U(const char *Text)
{
    return QString::fromUtf8(Text);
}

// Reading gives a message, never a crash: the text the user would see.
QString ReadError(const QString &FileName, const TdsSheetLimits &Limits = {})
{
    // Returns the message of the EdsError that reading threw, or a null QString when the read
    // succeeds; any other exception type passes through to the test.
    try {
        TdsExcelUtils::ReadFirstSheet(FileName, Limits);
    } catch (const EdsError &Error) {
        return Error.Message();
    }
    return QString();
}

// The same pattern for export: a null string means WriteWorkbook finished without an EdsError.
QString WriteError(const TdsExportPlan &Plan, const QString &FileName)
{
    try {
        TdsExcelUtils::WriteWorkbook(Plan, FileName);
    } catch (const EdsError &Error) {
        return Error.Message();
    }
    return QString();
}

// A two-sheet workbook: a header row, one text repeated in two cells, dates, a float sum,
// booleans, very large and very small numbers, a serial under a custom date format, a serial under
// a plain number format and a fraction under a time format. The second sheet holds a text the
// reader must not return.
const char *const OpenpyxlWorkbook = R"PY(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "数据"
for col, text in zip("ABCD", ["名称", "数量", "日期", "是否"]):
    ws[col + "1"] = text
ws["A2"] = "软件甲"; ws["B2"] = 12345; ws["C2"] = datetime.date(2024, 1, 5); ws["D2"] = True
ws["A3"] = "软件甲"; ws["B3"] = 1.5; ws["C3"] = 45300; ws["C3"].number_format = "yyyy/mm/dd;@"; ws["D3"] = False
ws["B5"] = 0.1 + 0.2
ws["E5"] = datetime.datetime(2024, 2, 29, 13, 45, 10)
ws["F2"] = 1e20; ws["G2"] = -0.000123; ws["H2"] = "  blanks kept  "
ws["I2"] = 45300; ws["I2"].number_format = "#,##0.00"
ws["J2"] = 0.75; ws["J2"].number_format = "h:mm:ss"
wb.create_sheet("第二页")["A1"] = "不读"
wb.save(sys.argv[1])
)PY";

// Parts written by hand: what openpyxl does not make (rich text, inline strings,
// escapes, references left out, the 1904 calendar, sheets out of file order).
const char *const HandMadeWorkbook = R"PY(
import sys, zipfile
parts = {
 "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
 "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
 "xl/workbook.xml": '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
   'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr date1904="1"/>'
   '<sheets><sheet name="First" sheetId="2" r:id="rId9"/><sheet name="Second" sheetId="1" r:id="rId1"/></sheets></workbook>',
 "xl/_rels/workbook.xml.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
   '<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>'
   '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
   '<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>',
 "xl/sharedStrings.xml": '<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
   '<si><r><rPr><b/></rPr><t>粗体</t></r><r><t xml:space="preserve"> 与普通</t></r><rPh sb="0" eb="1"><t>ふりがな</t></rPh></si>'
   '<si><t>行一_x000D_\n行二 a_x005F_x0041_b</t></si></sst>',
 "xl/styles.xml": '<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
   '<numFmts count="1"><numFmt numFmtId="170" formatCode="[$-804]yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts>'
   '<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>'
   '<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="170"/><xf numFmtId="14"/><xf numFmtId="4"/></cellXfs></styleSheet>',
 "xl/worksheets/sheet1.xml": '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
   '<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>第二张</t></is></c></row></sheetData></worksheet>',
 "xl/worksheets/sheet2.xml": '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
   '<sheetData>'
   '<row r="5"><c r="B5" t="s"><v>1</v></c></row>'
   '<row r="2"><c r="A2" t="s"><v>0</v></c><c r="C2" t="inlineStr"><is><r><t>内</t></r><r><t>联</t></r></is></c>'
   '<c r="D2" t="str"><f>A1&amp;"x"</f><v>公式_x0009_结果</v></c><c r="E2" t="e"><v>#N/A</v></c></row>'
   '<row><c><v>7</v></c><c s="1"><v>40000</v></c><c s="2"><v>40000.5</v></c><c s="3"><v>40000</v></c><c t="b"><v>1</v></c></row>'
   '</sheetData></worksheet>',
}
if len(sys.argv) > 2:
    # "@file" for a part too long for a command line
    parts["xl/worksheets/sheet2.xml"] = open(sys.argv[2][1:], "rb").read() if sys.argv[2].startswith("@") else sys.argv[2]
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in parts.items():
        z.writestr(name, text)
)PY";

// The .xls counterpart: xlwt counts rows and columns from 0, so ws.write(1, 0, ...) lands in cell
// (2, 1) of the read sheet, and row index 3 is left empty to test a gap in the rows.
const char *const XlwtWorkbook = R"PY(
import sys, datetime, xlwt
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("数据")
ws.write(0, 0, "名称"); ws.write(0, 1, "数量"); ws.write(0, 2, "日期")
ws.write(1, 0, "软件乙"); ws.write(1, 1, 12345); ws.write(1, 2, datetime.date(2024, 1, 5), xlwt.easyxf(num_format_str="YYYY-MM-DD"))
ws.write(2, 1, 2.25)
ws.write(4, 0, "稀疏")
wb.add_sheet("第二页").write(0, 0, "不读")
wb.save(sys.argv[1])
)PY";

// Prints as JSON what openpyxl sees in the first sheet: merged ranges, height of row 1, page
// orientation, last row, column widths, and for each cell with a value or a style its value (dates
// in ISO form), data type, number format, horizontal alignment, font size and the four border
// styles in left, top, right, bottom order.
const char *const WorkbookDump = R"PY(
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells = {}
for row in ws.iter_rows():
    for c in row:
        if c.value is None and not c.has_style:
            continue
        v = c.value
        if hasattr(v, "isoformat"):
            v = v.isoformat()
        b = c.border
        cells[c.coordinate] = {"v": v, "t": c.data_type, "f": c.number_format, "h": c.alignment.horizontal,
                               "size": c.font.sz, "border": [b.left.style, b.top.style, b.right.style, b.bottom.style]}
print(json.dumps({"merged": [str(r) for r in ws.merged_cells.ranges], "height": ws.row_dimensions[1].height,
                  "orientation": ws.page_setup.orientation, "maxrow": ws.max_row,
                  "widths": {k: v.width for k, v in ws.column_dimensions.items()}, "cells": cells}, ensure_ascii=False))
)PY";

// Gives each test its own temporary folder, removed with the fixture; Path names a file inside it.
class ExcelFiles : public ::testing::Test
{
protected:
    QTemporaryDir Dir;
    QString Path(const char *Name) const { return Dir.filePath(U(Name)); }
};

TEST_F(ExcelFiles, ReadsOpenpyxlWorkbookAsTexts)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString File = Path("made.xlsx");
    // Run passes its list to the script as arguments, so the file path arrives as sys.argv[1].
    TSpreadsheetFiles::Run(U(OpenpyxlWorkbook), {File});
    const TdsSheet Sheet = TdsExcelUtils::ReadFirstSheet(File);

    // Rows and columns are 1-based. The serial 45300 counts days on the 1900 calendar and so reads
    // as 2024-01-09 under a date format, while 0.75 of a day under a time format is 18 hours,
    // "18:00:00".
    const struct
    {
        int Row;
        int Col;
        const char *Expected;
    } Cases[] = {
        {1, 1, "名称"},
        {1, 4, "是否"},
        {2, 1, "软件甲"},
        {3, 1, "软件甲"}, // one shared string, two cells
        {2, 2, "12345"},  // not "12345.0"
        {3, 2, "1.5"},
        {5, 2, "0.3"},        // 15 significant digits
        {2, 3, "2024-01-05"}, // a date cell
        {3, 3, "2024-01-09"}, // a number in a custom date format
        {5, 5, "2024-02-29 13:45:10"},
        {2, 9, "45300"},     // a number format that is no date
        {2, 10, "18:00:00"}, // a time alone
        {2, 4, "TRUE"},
        {3, 4, "FALSE"},
        {2, 6, "1E20"},
        {2, 7, "-0.000123"},
        {2, 8, "  blanks kept  "},
        {4, 1, ""},
        {5, 1, ""},
        {9, 9, ""}, // sparse
    };
    for (const auto &C : Cases)
        EXPECT_EQ(Sheet.Cell(C.Row, C.Col), U(C.Expected)) << C.Row << ',' << C.Col;
    // Row 5 holds the last cells written (B5 and E5), so the count is 5 although row 4 is empty.
    EXPECT_EQ(Sheet.RowCount(), 5);
    // Scans the whole read range for the second sheet's text.
    for (int Row = 1; Row <= Sheet.RowCount(); ++Row)
        for (int Col = 1; Col <= Sheet.ColCount(); ++Col)
            EXPECT_NE(Sheet.Cell(Row, Col), U("不读")) << "the second sheet is never read";
}

TEST_F(ExcelFiles, ReadsRichInlineEscapedAnd1904Cells)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString File = Path("hand.xlsx");
    // The workbook lists "First" through rId9, whose absolute target is sheet2.xml, so the reader
    // must follow the workbook's order and relationships rather than the part names.
    TSpreadsheetFiles::Run(U(HandMadeWorkbook), {File});
    const TdsSheet Sheet = TdsExcelUtils::ReadFirstSheet(File);

    // Style 1 uses the custom format 170 and style 2 the built-in date format 14. The 1904
    // calendar adds 1462 days to the 1900 reading, so 40000 gives 2013-07-07, and 40000.5 adds
    // 12:00:00.
    const struct
    {
        int Row;
        int Col;
        const char *Expected;
    } Cases[] = {
        {2, 1, "粗体 与普通"},            // rich runs joined, phonetic hint left out
        {5, 2, "行一\r\n行二 a_x0041_b"}, // _xHHHH_ escapes, "_x005F_" an escaped underscore
        {2, 3, "内联"},                   // inline rich text
        {2, 4, "公式\t结果"},             // a formula's cached text
        {2, 5, "#N/A"},
        {3, 1, "7"},          // references left out: the row after 2, columns in turn
        {3, 2, "2013-07-07"}, // custom date format, 1904 calendar
        {3, 3, "2013-07-07 12:00:00"},
        {3, 4, "40000"}, // built-in "#,##0.00" is a number
        {3, 5, "TRUE"},
        {1, 1, ""}, // the workbook's first sheet, not the first file
    };
    for (const auto &C : Cases)
        EXPECT_EQ(Sheet.Cell(C.Row, C.Col), U(C.Expected)) << C.Row << ',' << C.Col;
}

TEST_F(ExcelFiles, ReadsTheSyntaxOfAnyWriter)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    // Prefixed names, single quotes, comments, entities, CDATA, CR LF, empty cells.
    const QString Sheet = U(R"XML(<?xml version="1.0"?>
<!-- a comment with <c r="Z9"><v>1</v></c> inside -->
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>
<x:row r='1' spans="1:4"><x:c r='A1' t='inlineStr'><x:is><x:t>a&amp;b &lt;c&gt; &#x4E2D;&#25991; &quot;q&quot;</x:t></x:is></x:c>
<x:c r="B1" s="0"/><x:c r="C1" t="str"><x:f>"x"</x:f><x:v><![CDATA[<raw> & ]]>done</x:v></x:c>
<x:c r="D1" t="inlineStr"><x:is><x:t xml:space="preserve">one)XML")
        + QChar(u'\r') + U(R"XML(
two</x:t></x:is></x:c></x:row>
<x:row r="3"><x:c r="A3"><x:v>-1.5E-3</x:v></x:c><x:c r="B3" t="s"><x:v>0</x:v></x:c></x:row>
</x:sheetData></x:worksheet>)XML");
    const QString File = Path("prefixed.xlsx");
    // The second argument replaces sheet2.xml, which the workbook reads as its first sheet.
    TSpreadsheetFiles::Run(U(HandMadeWorkbook), {File, Sheet});
    const TdsSheet Read = TdsExcelUtils::ReadFirstSheet(File);
    EXPECT_EQ(Read.Cell(1, 1), U("a&b <c> 中文 \"q\""));
    EXPECT_EQ(Read.Cell(1, 2), QString());
    EXPECT_EQ(Read.Cell(1, 3), U("<raw> & done"));
    EXPECT_EQ(Read.Cell(1, 4), U("one\ntwo"));
    EXPECT_EQ(Read.Cell(3, 1), U("-0.0015"));
    EXPECT_EQ(Read.Cell(3, 2), U("粗体 与普通"));
    // B1 is an empty self-closed cell and counts for nothing, so five of the six c elements become
    // cells, and the cell inside the comment adds none.
    EXPECT_EQ(Read.CellCount(), 5);

    const QString Cut = Path("cut.xlsx");
    // The same part cut just before the end of D1's text, leaving elements unclosed, must be
    // refused as invalid.
    TSpreadsheetFiles::Run(U(HandMadeWorkbook), {Cut, Sheet.left(Sheet.indexOf(U("</x:t></x:is></x:c></x:row>")))});
    EXPECT_EQ(ReadError(Cut), U("“cut.xlsx”不是一个有效的Excel文件！"));
}

TEST_F(ExcelFiles, ReadsXlsWorkbook)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString File = Path("old.xls");
    TSpreadsheetFiles::Run(U(XlwtWorkbook), {File});
    // The format must be told from the bytes before reading; the test stops if it is not.
    ASSERT_EQ(TdsExcelUtils::FileKind(File), TdsExcelUtils::fkXls);
    const TdsSheet Sheet = TdsExcelUtils::ReadFirstSheet(File);
    EXPECT_EQ(Sheet.Cell(1, 1), U("名称"));
    EXPECT_EQ(Sheet.Cell(2, 1), U("软件乙"));
    EXPECT_EQ(Sheet.Cell(2, 2), U("12345"));
    EXPECT_EQ(Sheet.Cell(2, 3), U("2024-01-05"));
    EXPECT_EQ(Sheet.Cell(3, 2), U("2.25"));
    EXPECT_EQ(Sheet.Cell(4, 1), QString());
    EXPECT_EQ(Sheet.Cell(5, 1), U("稀疏"));
    EXPECT_EQ(Sheet.RowCount(), 5);
}

TEST_F(ExcelFiles, TellsTheFormatByTheFirstBytes)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    // An .xls under an .xlsx name still reads; text under an .xlsx name does not.
    const QString Renamed = Path("renamed.xlsx");
    TSpreadsheetFiles::Run(U(XlwtWorkbook), {Renamed});
    EXPECT_EQ(TdsExcelUtils::ReadFirstSheet(Renamed).Cell(2, 1), U("软件乙"));

    QFile Text(Path("notes.xlsx"));
    ASSERT_TRUE(Text.open(QIODevice::WriteOnly));
    Text.write("名称,数量\n");
    Text.close();
    EXPECT_EQ(ReadError(Text.fileName()), U("“notes.xlsx”不是一个有效的Excel文件！"));
    // A missing file gets the same invalid-file message as a damaged one.
    EXPECT_EQ(ReadError(Path("missing.xlsx")), U("“missing.xlsx”不是一个有效的Excel文件！"));
}

TEST_F(ExcelFiles, RefusesDamagedArchives)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString Good = Path("good.xlsx");
    TSpreadsheetFiles::Run(U(OpenpyxlWorkbook), {Good});
    QFile Source(Good);
    ASSERT_TRUE(Source.open(QIODevice::ReadOnly));
    const QByteArray Bytes = Source.readAll();

    const QString Truncated = Path("truncated.xlsx");
    QFile Cut(Truncated);
    ASSERT_TRUE(Cut.open(QIODevice::WriteOnly));
    // Half the archive's bytes: the zip central directory at the end is lost.
    Cut.write(Bytes.left(Bytes.size() / 2));
    Cut.close();
    EXPECT_EQ(ReadError(Truncated), U("“truncated.xlsx”不是一个有效的Excel文件！"));

    const QString NoWorkbook = Path("other.xlsx");
    // A sound zip archive with no workbook part in it.
    TSpreadsheetFiles::Run(U("import sys, zipfile\nzipfile.ZipFile(sys.argv[1], 'w').writestr('a.txt', 'x')"),
                           {NoWorkbook});
    EXPECT_EQ(ReadError(NoWorkbook), U("“other.xlsx”不是一个有效的Excel文件！"));
}

TEST_F(ExcelFiles, BoundsInflatedBytesAndCells)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    // A few kilobytes that inflate to 64 MB of sheet.
    const QString Bomb = Path("bomb.xlsx");
    TSpreadsheetFiles::Run(U(HandMadeWorkbook), {Bomb});
    // Rewrites sheet2.xml with 64 MB of spaces after sheetData; spaces deflate to almost nothing,
    // so the archive stays small.
    TSpreadsheetFiles::Run(U(R"PY(
import sys, zipfile
src = zipfile.ZipFile(sys.argv[1])
items = [(i.filename, src.read(i.filename)) for i in src.infolist()]
src.close()
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in items:
        if name == "xl/worksheets/sheet2.xml":
            data = data.replace(b"<sheetData>", b"<sheetData>" + b" " * (64 << 20))
        z.writestr(name, data)
)PY"),
                           {Bomb});
    TdsSheetLimits Small;
    // 16 << 20 is 16 MB, a quarter of the inflated part, so the read must stop on the inflated
    // size alone.
    Small.MaxPartBytes = 16 << 20;
    EXPECT_EQ(ReadError(Bomb, Small), U("“bomb.xlsx”解压后的内容过大，无法导入！请确认所选的是正确的Excel文件。"));

    const QString Many = Path("many.xlsx");
    TSpreadsheetFiles::Run(U(OpenpyxlWorkbook), {Many});
    TdsSheetLimits FewCells;
    // The openpyxl sheet has 19 cells and the xlwt sheet 8, so both bounds are passed.
    FewCells.MaxCells = 10;
    EXPECT_EQ(ReadError(Many, FewCells), U("“many.xlsx”中的单元格超过10个，无法导入！请将数据分成几个文件后再导入。"));
    const QString ManyXls = Path("many.xls");
    TSpreadsheetFiles::Run(U(XlwtWorkbook), {ManyXls});
    FewCells.MaxCells = 3;
    EXPECT_EQ(ReadError(ManyXls, FewCells), U("“many.xls”中的单元格超过3个，无法导入！请将数据分成几个文件后再导入。"));

    // The cells' texts together: 114 characters in the .xlsx, 30 in the .xls.
    const struct
    {
        const QString &File;
        qsizetype MaxTextChars;
        const char *Expected;
    } TextCases[] = {
        {Many, 27, "“many.xlsx”中单元格的文字共超过27个字符，无法导入！请将数据分成几个文件后再导入。"},
        {Many, 200, ""},
        {ManyXls, 12, "“many.xls”中单元格的文字共超过12个字符，无法导入！请将数据分成几个文件后再导入。"},
        {ManyXls, 200, ""},
    };
    // A bound of 200 lies above both totals, and the null string expected for it means the read
    // succeeds.
    for (const auto &C : TextCases) {
        TdsSheetLimits LittleText;
        LittleText.MaxTextChars = C.MaxTextChars;
        EXPECT_EQ(ReadError(C.File, LittleText), U(C.Expected)) << C.MaxTextChars;
    }
}

// The cells of a worksheet part as "A1=text" lines; "failed" when the scanner refuses it.
QString ScanSheet(const QByteArray &Part)
{
    // QBuffer needs a byte array it can point at, hence the copy of the const part.
    QByteArray Bytes = Part;
    QBuffer Device(&Bytes);
    Device.open(QIODevice::ReadOnly);
    TdsXlsxSheetScanner Scanner(Device);
    TdsXlsxSheetScanner::TCell Cell;
    QStringList Cells;
    // The column letter is computed from one letter only, enough for the one-row parts used here.
    while (Scanner.Next(Cell))
        Cells << QStringLiteral("%1%2=%3").arg(QChar(u'A' + Cell.Col - 1)).arg(Cell.Row).arg(Cell.Value);
    // A failure discards the cells read before it.
    return Scanner.Failed() ? U("failed") : Cells.join(u'\n');
}

// Wraps cells in row 1 of a minimal worksheet without a namespace.
QByteArray SheetPart(const QByteArray &Cells)
{
    return "<worksheet><sheetData><row r=\"1\">" + Cells + "</row></sheetData></worksheet>";
}

TEST(HostileSheets, MarkupInsideCellsIsReadAsXmlDefinesIt)
{
    // Per the cases, known entities and character references within Unicode decode, while unknown,
    // out-of-range, empty and unterminated references stay as typed; CR LF and a lone CR become
    // LF, inside CDATA too; a quoted ">" in an attribute does not end the tag; comments,
    // processing instructions and phonetic runs add nothing to a value.
    const struct
    {
        const char *Cells;
        const char *Expected;
    } Cases[] = {
        {R"(<c r="A1"><!-- </c> --><v>1</v></c>)", "A1=1"},       // a comment holding an end tag
        {R"(<c r="A1"><v>2</v><!-- > <v>1</v> --></c>)", "A1=2"}, // a value inside a comment is none
        {R"(<c r="A1"><v>1<!-- x -->2</v></c>)", "A1=12"},
        {R"(<c r="A1"><v><?pi </c> ?>3</v></c>)", "A1=3"},
        {R"(<c r="A1" t="str"><v><![CDATA[</c> <!-- ]]>&amp;</v></c>)", "A1=</c> <!-- &"},
        {R"(<c r="A1" x="a>b"><v>4</v></c><c x='</c>'><v>5</v></c>)", "A1=4\nB1=5"}, // ">" in attribute values
        {R"(<c r="A1" t="inlineStr"><is><t>a</t><rPh><t>b</t></rPh><!-- <t>c</t> --><r><t>d</t></r></is></c>)",
         "A1=ad"},
        {R"(<c r="A1"><v>&amp;&#x41;&#65;&bogus;&#x110000;&#;& &lt</v></c>)", "A1=&AA&bogus;&#x110000;&#;& &lt"},
        {"<c r=\"A1\"><v>a\r\nb<![CDATA[\rc]]></v></c>", "A1=a\nb\nc"},
        {R"(<c r="A1"><!-- never closed </c>)", "failed"},
        {R"(<c r="A1"><v>1</v>)", "failed"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(ScanSheet(SheetPart(C.Cells)), U(C.Expected)) << C.Cells;
}

TEST(HostileSheets, ReferencesAreDecodedInOnePass)
{
    // Looking for ";" from every "&" to the end of the text took minutes here.
    const struct
    {
        QByteArray Text;
        QString Expected;
    } Cases[] = {
        {QByteArray(4'000'000, '&'), QString(4'000'000, u'&')},
        {QByteArray("&#").repeated(2'000'000), QStringLiteral("&#").repeated(2'000'000)},
        {QByteArray("&amp").repeated(1'000'000) + ';', QStringLiteral("&amp").repeated(999'999) + u'&'},
    };
    // The third case has a million "&amp" and one ";" only at the end: just the last forms an
    // entity, so 999,999 stay as typed and the last becomes "&".
    for (const auto &C : Cases) {
        const QString Read = ScanSheet(SheetPart("<c r=\"A1\"><v>" + C.Text + "</v></c>"));
        // EXPECT_TRUE with a short message, rather than EXPECT_EQ, keeps a failure from printing
        // millions of characters.
        EXPECT_TRUE(Read == QStringLiteral("A1=") + C.Expected)
            << Read.left(40).toStdString() << " (" << Read.size() << " characters)";
    }
}

// Files made to hang or crash a reader that trusts what they declare.
class HostileFiles : public ExcelFiles
{
};

TEST_F(HostileFiles, SheetOfAmpersandsAndCommentsReads)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    QFile Part(Path("sheet.xml"));
    ASSERT_TRUE(Part.open(QIODevice::WriteOnly));
    // Two million ampersands in A1, then a cell whose comment holds an end tag; B1 must still read
    // as 1 after the long text.
    Part.write(
        SheetPart("<c r=\"A1\"><v>" + QByteArray(2'000'000, '&') + "</v></c><c r=\"B1\"><!-- </c> --><v>1</v></c>"));
    Part.close();
    const QString File = Path("amps.xlsx");
    TSpreadsheetFiles::Run(U(HandMadeWorkbook), {File, u'@' + Part.fileName()});
    const TdsSheet Sheet = TdsExcelUtils::ReadFirstSheet(File);
    EXPECT_TRUE(Sheet.Cell(1, 1) == QString(2'000'000, u'&')) << Sheet.Cell(1, 1).size();
    EXPECT_EQ(Sheet.Cell(1, 2), U("1"));
}

TEST_F(HostileFiles, DamagedXlsGivesAResultOrTheInvalidFileMessage)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    // Damages that crashed libfreexl or made it read beyond its buffers: whatever the
    // library does with them, only the reader's process may end.
    for (const char *Damage : {"number-length", "directory-name", "format-length"}) {
        const QString File = Path(Damage) + U(".xls");
        // MakeDamagedXls takes the damage by name; "none" gives the undamaged file read below.
        TSpreadsheetFiles::MakeDamagedXls(File, U(Damage));
        const QString Error = ReadError(File);
        // Either outcome passes: a read that yields a sheet, or the invalid-file message; any
        // other message or a crash of the test fails.
        EXPECT_TRUE(Error.isEmpty() || Error == TdsExcelUtils::InvalidFileMessage(File))
            << Damage << ": " << Error.toStdString();
    }

    const QString Sound = Path("sound.xls");
    TSpreadsheetFiles::MakeDamagedXls(Sound, U("none"));
    // Per the expectations, the sound file's data begins at row 2, column 2.
    const TdsSheet Sheet = TdsExcelUtils::ReadFirstSheet(Sound);
    EXPECT_EQ(Sheet.Cell(2, 2), U("名称"));
    EXPECT_EQ(Sheet.Cell(3, 2), U("软件庚"));
    EXPECT_EQ(Sheet.Cell(3, 3), U("12345"));
    EXPECT_EQ(Sheet.Cell(3, 4), U("8.123456789"));
    EXPECT_EQ(Sheet.Cell(3, 5), U("2023-03-15"));
}

// A workbook of one long text that every cell of 40,000 rows refers to: a few
// megabytes that would make gigabytes of cell texts. The text fits in one record of
// the .xls (libfreexl misreads longer ones now and then). The .xlsx is written by
// hand, as openpyxl takes minutes for it.
const char *const SharedTextWorkbook = R"PY(
import sys, zipfile
path, kind = sys.argv[1], sys.argv[2]
text = "软" * 4000
rows = 40000
if kind == "xls":
    import xlwt
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("数据")
    ws.write(0, 0, "名称"); ws.write(0, 1, "备注")
    for r in range(1, rows + 1):
        for c in range(4):
            ws.write(r, c, text)
    wb.save(path)
    sys.exit(0)
main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
pkg = "http://schemas.openxmlformats.org/package/2006/relationships"
cells = '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>' + "".join(
    '<row r="%d">%s</row>' % (r, '<c t="s"><v>2</v></c>' * 4) for r in range(2, rows + 2))
parts = {
    "[Content_Types].xml": '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
    "_rels/.rels": '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/>'
        '</Relationships>' % (pkg, rel),
    "xl/workbook.xml": '<workbook %s xmlns:r="%s"><sheets><sheet name="数据" sheetId="1" r:id="rId1"/></sheets></workbook>'
        % (main, rel),
    "xl/_rels/workbook.xml.rels": '<Relationships xmlns="%s">'
        '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
        '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/></Relationships>' % (pkg, rel, rel),
    "xl/sharedStrings.xml": '<sst %s><si><t>名称</t></si><si><t>备注</t></si><si><t>%s</t></si></sst>' % (main, text),
    "xl/worksheets/sheet1.xml": '<worksheet %s><sheetData>%s</sheetData></worksheet>' % (main, cells),
}
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in parts.items():
        z.writestr(name, data)
)PY";

// AddressSanitizer reserves terabytes of address space for its shadow memory: under
// it, its own limit on resident memory stands in for the address-space limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature, GCC through __SANITIZE_ADDRESS__.
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// The import runs in a child process (sheet-import-child) under a memory limit:
// a failed allocation or a crash ends the child and fails the test.
TEST_F(HostileFiles, OneTextInEveryCellIsRefusedWithinBoundedMemory)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    // The child program must sit next to the test binary.
    const QString Child = QDir(QCoreApplication::applicationDirPath()).filePath(U("sheet-import-child"));
    ASSERT_TRUE(QFileInfo(Child).isExecutable()) << Child.toStdString();
    // 1024 MB in bytes; under the sanitizer the same figure, shifted back to MB, becomes its
    // resident limit.
    constexpr rlim_t AddressSpace = 1024ULL << 20;
    for (const char *Kind : {"xls", "xlsx"}) {
        const QString File = Path("shared.") + U(Kind);
        TSpreadsheetFiles::Run(U(SharedTextWorkbook), {File, U(Kind)});
        QProcess Process;
        if constexpr (UnderAddressSanitizer) {
            QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
            // Appends to any ASAN_OPTIONS already set rather than replacing them, hence the
            // leading colon.
            Environment.insert(U("ASAN_OPTIONS"),
                               Environment.value(U("ASAN_OPTIONS"))
                                   + U(":hard_rss_limit_mb=%1").arg(AddressSpace >> 20));
            Process.setProcessEnvironment(Environment);
        } else {
            // The modifier runs in the child after fork and before exec, so only the import
            // process is limited.
            Process.setChildProcessModifier([] {
                const rlimit Limit{AddressSpace, AddressSpace};
                setrlimit(RLIMIT_AS, &Limit);
            });
        }
        Process.start(Child, {File});
        // Up to 180 seconds for each kind.
        ASSERT_TRUE(Process.waitForFinished(180'000)) << Kind;
        const QByteArray Output = Process.readAllStandardOutput();
        ASSERT_TRUE(Process.exitStatus() == QProcess::NormalExit && Process.exitCode() == 0)
            << Kind << ": exit " << Process.exitCode() << ' ' << Process.readAllStandardError().toStdString();
        const QJsonObject Result = QJsonDocument::fromJson(Output).object();
        // The only message shown must be the too-much-text one at the default MaxTextChars, and no
        // row may be imported.
        EXPECT_EQ(Result[U("shown")].toArray(),
                  QJsonArray{TdsSheetTexts::TooMuchTextMessage(File, TdsSheetLimits().MaxTextChars)})
            << Output.toStdString();
        EXPECT_EQ(Result[U("rows")].toInt(-1), 0) << Kind;
        const QString Peak = QStringLiteral("%1 kB resident, %2 kB address space")
                                 .arg(Result[U("peakKB")].toInteger())
                                 .arg(Result[U("peakVmKB")].toInteger());
        // The peak figures are recorded and printed, not checked.
        RecordProperty(QStringLiteral("peak_%1").arg(U(Kind)).toStdString(), Peak.toStdString());
        std::printf("peak memory of the %s import: %s\n", Kind, qPrintable(Peak));
    }
}

// Scripts stand in for the reader program: each way it can fail.
TEST_F(HostileFiles, ReaderCrashLimitTimeOutAndBadStreamsGiveTheInvalidFileMessage)
{
    const QString Xls = Path("any.xls");
    // The scripts below never read the file, so an empty one serves.
    QFile(Xls).open(QIODevice::WriteOnly);
    const char *const Invalid = "“any.xls”不是一个有效的Excel文件！";
    const struct
    {
        const char *Name;
        const char *Script;
        int Seconds;
        const char *Expected;
    } Cases[] = {
        {"crash", "kill -SEGV $$", 60, Invalid},
        {"CPU limit", "kill -XCPU $$", 60, Invalid},
        {"wall-clock time-out", "exec sleep 30", 1, Invalid},
        {"not a stream", "printf 'hello'", 60, Invalid},
        {"no end frame", R"(printf 'S\001\000\000\000\001\000')", 60, Invalid},
        {"failure after a complete stream", R"(printf 'S\001\000\000\000\001\000E\000\000\000\000'; exit 1)", 60,
         Invalid},
        {"a cell outside the sheet",
         R"(printf 'S\001\000\000\000\001\000I\001\000\000\000\000\000\007\000\000\000E\001\000\000\000')", 60,
         Invalid},
        {"sound", R"(printf 'S\001\000\000\000\001\000T\000\000\000\000\000\000\002\000\000\000okE\001\000\000\000')",
         60, "ok"},
    };
    // Every case rewrites the same script path, truncating the previous script.
    for (const auto &C : Cases) {
        const QString Program = Path("reader.sh");
        QFile Script(Program);
        ASSERT_TRUE(Script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Script.write(QByteArray("#!/bin/sh\n") + C.Script + '\n');
        Script.close();
        Script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        TdsSheetLimits Limits;
        // One second for the sleep case, so its 30-second sleep runs past the limit; the other
        // cases get 60.
        Limits.MaxReadSeconds = C.Seconds;
        QString Result;
        try {
            // A read that succeeds gives cell (1, 1) and an EdsError gives its message, so both
            // land in one comparison.
            Result = TdsXlsReader::ReadWith(Program, Xls, Limits, {}).Cell(1, 1);
        } catch (const EdsError &Error) {
            Result = Error.Message();
        }
        EXPECT_EQ(Result, U(C.Expected)) << C.Name;
    }
    // A reader path that does not exist must fail with its own message naming the program and the
    // file.
    const QString Missing = Path("no-reader");
    try {
        TdsXlsReader::ReadWith(Missing, Xls, {}, {});
        ADD_FAILURE() << "read without a reader";
    } catch (const EdsError &Error) {
        EXPECT_EQ(Error.Message(),
                  U("找不到读取.xls文件的程序“") + Missing + U("”，无法导入“any.xls”！请重新安装本程序。"));
    }
}

// Frames as the reader writes them.
QByteArray Frame(char Kind, std::initializer_list<std::pair<quint64, int>> Fields, const QByteArray &Tail = {})
{
    // The kind byte first, then each field in little-endian order cut to its size in bytes, then
    // Tail unchanged.
    QByteArray Bytes(1, Kind);
    for (const auto &[Value, Size] : Fields) {
        char Out[8];
        qToLittleEndian(Value, Out);
        // Out holds the value little-endian on any host, so its first Size bytes are the low-order
        // ones and a value too large for the field is cut.
        Bytes.append(Out, Size);
    }
    return Bytes + Tail;
}
// A size frame: row count in 4 bytes, column count in 2.
QByteArray SizeFrame(quint64 Rows, quint64 Cols)
{
    return Frame('S', {{Rows, 4}, {Cols, 2}});
}
// A 32-bit integer cell at a 0-based row and column; the cast keeps the two's-complement bits of a
// negative value.
QByteArray IntFrame(quint64 Row, quint64 Col, qint32 Value)
{
    return Frame('I', {{Row, 4}, {Col, 2}, {quint32(Value), 4}});
}
// Length is given apart from Text so that a frame can claim more bytes than it carries.
QByteArray TextFrame(quint64 Row, quint64 Col, const QByteArray &Text, quint64 Length)
{
    return Frame('T', {{Row, 4}, {Col, 2}, {Length, 4}}, Text);
}
QByteArray TextFrame(quint64 Row, quint64 Col, const QByteArray &Text)
{
    return TextFrame(Row, Col, Text, quint64(Text.size()));
}
// The double travels as its raw 64-bit pattern.
QByteArray DoubleFrame(quint64 Row, quint64 Col, double Value)
{
    quint64 Bits;
    std::memcpy(&Bits, &Value, sizeof Bits);
    return Frame('D', {{Row, 4}, {Col, 2}, {Bits, 8}});
}
// The end frame carries the number of cells sent.
QByteArray EndFrame(quint64 Cells)
{
    return Frame('E', {{Cells, 4}});
}

TEST(HostileXlsStreams, EveryFrameIsCheckedBeforeItsCellIsTaken)
{
    using S = TdsXlsCellStream;
    // Three cells on a sheet of 3 rows by 2 columns; row 2 is left without cells.
    const QByteArray Sound =
        SizeFrame(3, 2) + IntFrame(0, 0, -7) + DoubleFrame(0, 1, 2.25) + TextFrame(2, 1, "软件") + EndFrame(3);
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        S::TState State;
        qsizetype MaxCells = 100;
        // The sound stream's texts total 2 + 4 + 2 = 8 characters ("-7", "2.25", "软件"), so a bound
        // of 8 passes and 4 is refused; the two 60-character texts of the last case make 120, over
        // the default of 100.
        qsizetype MaxTextChars = 100;
    } Cases[] = {
        {"sound", Sound, S::csComplete},
        {"cut short", Sound.chopped(1), S::csReading},
        {"bytes after the end", Sound + 'E', S::csMalformed},
        {"a cell before the size", IntFrame(0, 0, 1) + SizeFrame(1, 1), S::csMalformed},
        {"two sizes", SizeFrame(1, 1) + SizeFrame(1, 1), S::csMalformed},
        {"more rows than a sheet holds", SizeFrame(TdsExcelUtils::MaxRows + 1, 1), S::csMalformed},
        {"a row outside the sheet", SizeFrame(1, 1) + IntFrame(1, 0, 1), S::csMalformed},
        {"a column outside the sheet", SizeFrame(1, 1) + IntFrame(0, 1, 1), S::csMalformed},
        {"cells out of order", SizeFrame(2, 2) + IntFrame(1, 0, 1) + IntFrame(0, 1, 1), S::csMalformed},
        {"a cell twice", SizeFrame(2, 2) + IntFrame(0, 1, 1) + IntFrame(0, 1, 1), S::csMalformed},
        {"a text longer than a cell holds", SizeFrame(1, 1) + TextFrame(0, 0, "", TdsXlsFrames::MaxTextBytes + 1),
         S::csMalformed},
        {"a text that claims 4 GB", SizeFrame(1, 1) + TextFrame(0, 0, "x", 0xFFFFFFFF), S::csMalformed},
        {"a wrong cell count", SizeFrame(1, 1) + IntFrame(0, 0, 1) + EndFrame(2), S::csMalformed},
        {"an unknown frame", SizeFrame(1, 1) + 'X', S::csMalformed},
        {"an end without a size", EndFrame(0), S::csMalformed},
        {"more cells than allowed", Sound, S::csTooManyCells, 2},
        {"more text than allowed", Sound, S::csTooMuchText, 100, 4}, // "-7", "2.25", "软件"
        {"text up to the bound", Sound, S::csComplete, 100, 8},
        {"one long text in every cell",
         SizeFrame(2, 2) + TextFrame(0, 0, QByteArray(60, 'x')) + TextFrame(0, 1, QByteArray(60, 'x')) + EndFrame(2),
         S::csTooMuchText},
    };
    // Each stream is fed whole and then one byte at a time, and both must reach the same state, so
    // the checks cannot depend on how the bytes arrive.
    for (const auto &C : Cases) {
        S Whole(C.MaxCells, C.MaxTextChars);
        EXPECT_EQ(Whole.Feed(C.Bytes), C.State) << C.Name;
        S ByteByByte(C.MaxCells, C.MaxTextChars);
        for (const char Byte : C.Bytes)
            ByteByByte.Feed(QByteArrayView(&Byte, 1));
        EXPECT_EQ(ByteByByte.State(), C.State) << C.Name << " (byte by byte)";
    }

    S Stream(100);
    ASSERT_EQ(Stream.Feed(Sound), S::csComplete);
    // TakeSheet maps the 0-based frame positions onto the sheet's 1-based cells: frame (2, 1)
    // becomes cell (3, 2).
    const TdsSheet Sheet = Stream.TakeSheet();
    EXPECT_EQ(Sheet.Cell(1, 1), U("-7"));
    EXPECT_EQ(Sheet.Cell(1, 2), U("2.25"));
    EXPECT_EQ(Sheet.Cell(3, 2), U("软件"));
    EXPECT_EQ(Sheet.CellCount(), 3);
}

TEST(ExcelValues, TypedAsAnAssignmentWouldStoreThem)
{
    const struct
    {
        // Dates are serials on the 1900 calendar: 1900-01-01 is 1, 2024-01-05 is 45296, and a time
        // of 12:00 adds 0.5; a bare serial in a date column stays a number.
        const char *Text;
        TdsExportFormat Format;
        TdsExcelValue::TKind Kind;
        double Number;
    } Cases[] = {
        {"", efGeneral, TdsExcelValue::vkBlank, 0},
        {"12345", efText, TdsExcelValue::vkText, 0}, // a text column keeps texts
        {"12345", efGeneral, TdsExcelValue::vkNumber, 12345},
        {" -1,234.50 ", efCurrency, TdsExcelValue::vkNumber, -1234.5},
        {"1e3", efGeneral, TdsExcelValue::vkNumber, 1000},
        {".5", efGeneral, TdsExcelValue::vkNumber, 0.5},
        {"0.5", efGeneral, TdsExcelValue::vkNumber, 0.5},
        {"=1+1", efGeneral, TdsExcelValue::vkText, 0},               // never a formula
        {"1,23", efGeneral, TdsExcelValue::vkText, 0},               // not a thousands group
        {"00123", efGeneral, TdsExcelValue::vkText, 0},              // leading zeros would be lost
        {"123456789012345678", efGeneral, TdsExcelValue::vkText, 0}, // beyond 15 digits
        {"100000000000000000000", efGeneral, TdsExcelValue::vkNumber, 1e20},
        {"2024-01-05", efDate, TdsExcelValue::vkDate, 45296},
        {"2024/1/5", efGeneral, TdsExcelValue::vkDate, 45296},
        {"1900-01-01", efDate, TdsExcelValue::vkDate, 1},
        {"2024-01-05 12:00", efDate, TdsExcelValue::vkDate, 45296.5},
        {"2024-02-30", efDate, TdsExcelValue::vkText, 0},
        {"45296", efDate, TdsExcelValue::vkNumber, 45296},
        {"abc", efCurrency, TdsExcelValue::vkText, 0},
    };
    for (const auto &C : Cases) {
        const TdsExcelValue Value = TdsExcelUtils::ClassifyValue(U(C.Text), C.Format);
        EXPECT_EQ(Value.Kind, C.Kind) << C.Text;
        // Number is checked only for numbers and dates.
        if (C.Kind == TdsExcelValue::vkNumber || C.Kind == TdsExcelValue::vkDate) {
            EXPECT_DOUBLE_EQ(Value.Number, C.Number) << C.Text;
        }
    }
}

TEST(ExcelValues, WidthCountsEastAsianCharactersTwice)
{
    const struct
    {
        // Width counts East Asian and full-width characters twice and takes the longest line;
        // currency values are measured as displayed, so "￥1,234,567.89" is 12 characters plus 2
        // for "￥", giving 14, and "￥-5.00" gives 5 + 2 = 7.
        const char *Text;
        TdsExportFormat Format;
        int Width;
    } Cases[] = {
        {"abc", efText, 3},
        {"软件", efText, 4},
        {"ａ１", efText, 4},             // full-width forms
        {"第一行\nab", efGeneral, 6},    // the longest line
        {"1234567.891", efCurrency, 14}, // "￥1,234,567.89"
        {"-5", efCurrency, 7},           // "￥-5.00"
        {"45296", efDate, 10},
        {"2024-01-05", efGeneral, 10},
        {"", efGeneral, 0},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TdsExcelUtils::CellWidth(U(C.Text), C.Format), C.Width) << C.Text;
}

// Five columns, one of each format, three rows of awkward values and a totals row; the writer adds
// a numbering column in front, so the sheet spans A to F.
TdsExportPlan SamplePlan()
{
    TdsExportPlan Plan;
    Plan.Title = U("软件产品清单");
    Plan.Orientation = poLandscape;
    Plan.Columns = {{U("名称"), efText},
                    {U("数量"), efGeneral},
                    {U("金额"), efCurrency},
                    {U("日期"), efDate},
                    {U("备注"), efGeneral}};
    Plan.Rows = {
        {U("软件甲"), U("12345"), U("1234.5"), U("2024-01-05"), U("=1+1")},
        {U("00123"), U("00123"), U("-7"), U(""), U("2024-02-29")},
        {U("一个很长很长的中文名称"), U("1,234.5"), U("abc"), U("45300"), U("12345678901234567890")},
    };
    Plan.HasTotals = true;
    Plan.TotalSummary = U("合计");
    // One entry per plan column, so the first lands in B6 next to the summary in A6; the first
    // field marks a number total, as for D6, and the others carry text with an optional alignment.
    Plan.Totals = {{false, 0, U("3"), taLeftJustify},
                   {},
                   {true, 1227.5, QString(), std::nullopt},
                   {},
                   {false, 0, U("x"), taRightJustify}};
    return Plan;
}

TEST_F(ExcelFiles, WritesTheExportLayout)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString File = Path("export.xlsx");
    TdsExcelUtils::WriteWorkbook(SamplePlan(), File);
    const QJsonObject Dump = TSpreadsheetFiles::Run(U(WorkbookDump), {File}).toObject();

    // The title row is merged over the numbering column and the five plan columns.
    EXPECT_EQ(Dump[U("merged")].toArray(), QJsonArray{U("A1:F1")});
    EXPECT_EQ(Dump[U("height")].toDouble(), 30);
    EXPECT_EQ(Dump[U("orientation")].toString(), U("landscape"));
    // Title, headings, three data rows and totals make six rows.
    EXPECT_EQ(Dump[U("maxrow")].toInt(), 6);
    const QJsonObject Cells = Dump[U("cells")].toObject();
    const QJsonObject Title = Cells[U("A1")].toObject();
    EXPECT_EQ(Title[U("v")].toString(), U("软件产品清单"));
    EXPECT_EQ(Title[U("size")].toDouble(), 16);
    EXPECT_EQ(Title[U("h")].toString(), U("center"));

    // The formats expected for general, text, currency and date cells; the numbering cells hold
    // numbers yet carry the text format.
    const QString General = U("General"), Text = U("@"), Money = U("￥#,##0.00;￥-#,##0.00"), Day = U("yyyy-mm-dd");
    const struct
    {
        // A general column turns a date text into a date (F4) and "1,234.5" into 1234.5 (C5); a
        // date column turns the serial 45300 into 2024-01-09 (E5) and leaves an empty cell without
        // a value (E4); "abc" stays text under the currency format (D5).
        const char *Cell;
        QJsonValue Value;
        const char *Type;
        QString Format;
        const char *Align;
    } Expected[] = {
        {"A2", U("序号"), "s", General, "center"},
        {"B2", U("名称"), "s", General, "center"},
        {"A3", 1, "n", Text, "center"},
        {"A5", 3, "n", Text, "center"},
        {"B3", U("软件甲"), "s", Text, nullptr},
        {"C3", 12345, "n", General, nullptr},
        {"D3", 1234.5, "n", Money, nullptr},
        {"E3", U("2024-01-05T00:00:00"), "d", Day, nullptr},
        {"F3", U("=1+1"), "s", General, nullptr},
        {"B4", U("00123"), "s", Text, nullptr},
        {"C4", U("00123"), "s", General, nullptr},
        {"D4", -7, "n", Money, nullptr},
        {"E4", QJsonValue(), "n", Day, nullptr},
        {"F4", U("2024-02-29T00:00:00"), "d", Day, nullptr},
        {"C5", 1234.5, "n", General, nullptr},
        {"D5", U("abc"), "s", Money, nullptr},
        {"E5", U("2024-01-09T00:00:00"), "d", Day, nullptr},
        {"F5", U("12345678901234567890"), "s", General, nullptr},
        {"A6", U("合计"), "s", General, "center"},
        {"B6", U("3"), "s", Text, "left"},
        {"C6", QJsonValue(), "n", General, nullptr},
        {"D6", 1227.5, "n", Money, nullptr},
        {"F6", U("x"), "s", General, "right"},
    };
    for (const auto &E : Expected) {
        const QJsonObject Cell = Cells[U(E.Cell)].toObject();
        EXPECT_EQ(Cell[U("v")], E.Value) << E.Cell;
        EXPECT_EQ(Cell[U("t")].toString(), U(E.Type)) << E.Cell;
        EXPECT_EQ(Cell[U("f")].toString(), E.Format) << E.Cell;
        EXPECT_EQ(Cell[U("h")].toString(), E.Align ? U(E.Align) : QString()) << E.Cell;
    }
    // Every cell from the heading row to the totals row has a thin border on all four sides.
    for (int Row = 2; Row <= 6; ++Row)
        for (const char Col : {'A', 'B', 'C', 'D', 'E', 'F'}) {
            const QString Name = QChar::fromLatin1(Col) + QString::number(Row);
            EXPECT_EQ(Cells[Name].toObject()[U("border")].toArray(),
                      (QJsonArray{U("thin"), U("thin"), U("thin"), U("thin")}))
                << Name.toStdString();
        }
    const QJsonObject Widths = Dump[U("widths")].toObject();
    EXPECT_GT(Widths[U("B")].toDouble(), 22); // eleven Chinese characters count as 22
    EXPECT_LT(Widths[U("C")].toDouble(), Widths[U("B")].toDouble());
}

TEST_F(ExcelFiles, ExportReadsBack)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString File = Path("round.xlsx");
    TdsExcelUtils::WriteWorkbook(SamplePlan(), File);
    const TdsSheet Sheet = TdsExcelUtils::ReadFirstSheet(File);
    const TdsExportPlan Plan = SamplePlan();
    // Data starts at row 3, below the title and headings, and column 1 holds the running number.
    for (int Row = 0; Row < Plan.Rows.size(); ++Row)
        EXPECT_EQ(Sheet.Cell(Row + 3, 1), QString::number(Row + 1));
    EXPECT_EQ(Sheet.Cell(3, 2), U("软件甲"));
    EXPECT_EQ(Sheet.Cell(3, 3), U("12345"));
    EXPECT_EQ(Sheet.Cell(3, 5), U("2024-01-05"));
    // The formula-looking text comes back as text.
    EXPECT_EQ(Sheet.Cell(3, 6), U("=1+1"));
    EXPECT_EQ(Sheet.Cell(4, 2), U("00123"));
    EXPECT_EQ(Sheet.Cell(5, 4), U("abc"));
    EXPECT_EQ(Sheet.Cell(6, 1), U("合计"));
}

// Every XML part of a workbook through a strict parser; the names of those that fail.
const char *const StrictXmlCheck = R"PY(
import sys, json, zipfile, xml.dom.minidom
failed = []
with zipfile.ZipFile(sys.argv[1]) as z:
    for name in z.namelist():
        if name.endswith(".xml") or name.endswith(".rels"):
            try:
                xml.dom.minidom.parseString(z.read(name))
            except Exception as error:
                failed.append("%s: %s" % (name, error))
print(json.dumps(failed))
)PY";

// Cells as a user may have typed or pasted them: control characters, a NUL
// among them, characters XML 1.0 cannot carry, and texts that look like the
// workbook's own escape. The workbook holds the escaped form (openpyxl shows
// inline strings as stored), every part stays well-formed, and the program's
// reader gives the text back.
TEST_F(ExcelFiles, ExportKeepsControlCharactersAndEscapeLookalikes)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const struct
    {
        // Per the cases, the escaped characters are the C0 controls other than tab and line feed,
        // the noncharacters U+FDD0 to U+FDEF, U+FFFE and U+FFFF, lone surrogates, and the
        // underscore of any "_xHHHH_" a reader would take as an escape, which becomes "_x005F_";
        // "_x12_" and "_xZZZZ_" are no escapes and stay.
        QString Text;
        const char *Stored;
        QString ReadBack; // when it differs from Text
    } Cases[] = {
        {QString::fromUtf16(u"C\0D", 3), "C_x0000_D", {}},
        {QStringLiteral("a\x01"
                        "b\x1F"
                        "c\rd"),
         "a_x0001_b_x001F_c_x000D_d",
         {}},
        {QStringLiteral("tab\tand\nline"), "tab\tand\nline", {}},
        {QStringLiteral("_x0041_ stays"), "_x005F_x0041_ stays", {}},
        {QStringLiteral("_x005F_ and _x12_ and _xZZZZ_"), "_x005F_x005F_ and _x12_ and _xZZZZ_", {}},
        {QString::fromUtf16(u"软件\uFFFE\uFFFF"), "软件_xFFFE__xFFFF_", {}},
        {QString::fromUtf16(u"a\uFDD0b\uFDEFc\uFDF0"), "a_xFDD0_b_xFDEF_c\uFDF0", {}},
        {QString::fromUtf16(u"pair \U0001F600 stays"), "pair \U0001F600 stays", {}},
        {QStringLiteral("_xD800_ as typed"), "_x005F_xD800_ as typed", {}},
        // Halves of pairs alone: escaped so that the part stays well-formed; the
        // reader makes no character of them, so they come back as their escapes.
        {QString(QChar(char16_t(0xD800))) + u'x', "_xD800_x", QStringLiteral("_xD800_x")},
        {u'x' + QString(QChar(char16_t(0xDFFF))), "x_xDFFF_", QStringLiteral("x_xDFFF_")},
        {QString(QChar(char16_t(0xDE00))) + QChar(char16_t(0xD83D)), "_xDE00__xD83D_",
         QStringLiteral("_xDE00__xD83D_")},
    };
    TdsExportPlan Plan;
    // The title and heading carry a noncharacter and a control too, and must read back unchanged
    // like the cells.
    Plan.Title = QString::fromUtf16(u"标题\uFFFF\x01");
    Plan.Columns = {{QString::fromUtf16(u"内容\uFFFE"), efText}};
    for (const auto &C : Cases)
        Plan.Rows.append({C.Text});
    const QString File = Path("control.xlsx");
    TdsExcelUtils::WriteWorkbook(Plan, File);

    // Every XML part must pass a strict parser; the script lists those that fail by name.
    const QJsonArray NotWellFormed = TSpreadsheetFiles::Run(U(StrictXmlCheck), {File}).toArray();
    EXPECT_TRUE(NotWellFormed.isEmpty()) << QJsonDocument(NotWellFormed).toJson().toStdString();
    const TdsSheet Sheet = TdsExcelUtils::ReadFirstSheet(File);
    EXPECT_EQ(Sheet.Cell(1, 1), Plan.Title);
    EXPECT_EQ(Sheet.Cell(2, 2), Plan.Columns[0].Heading);
    const QJsonObject Cells = TSpreadsheetFiles::Run(U(WorkbookDump), {File}).toObject()[U("cells")].toObject();
    for (int Row = 0; Row < int(std::size(Cases)); ++Row) {
        const auto &C = Cases[Row];
        // Case rows start at 3, in column B after the numbering column; the dump shows the stored
        // form, the reader the decoded one.
        EXPECT_EQ(Sheet.Cell(Row + 3, 2), C.ReadBack.isNull() ? C.Text : C.ReadBack) << Row;
        EXPECT_EQ(Cells[QStringLiteral("B%1").arg(Row + 3)].toObject()[U("v")].toString(), U(C.Stored)) << Row;
    }
}

// Escapes as other writers leave them: a surrogate escape decodes only as half of a
// pair, so the reader never makes a text that is no sequence of characters.
TEST_F(ExcelFiles, SurrogateEscapesDecodeOnlyAsPairs)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const struct
    {
        // Lowercase hex decodes too; of two high halves only the second, with its low half, forms
        // a pair; a half next to a non-surrogate escape or an escaped underscore stays as typed.
        const char *Stored;
        QString Expected;
    } Cases[] = {
        {"_xD83D__xDE00_", QString::fromUtf16(u"\U0001F600")},
        {"a_xd83d__xde00_b", QString::fromUtf16(u"a\U0001F600b")},
        {"_xD800_", QStringLiteral("_xD800_")},
        {"_xDE00_", QStringLiteral("_xDE00_")},
        {"_xDE00__xD83D_", QStringLiteral("_xDE00__xD83D_")},
        {"_xD83D__xD83D__xDE00_", QString::fromUtf16(u"_xD83D_\U0001F600")},
        {"_xD83D_x_xDE00_", QStringLiteral("_xD83D_x_xDE00_")},
        {"_xD83D__x0041_", QStringLiteral("_xD83D_A")},
        {"_xFFFF__xFFFE_", QString::fromUtf16(u"\uFFFF\uFFFE")},
        {"_x005F_xD83D__xDE00_", QStringLiteral("_xD83D__xDE00_")},
    };
    QString Cells;
    for (const auto &C : Cases) // references left out: columns in turn
        Cells += QStringLiteral("<c t=\"inlineStr\"><is><t>%1</t></is></c>").arg(U(C.Stored));
    const QString File = Path("surrogates.xlsx");
    // The built cells replace the part the workbook reads as its first sheet.
    TSpreadsheetFiles::Run(U(HandMadeWorkbook),
                           {File,
                            U("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                              "<sheetData><row r=\"1\">")
                                + Cells + U("</row></sheetData></worksheet>")});
    const TdsSheet Sheet = TdsExcelUtils::ReadFirstSheet(File);
    for (int I = 0; I < int(std::size(Cases)); ++I)
        EXPECT_EQ(Sheet.Cell(1, I + 1), Cases[I].Expected) << Cases[I].Stored;
}

TEST_F(ExcelFiles, ReplacesTheTargetOnlyWithACompleteWorkbook)
{
    const QString File = Path("target.xlsx");
    QFile Old(File);
    ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
    Old.write("old");
    Old.close();

    TdsExportPlan TooLong = SamplePlan();
    // One character over MaxCellChars in plan row 2's last column; the message names that row
    // number and the column heading.
    TooLong.Rows[1][4] = QString(TdsExcelUtils::MaxCellChars + 1, u'长');
    EXPECT_EQ(WriteError(TooLong, File),
              U("第2行“备注”列的内容超过了Excel单元格最多32767个字符的限制，无法导出！请缩短后再导出。"));
    ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
    // The old file must be unchanged and no other file may be left in the folder.
    EXPECT_EQ(Old.readAll(), QByteArray("old"));
    Old.close();
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{U("target.xlsx")});

    TdsExportPlan Fits = SamplePlan();
    Fits.Rows[1][4] = QString(TdsExcelUtils::MaxCellChars, u'长');
    EXPECT_EQ(WriteError(Fits, File), QString());
    // At exactly the limit the export succeeds; plan row 2 lands on sheet row 4, and column 6 is
    // the fifth plan column after the numbering one.
    EXPECT_EQ(TdsExcelUtils::ReadFirstSheet(File).Cell(4, 6).size(), TdsExcelUtils::MaxCellChars);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{U("target.xlsx")});
}

TEST_F(ExcelFiles, RefusesWhatTheFormatCannotHoldOrTheDiskCannotTake)
{
    TdsExportPlan TooMany;
    TooMany.Columns = {{U("名称"), efText}};
    // MaxRows - 2 data rows, the 1048574 the message names against the 1048576-row limit; no file
    // may be created.
    TooMany.Rows.resize(TdsExcelUtils::MaxRows - 2);
    EXPECT_EQ(WriteError(TooMany, Path("rows.xlsx")),
              U("要导出1048574行数据，超过了Excel工作表最多1048576行的限制！请减少要导出的行后再导出。"));
    EXPECT_FALSE(QFile::exists(Path("rows.xlsx")));

    // A folder that does not exist gives the write message, which names only the file name.
    EXPECT_EQ(WriteError(SamplePlan(), Path("no-such-folder/out.xlsx")),
              U("无法写入文件“out.xlsx”，请确认该文件夹可以写入并且磁盘空间足够！"));
}

TEST_F(ExcelFiles, WritesAPlanWithoutColumnsOrRows)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    // A plan with only a title: no merged range, portrait orientation, and the numbering heading
    // still written in A2.
    TdsExportPlan Empty;
    Empty.Title = U("空表");
    const QString File = Path("empty.xlsx");
    TdsExcelUtils::WriteWorkbook(Empty, File);
    const QJsonObject Dump = TSpreadsheetFiles::Run(U(WorkbookDump), {File}).toObject();
    EXPECT_EQ(Dump[U("merged")].toArray(), QJsonArray());
    EXPECT_EQ(Dump[U("orientation")].toString(), U("portrait"));
    EXPECT_EQ(Dump[U("cells")].toObject()[U("A1")].toObject()[U("v")].toString(), U("空表"));
    EXPECT_EQ(Dump[U("cells")].toObject()[U("A2")].toObject()[U("v")].toString(), U("序号"));
}

} // namespace
