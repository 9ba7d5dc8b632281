#include "TE2ETest.h"

#include "UGlobal.h"
#include "UdsAdoDBKit.h"
#include "UdsResultTable.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The file dialogs are Qt's own: the name is typed into their file name edit.
const QString FileNameEdit = u"fileNameEdit"_s;

} // namespace

TEST_F(E2ETest, BackupThenRestoreBringsTheBackedUpRecordBackAndLogsInAgain)
{
    const QString BackupFile = Dir.path() + u"/备份/税务数据.bak"_s;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(BackupFile).absolutePath()));
    // The first save needs the whole record; later ones change the name alone.
    const auto SaveTaxpayerName = [this](const QString &Name, bool WholeRecord) {
        Session.ClickMenu(u"miST"_s);
        Session.WaitForWindow(u"NsrxxForm"_s);
        if (WholeRecord)
            TypeWholeTaxpayerRecord(Name);
        else
            Session.TypeInto(u"edtNsrMc"_s, Name);
        Session.Click(u"btnOk"_s);
        Session.AnswerBox(u"确定"_s, u"保存纳税人信息成功！"_s);
    };

    LogInAndOpen();
    SaveTaxpayerName(u"备份时的名称"_s, true);
    Session.ClickMenu(u"miSB"_s);
    Session.TypeInto(FileNameEdit, BackupFile);
    Session.PressKey(Qt::Key_Return);
    Session.AnswerBox(u"确定"_s, u"数据备份成功！"_s);
    SaveTaxpayerName(u"备份后改的名称"_s, false);

    Session.ClickMenu(u"miSR"_s);
    Session.AnswerBox(u"是"_s,
                      u"您正准备恢复备份数据。\r\n\r\n本操作一旦执行，无法撤消。请确认已经进行了有效的备份！\r\n"
                      "您确定要继续吗？"_s);
    Session.TypeInto(FileNameEdit, BackupFile);
    Session.Screenshot(u"restore-file"_s);
    Session.PressKey(Qt::Key_Return);
    Session.AnswerBox(u"确定"_s, u"数据恢复成功，单击“确定”系统将重新登录！"_s);

    LogInAndOpen(u"miST"_s, u"NsrxxForm"_s);
    Session.ExpectText(u"edtNsrMc"_s, u"备份时的名称"_s);
    Session.Click(u"btnCancel"_s);
    Session.Click(u"tbUX"_s);
    Session.AnswerBox(u"是"_s, u"您确定要退出本系统吗？"_s);

    ASSERT_TRUE(Session.Run());
    EXPECT_EQ(Session.Runs(), (QStringList{u"morv-host 0"_s, u"MORV 0"_s, u"morv-host 0"_s, u"MORV 0"_s}));
    EXPECT_TRUE(QFileInfo(BackupFile).isFile());
    // Nothing of the restore is left beside the live database.
    EXPECT_EQ(QDir(Paths().GetTaxpayerDir()).entryList(QDir::Files | QDir::Hidden), QStringList{u"MORV.db"_s});
    TdsAdoDBKit Kit;
    ASSERT_TRUE(OpenTaxpayerDB(Kit));
    ResultTable Rows;
    ASSERT_EQ(Kit.OpenQuery(Rows, u"SELECT NSRMC FROM QYXX"_s), 1);
    EXPECT_EQ(Rows.Text(0, 0), u"备份时的名称"_s);
}
