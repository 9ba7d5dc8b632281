/*
 * Runs an import as a user does: a workbook of four product rows goes in through the product
 * window's import button, and the box must name the result file under the host folder. After the
 * run, the test checks three things. The program asked to open that file and nothing else. The
 * file holds the two refused rows in GB18030 with CR LF endings. Only the two good rows reached
 * RJXX.
 */
#include "TE2ETest.h"

#include "TFakeDesktopOpener.h"
#include "TSpreadsheetFiles.h"
#include "UdsAdoDBKit.h"
#include "UdsEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

using namespace Qt::StringLiterals;

TEST_F(E2ETest, ImportWithRefusedRowsNamesTheResultFileThatHoldsTheRefusals)
{
    REQUIRE_PYTHON_SPREADSHEETS();
    const QString Book = HostDir() + u"产品.xlsx"_s;
    // Two good products and two refused: one of a category that does not exist, one whose name is taken.
    const QString Centre = u"Kestrow市软件评测中心"_s;
    TSpreadsheetFiles::MakeProductWorkbook(
        Book,
        QJsonArray{
            QJsonArray{u"导入财务软件"_s, u"财务"_s, u"应用软件"_s, u"JC-1"_s, Centre, u"CP-1"_s, u""_s, u""_s, u""_s},
            QJsonArray{u"导入游戏"_s, u"游戏"_s, u"游戏软件"_s, u"JC-2"_s, Centre, u"CP-2"_s, u""_s, u""_s, u""_s},
            QJsonArray{u"导入财务软件"_s, u"重名"_s, u"应用软件"_s, u"JC-3"_s, Centre, u"CP-3"_s, u""_s, u""_s, u""_s},
            QJsonArray{u"导入网关"_s, u"网关"_s, u"系统软件"_s, u"JC-4"_s, Centre, u"CP-4"_s, u""_s, u""_s, u""_s},
        });
    // Under the host folder, not beside the shared executables.
    const QString ResultFile = HostDir() + u"Temp/ImportResult.txt"_s;
    const QString BesideTheProgram = QFileInfo(u"/proc/self/exe"_s).canonicalPath() + u"/Temp/ImportResult.txt"_s;
    // Removed first, so the check that nothing was written beside the executable cannot pass or
    // fail on an earlier run's file.
    QFile::remove(BesideTheProgram);
    ASSERT_TRUE(Seed(CompleteTaxpayer));
    // Records the files the program asks the desktop to open, checked after the run.
    const TFakeDesktopOpener Opened;

    LogInAndOpen();
    Session.Click(u"tbMS"_s);
    Session.WaitForWindow(u"SoftWareXXForm"_s);
    Session.Click(u"ToolButton1"_s);
    Session.TypeInto(u"fileNameEdit"_s, Book);
    Session.PressKey(Qt::Key_Return);
    Session.AnswerBox(u"确定"_s, u"共4条数据，导入成功2条，失败2条！\n失败的数据及原因见“%1”。"_s.arg(ResultFile));
    // Row 1 (from 0) is the second accepted product, after 导入财务软件.
    Session.ExpectCell(u"dgdMain"_s, 1, u"申请软件名称"_s, u"导入网关"_s);
    Session.Click(u"tbtnClose"_s);
    Session.Click(u"tbUX"_s);
    Session.AnswerBox(u"是"_s, u"您确定要退出本系统吗？"_s);
    ASSERT_TRUE(Session.Run());

    EXPECT_EQ(Opened.Files(), QStringList{ResultFile});
    EXPECT_FALSE(QFileInfo::exists(BesideTheProgram));
    QFile Result(ResultFile);
    ASSERT_TRUE(Result.open(QIODevice::ReadOnly));
    const QByteArray Bytes = Result.readAll();
    const QStringList Lines = TdsEncoding::FromGB18030(Bytes).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(Lines.size(), 2) << Bytes.toStdString();
    EXPECT_TRUE(Lines[0].startsWith(u"导入游戏\t游戏\t游戏软件\t"_s)) << Lines[0].toStdString();
    EXPECT_TRUE(Lines[1].startsWith(u"导入财务软件\t重名\t"_s)) << Lines[1].toStdString();
    // Exactly two CR LF pairs in the bytes, so neither line ends in LF alone.
    EXPECT_EQ(Bytes.count("\r\n"), 2) << "every line ends with CR LF";
    TdsAdoDBKit Kit;
    ASSERT_TRUE(OpenTaxpayerDB(Kit));
    // The repeated 导入财务软件 row was refused, so the name appears once.
    EXPECT_EQ(FirstColumn(Kit, u"SELECT SQRJMC FROM RJXX ORDER BY ID"_s), u"导入财务软件;导入网关"_s);
}
