/*
 * Checks the two databases a started host folder holds: the system database of users, roles, menus
 * and rights, and the taxpayer database of code tables, the taxpayer row and the buffer tables.
 * Queries go through TdsAdoDBKit, with Column flattening the first column of each row and Fields
 * listing a table's column names. Further tests check that an existing keyed file refuses a
 * missing or wrong key and a rebuild, leaving its bytes unchanged. A last test, needing no host
 * folder, traces how TDatabaseBuilder::SplitScript cuts a script into statements.
 */
#include "THostFolder.h"
#include "UDatabaseBuilder.h"
#include "UdsAdoDBKit.h"
#include "UdsResultTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Returns the first column of each row as text, in the order the query gives.
QStringList Column(TdsAdoDBKit &Kit, const QString &SQL)
{
    ResultTable Rows;
    Kit.OpenQuery(Rows, SQL, true);
    QStringList Result;
    for (int Row = 0; Row < Rows.RecordCount(); ++Row)
        Result << Rows.Text(Row, 0);
    return Result;
}

// The column names of the table as SELECT * reports them.
QStringList Fields(TdsAdoDBKit &Kit, const QString &Table)
{
    ResultTable Rows;
    Kit.OpenQuery(Rows, u"SELECT * FROM "_s + Table, true);
    return Rows.Fields();
}

} // namespace

class Databases : public THostTest
{
protected:
    // Sys is the system database and Tax the taxpayer database, both opened for the test by
    // THostTest.
    TdsAdoDBKit &Sys() { return *GlobalState->SysDBKit; }
    TdsAdoDBKit &Tax() { return *GlobalState->DBKit; }
};

TEST_F(Databases, EachDatabaseHoldsExactlyItsTables)
{
    // Listing by name makes the comparison exact, so an extra or missing table fails.
    const QString Tables = u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s;
    EXPECT_EQ(Column(Sys(), Tables), (QStringList{u"S_Authority"_s, u"S_Menu"_s, u"S_Role"_s, u"S_User"_s}));
    EXPECT_EQ(Column(Tax(), Tables),
              (QStringList{u"DBVerInfo"_s, u"DM_RJFL"_s, u"DM_RJJCJG"_s, u"DM_RJJDDW"_s, u"DM_SZXX"_s, u"DM_TSZL"_s,
                           u"DM_XM"_s, u"JKSXX"_s, u"JKSXX_Temp"_s, u"JZJTSQXX"_s, u"QYXX"_s, u"RJXX"_s, u"TSCP"_s,
                           u"TSCP_Temp"_s, u"XMSE"_s}));
}

// A commit copies a buffer with SELECT *, so the columns must match in order.
TEST_F(Databases, BuffersHaveTheColumnsOfTheirTablesInOrder)
{
    for (const QString &Table : {u"JKSXX"_s, u"TSCP"_s}) {
        // Requiring columns keeps two empty lists from comparing equal.
        EXPECT_FALSE(Fields(Tax(), Table).isEmpty());
        EXPECT_EQ(Fields(Tax(), Table), Fields(Tax(), Table + u"_Temp"_s)) << Table.toStdString();
    }
}

TEST_F(Databases, MenuSeedIsTwoLevelsWithCodesUsableInNames)
{
    // Top-level entries carry a single space as their parent code; the three separators have
    // captions "-".
    EXPECT_EQ(Column(Sys(),
                     u"SELECT FCode || ':' || FParentCode || ':' || FCaption || ':' || FOwner "
                     "FROM S_Menu ORDER BY FOrder"_s),
              (QStringList{u"S: :系统管理:0"_s, u"B: :业务管理:0"_s, u"H: :帮助:0"_s, u"UR:S:角色管理:1"_s,
                           u"UU:S:用户管理:1"_s, u"S1:S:-:0"_s, u"UP:S:修改密码:0"_s, u"S2:S:-:0"_s,
                           u"SB:S:数据备份:1"_s, u"SR:S:数据恢复:1"_s, u"S3:S:-:0"_s, u"UL:S:重新登录:0"_s,
                           u"UX:S:退出系统:0"_s, u"ST:B:纳税人信息管理:2"_s, u"MS:B:软件产品信息:2"_s,
                           u"TT:B:退税审批管理:2"_s, u"HC:H:帮助主题:0"_s, u"HA:H:关于:0"_s}));
    // Every menu code must consist only of letters, digits and underscores.
    const QRegularExpression NamePart(u"^[A-Za-z0-9_]+$"_s);
    for (const QString &Code : Column(Sys(), u"SELECT FCode FROM S_Menu"_s))
        EXPECT_TRUE(NamePart.match(Code).hasMatch()) << Code.toStdString();
}

