#include "TE2ETest.h"

#include "UGlobal.h"
#include "UdsAdoDBKit.h"
#include "UdsResultTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The file dialogs are Qt's own: the name is typed into their file name edit.
const QString FileNameEdit = u"fileNameEdit"_s;

// The restore's question answered Yes and File typed into its open dialog.
void ChooseRestore(TUserSession &Session, const QString &File)
{
    Session.ClickMenu(u"miSR"_s);
    Session.AnswerBox(u"是"_s,
                      u"您正准备恢复备份数据。\r\n\r\n本操作一旦执行，无法撤消。请确认已经进行了有效的备份！\r\n"
                      "您确定要继续吗？"_s);
    Session.TypeInto(FileNameEdit, File);
}

// In the open taxpayer window: the name it shows; then the window closes and the program ends.
void ExpectNameAndQuit(TUserSession &Session, const QString &Name)
{
    Session.ExpectText(u"edtNsrMc"_s, Name);
    Session.Click(u"btnCancel"_s);
    Session.Click(u"tbUX"_s);
    Session.AnswerBox(u"是"_s, u"您确定要退出本系统吗？"_s);
}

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

    ChooseRestore(Session, BackupFile);
    Session.Screenshot(u"restore-file"_s);
    Session.PressKey(Qt::Key_Return);
    Session.AnswerBox(u"确定"_s, u"数据恢复成功，单击“确定”系统将重新登录！"_s);

    LogInAndOpen(u"miST"_s, u"NsrxxForm"_s);
    ExpectNameAndQuit(Session, u"备份时的名称"_s);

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

TEST_F(E2ETest, ABackupWithoutTheBusinessTablesIsRefusedAndTheProgramGoesOnWithItsOwnData)
{
    // The right key and taxpayer number, but only the two tables that the checks name.
    const QString Hostile = Dir.path() + u"/备份/两张表.bak"_s;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Hostile).absolutePath()));
    {
        QFile Empty(Hostile);
        ASSERT_TRUE(Empty.open(QIODevice::WriteOnly));
    }
    {
        TdsAdoDBKit Kit;
        QString ErrorText;
        ASSERT_TRUE(Kit.ConnectAccess(Hostile, Paths().GetDBPassword(), ErrorText, true)) << ErrorText.toStdString();
        for (const QString &SQL :
             {u"CREATE TABLE DBVerInfo (VERSION INTEGER NOT NULL)"_s, u"INSERT INTO DBVerInfo VALUES (1)"_s,
              u"CREATE TABLE QYXX (NSRSBH TEXT)"_s, u"INSERT INTO QYXX VALUES ('%1')"_s.arg(NSRSBH)})
            ASSERT_GE(Kit.ExecSQL(SQL, ErrorText), 0) << ErrorText.toStdString();
    }
    ASSERT_TRUE(Seed(CompleteTaxpayer));

    LogInAndOpen();
    ChooseRestore(Session, Hostile);
    Session.PressKey(Qt::Key_Return);
    Session.AnswerBox(u"确定"_s, u"您选择了无效的数据备份文件！"_s);
    // No new login: the same run goes on with its own data.
    Session.ClickMenu(u"miST"_s);
    Session.WaitForWindow(u"NsrxxForm"_s);
    ExpectNameAndQuit(Session, u"软件公司"_s);

    ASSERT_TRUE(Session.Run());
    EXPECT_EQ(Session.Runs(), (QStringList{u"morv-host 0"_s, u"MORV 0"_s}));
    EXPECT_EQ(QDir(Paths().GetTaxpayerDir()).entryList(QDir::Files | QDir::Hidden), QStringList{u"MORV.db"_s});
    EXPECT_EQ(QDir(QFileInfo(Hostile).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(Hostile).fileName()});
    TdsAdoDBKit Kit;
    ASSERT_TRUE(OpenTaxpayerDB(Kit));
    EXPECT_EQ(FirstColumn(Kit, u"SELECT NSRMC FROM QYXX"_s), u"软件公司"_s);
    EXPECT_EQ(FirstColumn(Kit, u"SELECT COUNT(*) FROM sqlite_master WHERE name = 'RJXX'"_s), u"1"_s);
}

TEST_F(E2ETest, ALargeBackupWithATriggerOfItsOwnRestoresItsRowsIntoTheProgramsSchemaWhileTheGaugeShows)
{
    // A backup made outside the program: the live file grown by some 60 MB of
    // vouchers, with a trigger that would empty the applications on the next product.
    ASSERT_TRUE(Seed(CompleteTaxpayer));
    ASSERT_TRUE(Seed(u"INSERT INTO JZJTSQXX (ID, SKSSQ, TSZL_DM) VALUES (7, '2026-11', 1)"_s));
    const QString Backup = Dir.path() + u"/备份/外来备份.bak"_s;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Backup).absolutePath()));
    ASSERT_TRUE(QFile::copy(Paths().GetTaxpayerDBFile(), Backup));
    constexpr int Vouchers = 240000;
    {
        TdsAdoDBKit Kit;
        QString ErrorText;
        ASSERT_TRUE(Kit.ConnectAccess(Backup, Paths().GetDBPassword(), ErrorText, true)) << ErrorText.toStdString();
        for (const QString &SQL : {u"UPDATE QYXX SET NSRMC = '备份里的名称'"_s,
                                   u"WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                                   "INSERT INTO JKSXX (ID, JZJTSQXX_DM, SZDM, YSKM, SPHM, SKSSQ, SE) "
                                   "SELECT I, 7, 1, '101', hex(randomblob(90)), '2026-11', 225 FROM N"_s.arg(Vouchers),
                                   u"CREATE TRIGGER Wipe AFTER INSERT ON RJXX BEGIN DELETE FROM JZJTSQXX; END"_s})
            ASSERT_GE(Kit.ExecSQL(SQL, ErrorText), 0) << ErrorText.toStdString();
    }

    LogInAndOpen();
    ChooseRestore(Session, Backup);
    Session.PressKey(Qt::Key_Return);
    Session.ExpectText(u"lblBusyText"_s, u"正在恢复数据, 请稍候..."_s);
    // Found only while shown: the busy window's gauge tells how far the restore is.
    Session.ExpectEnabled(u"Gauge1"_s, true);
    Session.Screenshot(u"restore-busy"_s);
    Session.AnswerBox(u"确定"_s, u"数据恢复成功，单击“确定”系统将重新登录！"_s);
    LogInAndOpen(u"miST"_s, u"NsrxxForm"_s);
    ExpectNameAndQuit(Session, u"备份里的名称"_s);

    ASSERT_TRUE(Session.Run());
    EXPECT_EQ(Session.Runs(), (QStringList{u"morv-host 0"_s, u"MORV 0"_s, u"morv-host 0"_s, u"MORV 0"_s}));
    TdsAdoDBKit Kit;
    ASSERT_TRUE(OpenTaxpayerDB(Kit));
    EXPECT_EQ(FirstColumn(Kit, u"SELECT COUNT(*) FROM JKSXX WHERE JZJTSQXX_DM = 7"_s), QString::number(Vouchers));
    EXPECT_EQ(FirstColumn(Kit, u"SELECT name FROM sqlite_master WHERE type = 'trigger'"_s), QString());
    // The trigger is gone: a new product leaves the application.
    ASSERT_GE(Kit.ExecSQL(u"INSERT INTO RJXX (SQRJMC) VALUES ('新产品')"_s), 0);
    EXPECT_EQ(FirstColumn(Kit, u"SELECT COUNT(*) FROM JZJTSQXX"_s), u"1"_s);
}
