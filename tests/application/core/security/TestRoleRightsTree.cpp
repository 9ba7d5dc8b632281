/*
 * Tests TRoleRightsTree, the tick tree for editing a role's rights. It holds a root node plus one
 * node per menu entry in tree order, and ShowRoleRights and Tick set each node's State. In the
 * expected strings 1 is unticked, 2 is ticked and 3 is a parent with only some children ticked.
 * GrantedCodes lists what would be written. The fixture builds the tree from Menu once per test;
 * with a TGrantRights, entries the acting user may not grant are locked.
 */
#include "URoleRightsTree.h"
#include "UdsResultTable.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A three-level menu: S with a sub-menu SM holding one entry for every role
// and one of owner 1; owners 0, 1, 2 and 5 (granted only through rights).
ResultTable Menu()
{
    // Each caption is the code itself.
    ResultTable Rows;
    Rows.SetFields({u"FCode"_s, u"FParentCode"_s, u"FCaption"_s, u"FOwner"_s});
    const struct
    {
        const char *Code, *Parent;
        int Owner;
    } Entries[] = {
        {"S", " ", 0},  {"B", " ", 0},  {"UR", "S", 1}, {"UP", "S", 0},  {"SM", "S", 1},
        {"ST", "B", 2}, {"MS", "B", 2}, {"XQ", "B", 5}, {"S5", "SM", 0}, {"S6", "SM", 1},
    };
    for (const auto &E : Entries)
        Rows.AppendRow(
            {QString::fromLatin1(E.Code), QString::fromLatin1(E.Parent), QString::fromLatin1(E.Code), qint64(E.Owner)});
    return Rows;
}

// Clicks on the nodes of these codes, then the states and the codes written.
struct TClickCase
{
    const char *Name;
    QStringList Clicks;
    const char *Expected;
    QStringList Granted;
};

class RoleRightsTree : public ::testing::Test
{
protected:
    void SetUp() override { Tree.Build(BuildMenuTree(Menu())); }

    int IndexOf(const QString &Code) const
    {
        // Returns -1 when no node has the code.
        for (int I = 0; I < Tree.Count(); ++I)
            if (Tree.Node(I).Code == Code)
                return I;
        return -1;
    }
    // "S=3 UR=1 ..." in tree order, the root left out.
    QString States() const
    {
        QStringList Parts;
        for (int I = 1; I < Tree.Count(); ++I)
            Parts << Tree.Node(I).Code + u'=' + QString::number(Tree.Node(I).State);
        return Parts.join(u' ');
    }

    // Each case from the rights of a level-3 role as shown, the clicks in order.
    void ExpectClicks(const QStringList &Rights, const TGrantRights *Grant, const QList<TClickCase> &Cases)
    {
        for (const TClickCase &C : Cases) {
            // Showing the role again before every case drops the previous case's ticks.
            Tree.ShowRoleRights(3, Rights, Grant);
            for (const QString &Code : C.Clicks)
                Tree.Tick(IndexOf(Code));
            EXPECT_EQ(States(), QString::fromLatin1(C.Expected)) << C.Name;
            EXPECT_EQ(Tree.GrantedCodes(), C.Granted) << C.Name;
        }
    }

    TRoleRightsTree Tree;
};

} // namespace

TEST_F(RoleRightsTree, RootAndEntriesInTreeOrder)
{
    // Root plus the ten entries.
    ASSERT_EQ(Tree.Count(), 11);
    EXPECT_EQ(Tree.Node(0).Caption, u"系统菜单"_s);
    EXPECT_EQ(Tree.Node(0).State, gsRoot);
    // Before any role is shown, every entry is unticked.
    EXPECT_EQ(States(), u"S=1 UR=1 UP=1 SM=1 S5=1 S6=1 B=1 ST=1 MS=1 XQ=1"_s);
    // S5 is the deepest entry, below S and SM.
    EXPECT_EQ(Tree.Node(IndexOf(u"S5"_s)).Level, 3);
}

TEST_F(RoleRightsTree, RolesShowWhatTheMainWindowGrants)
{
    const struct
    {
        const char *Name;
        int Level;
        QStringList Rights;
        const char *Expected;
    } Cases[] = {
        {"level 0 (sa)", 0, {u"XQ"_s}, "S=2 UR=2 UP=2 SM=2 S5=2 S6=2 B=3 ST=2 MS=2 XQ=1"},
        {"level 1 (admin)", 1, {}, "S=2 UR=2 UP=2 SM=2 S5=2 S6=2 B=1 ST=1 MS=1 XQ=1"},
        {"level 2 (user)", 2, {u"UR"_s}, "S=3 UR=1 UP=2 SM=1 S5=2 S6=1 B=3 ST=2 MS=2 XQ=1"},
        {"level 3: owner 0 and its rights",
         3,
         {u"MS"_s, u"XQ"_s, u"S6"_s, u"GONE"_s},
         "S=3 UR=1 UP=2 SM=1 S5=2 S6=2 B=3 ST=1 MS=2 XQ=2"},
        {"a new role: owner 0 only", 3, {}, "S=3 UR=1 UP=2 SM=1 S5=2 S6=1 B=1 ST=1 MS=1 XQ=1"},
    };
    for (const auto &C : Cases) {
        Tree.ShowRoleRights(C.Level, C.Rights);
        EXPECT_EQ(States(), QString::fromLatin1(C.Expected)) << C.Name;
    }
}