TEST_F(Databases, PresetRolesAndTheOnePresetUser)
{
    EXPECT_EQ(Column(Sys(),
                     u"SELECT FCode || ':' || FName || ':' || FLevel || ':' || FReserve FROM S_Role ORDER BY FLevel"_s),
              (QStringList{u"sa:系统管理员:0:1"_s, u"admin:管理员:1:1"_s, u"user:操作员:2:1"_s}));
    // One user exists, "sa", holding role "sa" with status 0 and reserve 1.
    EXPECT_EQ(Column(Sys(), u"SELECT FCode || ':' || FRoleCode || ':' || FStatus || ':' || FReserve FROM S_User"_s),
              QStringList{u"sa:sa:0:1"_s});
    // The seed grants no rights at all.
    EXPECT_TRUE(Column(Sys(), u"SELECT * FROM S_Authority"_s).isEmpty());
}

TEST_F(Databases, CodeTablesAndTheTaxpayerRow)
{
    // The taxpayer row reads number, an empty name and "null", since ifnull shows JXSE_FTBZ is
    // NULL.
    const struct
    {
        const char *SQL;
        QStringList Expected;
    } Cases[] = {
        {"SELECT FCODE || ':' || NAME FROM DM_TSZL", {u"1:软件产品"_s}},
        {"SELECT FCODE || ':' || NAME FROM DM_XM ORDER BY FCODE", {u"1:一般货物及劳务"_s, u"2:即征即退货物及劳务"_s}},
        {"SELECT FCODE || ':' || NAME FROM DM_SZXX", {u"1:增值税"_s}},
        {"SELECT FCode || ':' || FName FROM DM_RJFL ORDER BY FOrder",
         {u"01:系统软件"_s, u"02:支撑软件"_s, u"03:应用软件"_s, u"04:嵌入式软件"_s, u"05:信息安全软件"_s,
          u"99:其他软件"_s}},
        {"SELECT FName FROM DM_RJJCJG",
         {u"Kestrow市软件评测中心"_s, u"Kestrow市软件产品质量监督检验站"_s, u"国家应用软件产品质量监督检验中心"_s}},
        {"SELECT COUNT(*) FROM DBVerInfo", {u"1"_s}},
        {"SELECT NSRSBH || ':' || NSRMC || ':' || ifnull(JXSE_FTBZ, 'null') FROM QYXX",
         {THostFolder::NSRSBH + u"::null"_s}},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(Column(Tax(), QString::fromUtf8(C.SQL)), C.Expected) << C.SQL;
}

TEST_F(Databases, FilesAreKeyedAndNeverReplaced)
{
    const QString File = GlobalState->PathInfo->GetTaxpayerDBFile();
    TdsAdoDBKit Other;
    QString ErrorText;
    // The file opens only with its key: no key and a wrong key both fail.
    EXPECT_FALSE(Other.ConnectAccess(File, QString(), ErrorText, false));
    EXPECT_FALSE(Other.ConnectAccess(File, u"wrong"_s, ErrorText, false));

    // Closing the shared connection lets the file be read whole and lets the builder try it.
    GlobalState->DBKit->Close();
    QFile Before(File);
    ASSERT_TRUE(Before.open(QIODevice::ReadOnly));
    const QByteArray Bytes = Before.readAll();
    Before.close();
    // Building over an existing file is refused with a message that it already exists, and its
    // bytes stay the same.
    EXPECT_FALSE(TDatabaseBuilder::CreateTaxpayerDB(File, THostFolder::Password, u"999"_s, ErrorText));
    EXPECT_TRUE(ErrorText.contains(u"已经存在"_s)) << ErrorText.toStdString();
    QFile After(File);
    ASSERT_TRUE(After.open(QIODevice::ReadOnly));
    EXPECT_EQ(After.readAll(), Bytes);
    // No part file left beside it.
    EXPECT_EQ(QDir(QFileInfo(File).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{u"MORV.db"_s});
}

TEST(DatabaseScripts, SplitAtSemicolonsOutsideQuotesAndComments)
{
    // Semicolons split only outside quotes and line comments: "A -- tail; comment\n B" drops the
    // comment but keeps its newline, giving "A \n B"; pieces are trimmed, empty ones dropped, and
    // a last statement without a semicolon is kept.
    const struct
    {
        const char *Script;
        QStringList Expected;
    } Cases[] = {
        {"A; B;", {u"A"_s, u"B"_s}},
        {"INSERT INTO T VALUES ('a;b', 'O''Brien;');", {u"INSERT INTO T VALUES ('a;b', 'O''Brien;')"_s}},
        {"-- note; here\nA;\n-- end;", {u"A"_s}},
        {"A -- tail; comment\n B; C", {u"A \n B"_s, u"C"_s}},
        {" ;; ", {}},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(TDatabaseBuilder::SplitScript(QString::fromUtf8(C.Script)), C.Expected) << C.Script;
}
