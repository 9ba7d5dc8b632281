#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ResultTable;

// One row of S_Menu as the main window builds it into its menu.
struct TMenuNode
{
    QString Code;
    QString Caption;     // as stored; "-" for a separator
    QString MenuCaption; // with its accelerator, as shown
    int Owner = 0;
    bool IsSeparator() const { return Caption == QStringLiteral("-"); }
    QList<TMenuNode> Children;
};

// The menu tree from S_Menu rows ordered by FOrder: top-level rows have the
// parent code " "; a top-level entry shows its whole code as accelerator, an
// entry below it the last character of its code.
QList<TMenuNode> BuildMenuTree(const ResultTable &MenuRows);

// Entries that carry a command (neither top-level nor separator), in the order
// the main window creates them: a parent's children first, then their subtrees.
QList<const TMenuNode *> CommandEntries(const QList<TMenuNode> &Tree);

// Whether the rights of a role level come from S_Authority rather than FOwner.
bool RoleUsesAuthorities(int RoleLevel);

// The rights pass over the command entries: FOwner 0 for every role; level 0
// also 1 and 2, level 1 also 1, level 2 also 2; any other level exactly the
// codes of its S_Authority rows. The role window shows a role's rights by
// this same rule, so what it shows is what the main window grants.
QList<bool> GrantEntries(const QList<const TMenuNode *> &Entries, int RoleLevel, const QStringList &AuthorityCodes);

// The codes of the command entries of Tree that GrantEntries enables, in their order.
QStringList EnabledCodes(const QList<TMenuNode> &Tree, int RoleLevel, const QStringList &AuthorityCodes);