TEST_F(RoleRightsTree, TickingFollowsTheTreeRules)
{
    ExpectClicks({}, nullptr,
                 {
                     {"a leaf toggles and its parents follow",
                      {u"MS"_s},
                      "S=3 UR=1 UP=2 SM=1 S5=2 S6=1 B=3 ST=1 MS=2 XQ=1",
                      {u"MS"_s}},
                     {"a leaf for every role stays ticked",
                      {u"UP"_s, u"S5"_s},
                      "S=3 UR=1 UP=2 SM=1 S5=2 S6=1 B=1 ST=1 MS=1 XQ=1",
                      {}},
                     {"a parent ticks its whole subtree",
                      {u"B"_s},
                      "S=3 UR=1 UP=2 SM=1 S5=2 S6=1 B=2 ST=2 MS=2 XQ=2",
                      {u"ST"_s, u"MS"_s, u"XQ"_s}},
                     {"unticking a parent keeps its children for every role",
                      {u"S"_s, u"S"_s},
                      "S=3 UR=1 UP=2 SM=1 S5=1 S6=1 B=1 ST=1 MS=1 XQ=1",
                      {}},
                     {"a partly granted parent ticks all",
                      {u"S"_s},
                      "S=2 UR=2 UP=2 SM=2 S5=2 S6=2 B=1 ST=1 MS=1 XQ=1",
                      {u"UR"_s, u"S6"_s}},
                     {"a grandchild's tick reaches the top entry",
                      {u"S"_s, u"S"_s, u"SM"_s, u"SM"_s, u"S6"_s},
                      "S=3 UR=1 UP=2 SM=2 S5=2 S6=2 B=1 ST=1 MS=1 XQ=1",
                      {u"S6"_s}},
                     {"the root does nothing", {u" "_s}, "S=3 UR=1 UP=2 SM=1 S5=2 S6=1 B=1 ST=1 MS=1 XQ=1", {}},
                 });
}

TEST_F(RoleRightsTree, EntriesHeMayNotGrantKeepWhatTheyHeld)
{
    // He holds a level-3 role with MS and S6; the role shown has ST and MS.
    const TGrantRights Grant(3, {u"MS"_s, u"S6"_s}, BuildMenuTree(Menu()));
    ExpectClicks({u"ST"_s, u"MS"_s}, &Grant,
                 {
                     {"as stored", {}, "S=3 UR=1 UP=2 SM=1 S5=2 S6=1 B=3 ST=2 MS=2 XQ=1", {u"MS"_s, u"ST"_s}},
                     {"a locked leaf or parent does nothing",
                      {u"ST"_s, u"XQ"_s, u"SM"_s},
                      "S=3 UR=1 UP=2 SM=1 S5=2 S6=1 B=3 ST=2 MS=2 XQ=1",
                      {u"MS"_s, u"ST"_s}},
                     // All he may change is ticked already, so the click unticks it.
                     {"a parent unticks only what he may change",
                      {u"B"_s},
                      "S=3 UR=1 UP=2 SM=1 S5=2 S6=1 B=3 ST=2 MS=1 XQ=1",
                      {u"ST"_s}},
                     {"and ticks it again",
                      {u"B"_s, u"B"_s},
                      "S=3 UR=1 UP=2 SM=1 S5=2 S6=1 B=3 ST=2 MS=2 XQ=1",
                      {u"MS"_s, u"ST"_s}},
                     {"a parent ticks only what he may change",
                      {u"S"_s},
                      "S=3 UR=1 UP=2 SM=1 S5=2 S6=2 B=3 ST=2 MS=2 XQ=1",
                      {u"S6"_s, u"MS"_s, u"ST"_s}},
                 });
    // Lists every locked node other than the root, in tree order.
    QStringList Locked;
    for (int I = 1; I < Tree.Count(); ++I)
        if (Tree.Node(I).Locked)
            Locked << Tree.Node(I).Code;
    EXPECT_EQ(Locked, (QStringList{u"UR"_s, u"SM"_s, u"ST"_s, u"XQ"_s}));
}
