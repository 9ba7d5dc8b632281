#include "TE2ETest.h"

#include "TSpreadsheetFiles.h"
#include "UdsAdoDBKit.h"
#include "UdsEncoding.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the desktop's program for text files: records what it was asked to open.
class TOpenedFiles : public QObject
{
    Q_OBJECT

public:
    TOpenedFiles() { QDesktopServices::setUrlHandler(u"file"_s, this, "Open"); }
    ~TOpenedFiles() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    Q_INVOKABLE void Open(const QUrl &Url) { Files << Url.toLocalFile(); }

    QStringList Files;
};

// Two good products and two refused: one of a category that does not exist, one whose name is taken.
const char *const Workbook = R"PY(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
heads = ["申请软件名称", "软件简称", "软件分类", "检测证明字号", "检测机构名称",
         "《软件产品登记证书》字号", "证件发放部门", "《计算机软件著作权登记证书》字号", "证件发放部门"]
rows = [
    ["导入财务软件", "财务", "应用软件", "JC-1", "Kestrow市软件评测中心", "CP-1", "", "", ""],
    ["导入游戏", "游戏", "游戏软件", "JC-2", "Kestrow市软件评测中心", "CP-2", "", "", ""],
    ["导入财务软件", "重名", "应用软件", "JC-3", "Kestrow市软件评测中心", "CP-3", "", "", ""],
    ["导入网关", "网关", "系统软件", "JC-4", "Kestrow市软件评测中心", "CP-4", "", "", ""],
]
for i, h in enumerate(heads):
    ws.cell(2, 2 + i, h)
for r, row in enumerate(rows):
    for c, v in enumerate(row):
        if v != "":
            ws.cell(3 + r, 2 + c, v)
wb.save(sys.argv[1])
)PY";

} // namespace

TEST_F(E2ETest, ImportWithRefusedRowsNamesTheResultFileThatHoldsTheRefusals)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString Book = HostDir() + u"产品.xlsx"_s;
    TSpreadsheetFiles::Run(QString::fromUtf8(Workbook), {Book});
    // The programs run in this process: beside this executable.
    const QString ResultFile = QFileInfo(u"/proc/self/exe"_s).canonicalPath() + u"/Temp/ImportResult.txt"_s;
    QFile::remove(ResultFile);
    ASSERT_TRUE(Seed(CompleteTaxpayer));
    TOpenedFiles Opened;

    LogInAndOpen();
    Session.Click(u"tbMS"_s);
    Session.WaitForWindow(u"SoftWareXXForm"_s);
    Session.Click(u"ToolButton1"_s);
    Session.TypeInto(u"fileNameEdit"_s, Book);
    Session.PressKey(Qt::Key_Return);
    Session.AnswerBox(u"确定"_s, u"共4条数据，导入成功2条，失败2条！\n失败的数据及原因见“%1”。"_s.arg(ResultFile));
    Session.ExpectCell(u"dgdMain"_s, 1, u"申请软件名称"_s, u"导入网关"_s);
    Session.Click(u"tbtnClose"_s);
    Session.Click(u"tbUX"_s);
    Session.AnswerBox(u"是"_s, u"您确定要退出本系统吗？"_s);
    ASSERT_TRUE(Session.Run());

    EXPECT_EQ(Opened.Files, QStringList{ResultFile});
    QFile Result(ResultFile);
    ASSERT_TRUE(Result.open(QIODevice::ReadOnly));
    const QByteArray Bytes = Result.readAll();
    const QStringList Lines = TdsEncoding::FromGB18030(Bytes).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(Lines.size(), 2) << Bytes.toStdString();
    EXPECT_TRUE(Lines[0].startsWith(u"导入游戏\t游戏\t游戏软件\t"_s)) << Lines[0].toStdString();
    EXPECT_TRUE(Lines[1].startsWith(u"导入财务软件\t重名\t"_s)) << Lines[1].toStdString();
    EXPECT_EQ(Bytes.count("\r\n"), 2) << "every line ends with CR LF";
    TdsAdoDBKit Kit;
    ASSERT_TRUE(OpenTaxpayerDB(Kit));
    EXPECT_EQ(FirstColumn(Kit, u"SELECT SQRJMC FROM RJXX ORDER BY ID"_s), u"导入财务软件;导入网关"_s);
}

#include "TestImportSession.moc"
