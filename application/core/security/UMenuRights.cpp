/*
 * Builds the main window's menu tree from S_Menu rows and applies the rule that decides which
 * command entries a role enables. BuildMenuTree places each code at most once: top-level rows
 * first, then under each parent all its direct children before any grandchild. CommandEntries
 * flattens the tree into its command entries in creation order, and GrantEntries maps each one to
 * enabled or not for a role level. EnabledCodes joins the two to give the codes directly.
 */
#include "UMenuRights.h"

#include "UdsResultTable.h"

#include <QSet>

namespace {

// A single space as the parent code marks a top-level row.
const QString TopLevelParent = QStringLiteral(" ");

struct TMenuRow
{
    QString Code;
    QString ParentCode;
    QString Caption;
    int Owner;
};

void AddChildren(TMenuNode &Parent, const QList<TMenuRow> &Rows, QSet<QString> &Placed)
{
    for (const TMenuRow &Row : Rows) {
        // A row placed once is never placed again, so a cycle in the table cannot recurse forever.
        if (Row.ParentCode != Parent.Code || Placed.contains(Row.Code))
            continue;
        Placed.insert(Row.Code);
        // MenuCaption starts as the plain caption, which separators and rows with an empty code
        // keep.
        TMenuNode Node{Row.Code, Row.Caption, Row.Caption, Row.Owner, {}};
        // A child's accelerator is the last character of its code: code "0102" with caption "Open"
        // shows "Open(&2)".
        if (!Node.IsSeparator() && !Row.Code.isEmpty())
            Node.MenuCaption = Row.Caption + QStringLiteral("(&") + Row.Code.right(1) + QLatin1Char(')');
        Parent.Children.append(Node);
    }
    // Recursion starts only after this level is filled, and Placed is shared by the whole tree, so
    // each code appears at most once anywhere in it.
    for (TMenuNode &Child : Parent.Children)
        AddChildren(Child, Rows, Placed);
}

void CollectCommands(const TMenuNode &Parent, QList<const TMenuNode *> &Result)
{
    // Separators are not listed, but their children, if any, are still walked below.
    for (const TMenuNode &Child : Parent.Children)
        if (!Child.IsSeparator())
            Result.append(&Child);
    // A node's children are listed together before any of their subtrees, and top-level nodes are
    // never listed: with A having children B and C, and B having D, the list is B, C, D.
    for (const TMenuNode &Child : Parent.Children)
        CollectCommands(Child, Result);
}

} // namespace

QList<TMenuNode> BuildMenuTree(const ResultTable &MenuRows)
{
    QList<TMenuRow> Rows;
    Rows.reserve(MenuRows.RecordCount());
    for (int I = 0; I < MenuRows.RecordCount(); ++I)
        Rows.append({MenuRows.Text(I, QStringLiteral("FCode")), MenuRows.Text(I, QStringLiteral("FParentCode")),
                     MenuRows.Text(I, QStringLiteral("FCaption")), int(MenuRows.Integer(I, QStringLiteral("FOwner")))});

    QList<TMenuNode> Tree;
    QSet<QString> Placed;
    for (const TMenuRow &Row : Rows) {
        // Rows whose parent code matches no placed node are never placed.
        if (Row.ParentCode != TopLevelParent || Placed.contains(Row.Code))
            continue;
        Placed.insert(Row.Code);
        Tree.append(
            {Row.Code, Row.Caption, Row.Caption + QStringLiteral("(&") + Row.Code + QLatin1Char(')'), Row.Owner, {}});
    }
    for (TMenuNode &Top : Tree)
        AddChildren(Top, Rows, Placed);
    return Tree;
}

QList<const TMenuNode *> CommandEntries(const QList<TMenuNode> &Tree)
{
    QList<const TMenuNode *> Result;
    for (const TMenuNode &Top : Tree)
        CollectCommands(Top, Result);
    return Result;
}

bool RoleUsesAuthorities(int RoleLevel)
{
    // Levels 0, 1 and 2 use FOwner; every other level, negative ones included, uses S_Authority
    // codes.
    return RoleLevel < 0 || RoleLevel > 2;
}

QList<bool> GrantEntries(const QList<const TMenuNode *> &Entries, int RoleLevel, const QStringList &AuthorityCodes)
{
    // Owner 0 is enabled for every level.
    QSet<int> GrantedOwners{0};
    if (RoleLevel == 0)
        GrantedOwners << 1 << 2;
    else if (RoleLevel == 1 || RoleLevel == 2)
        GrantedOwners << RoleLevel;
    // Authority codes count only for the other levels; for levels 0 to 2 they are ignored.
    const QSet<QString> Authorities = RoleUsesAuthorities(RoleLevel)
        ? QSet<QString>(AuthorityCodes.cbegin(), AuthorityCodes.cend())
        : QSet<QString>();

    QList<bool> Enabled;
    Enabled.reserve(Entries.size());
    for (const TMenuNode *Entry : Entries)
        Enabled.append(GrantedOwners.contains(Entry->Owner) || Authorities.contains(Entry->Code));
    return Enabled;
}

QStringList EnabledCodes(const QList<TMenuNode> &Tree, int RoleLevel, const QStringList &AuthorityCodes)
{
    const QList<const TMenuNode *> Entries = CommandEntries(Tree);
    const QList<bool> Granted = GrantEntries(Entries, RoleLevel, AuthorityCodes);
    QStringList Result;
    for (qsizetype I = 0; I < Entries.size(); ++I)
        if (Granted[I])
            Result << Entries[I]->Code;
    return Result;
}
