/*
 * Tests the functions that turn menu rows into a tree of TMenuNode and decide which entries a role
 * level may use: BuildMenuTree, CommandEntries and EnabledCodes. SeedMenu builds the rows in
 * memory, so no database is involved, and each test builds a fresh tree from them.
 */
#include "UMenuRights.h"
#include "UdsResultTable.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The seed menu, in FOrder, with one extra entry of owner 5 granted only through rights.
ResultTable SeedMenu()
{
    // A single blank in FParentCode marks a top-level entry.
    ResultTable Rows;
    Rows.SetFields({u"FCode"_s, u"FParentCode"_s, u"FCaption"_s, u"FOwner"_s, u"FOrder"_s});
    const struct
    {
        const char *Code, *Parent, *Caption;
        int Owner;
    } Menu[] = {
        {"S", " ", "系统管理", 0},      {"B", " ", "业务管理", 0},        {"H", " ", "帮助", 0},
        {"UR", "S", "角色管理", 1},     {"UU", "S", "用户管理", 1},       {"S1", "S", "-", 0},
        {"UP", "S", "修改密码", 0},     {"SB", "S", "数据备份", 1},       {"UL", "S", "重新登录", 0},
        {"UX", "S", "退出系统", 0},     {"ST", "B", "纳税人信息管理", 2}, {"MS", "B", "软件产品信息", 2},
        {"TT", "B", "退税审批管理", 2}, {"XQ", "B", "专项查询", 5},       {"HC", "H", "帮助主题", 0},
        {"HA", "H", "关于", 0},
    };
    // FOrder numbers the rows from 1 in the order listed.
    int Order = 0;
    for (const auto &M : Menu)
        Rows.AppendRow({QString::fromUtf8(M.Code), QString::fromUtf8(M.Parent), QString::fromUtf8(M.Caption),
                        qint64(M.Owner), qint64(++Order)});
    return Rows;
}

} // namespace

TEST(MenuRights, TreeCaptionsAndCommandOrder)
{
    const QList<TMenuNode> Tree = BuildMenuTree(SeedMenu());
    // Only S, B and H have the blank parent, so the tree has three top-level nodes.
    ASSERT_EQ(Tree.size(), 3);
    EXPECT_EQ(Tree[0].MenuCaption, QStringLiteral("系统管理(&S)"));             // top level: the whole code
    EXPECT_EQ(Tree[0].Children[0].MenuCaption, QStringLiteral("角色管理(&R)")); // below: its last character
    EXPECT_EQ(Tree[0].Children[2].MenuCaption, QStringLiteral("-"));            // a separator stays bare

    QStringList Codes;
    // Top-level nodes and the separator are left out, so 12 of the 16 rows remain, in tree order.
    for (const TMenuNode *Entry : CommandEntries(Tree))
        Codes << Entry->Code;
    EXPECT_EQ(Codes,
              QStringList({u"UR"_s, u"UU"_s, u"UP"_s, u"SB"_s, u"UL"_s, u"UX"_s, u"ST"_s, u"MS"_s, u"TT"_s, u"XQ"_s,
                           u"HC"_s, u"HA"_s}));
}

TEST(MenuRights, GrantsByRoleLevel)
{
    // The owner-0 commands, which every level receives.
    const QStringList Everyone{u"UP"_s, u"UL"_s, u"UX"_s, u"HC"_s, u"HA"_s};
    const struct
    {
        const char *Name;
        int Level;
        QStringList Authorities;
        QStringList Expected;
    } Cases[] = {
        {"level 0 gets owners 0, 1, 2 and ignores rights",
         0,
         {u"XQ"_s},
         {u"UR"_s, u"UU"_s, u"UP"_s, u"SB"_s, u"UL"_s, u"UX"_s, u"ST"_s, u"MS"_s, u"TT"_s, u"HC"_s, u"HA"_s}},
        {"level 1 gets owners 0 and 1",
         1,
         {u"XQ"_s, u"MS"_s},
         {u"UR"_s, u"UU"_s, u"UP"_s, u"SB"_s, u"UL"_s, u"UX"_s, u"HC"_s, u"HA"_s}},
        {"level 2 gets owners 0 and 2",
         2,
         {u"UR"_s},
         {u"UP"_s, u"UL"_s, u"UX"_s, u"ST"_s, u"MS"_s, u"TT"_s, u"HC"_s, u"HA"_s}},
        {"level 3 gets owner 0 and exactly its rights",
         3,
         {u"XQ"_s, u"MS"_s, u"NOPE"_s},
         {u"UP"_s, u"UL"_s, u"UX"_s, u"MS"_s, u"XQ"_s, u"HC"_s, u"HA"_s}},
        {"a negative level reads its rights too",
         -1,
         {u"TT"_s},
         {u"UP"_s, u"UL"_s, u"UX"_s, u"TT"_s, u"HC"_s, u"HA"_s}},
        {"level 3 without rights gets owner 0 only", 3, {}, Everyone},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(EnabledCodes(BuildMenuTree(SeedMenu()), C.Level, C.Authorities), C.Expected) << C.Name;
}

TEST(MenuRights, CyclicRowsDoNotRecurseForever)
{
    ResultTable Rows;
    // AA appears twice, once under S and once under BB, which itself sits under AA, so the rows
    // form a loop.
    Rows.SetFields({u"FCode"_s, u"FParentCode"_s, u"FCaption"_s, u"FOwner"_s});
    Rows.AppendRow({QStringLiteral("S"), QStringLiteral(" "), QStringLiteral("系统"), qint64(0)});
    Rows.AppendRow({QStringLiteral("AA"), QStringLiteral("S"), QStringLiteral("甲"), qint64(0)});
    Rows.AppendRow({QStringLiteral("BB"), QStringLiteral("AA"), QStringLiteral("乙"), qint64(0)});
    Rows.AppendRow({QStringLiteral("AA"), QStringLiteral("BB"), QStringLiteral("甲"), qint64(0)});
    // Only two command entries come out, so following the rows stops at the loop rather than
    // descending AA, BB, AA without end.
    EXPECT_EQ(CommandEntries(BuildMenuTree(Rows)).size(), 2);
}
