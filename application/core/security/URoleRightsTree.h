#pragma once

#include "UGrantRights.h"
#include "UMenuRights.h"

#include <QList>
#include <QString>
#include <QStringList>

// The grant state of a node of the role window's menu tree, as its state picture shows it.
enum TGrantState { gsNotGranted = 1, gsGranted = 2, gsPartlyGranted = 3, gsRoot = 4 };

// The role window's menu tree without its widget: the root "系统菜单" and every
// menu entry but the separators, in tree order (a node, then its subtrees),
// each with its grant state and the rules of ticking.
class TRoleRightsTree
{
public:
    struct TNode
    {
        QString Code;
        QString Caption;
        int Owner = 0;
        TGrantState State = gsNotGranted;
        int Parent = -1;
        int Level = 0;
        QList<int> Children;
        // An entry the user may not grant: shown as stored, never changed.
        bool Locked = false;
    };

    static inline const QString RootCaption = QStringLiteral("系统菜单");

    TRoleRightsTree() = default;
    // It points into its own copy of the menu.
    TRoleRightsTree(const TRoleRightsTree &) = delete;
    TRoleRightsTree &operator=(const TRoleRightsTree &) = delete;

    // Menu: the tree of S_Menu rows without separators (BuildMenuTree).
    void Build(const QList<TMenuNode> &Menu);
    int Count() const { return int(FNodes.size()); }
    // Node 0 is the root.
    const TNode &Node(int Index) const { return FNodes[Index]; }

    // The rights of a role as the main window grants them (GrantEntries); a
    // top-level entry shows whether its children are granted. Grant: what the
    // user may grant; the other entries are locked. Without it none is.
    void ShowRoleRights(int RoleLevel, const QStringList &AuthorityCodes, const TGrantRights *Grant = nullptr);
    // A click on a node's state picture while a role is edited. A node with
    // children ticks or unticks its subtree (its children for every role and
    // its locked entries keep their state); a leaf toggles unless it is
    // granted to every role; a locked node does nothing.
    void Tick(int Index);
    // What is written to S_Authority: granted leaves that are neither granted
    // to every role nor locked, then the stored rights the user may not grant.
    QStringList GrantedCodes() const;

private:
    void AddNodes(const TMenuNode &Entry, int Parent, int Level);
    // Index and its descendants get State, but for locked ones.
    void SetSubtreeState(int Index, TGrantState State);
    // Whether setting State below Index would change no entry there, as all
    // that may change already have it while locked ones stand among them.
    bool ChangesNothing(int Index, TGrantState State) const;
    // From the direct children: all not granted, none not granted, or partly.
    void UpdateNodeState(int Index);
    // Each ancestor up to the top-level entry: all not granted, all granted, or partly.
    void UpdateAncestorStates(int Index);

    QList<TNode> FNodes;
    QList<TMenuNode> FMenu;
    // The menu entries of the nodes after the root, in the same order.
    QList<const TMenuNode *> FEntries;
    // The shown role's stored rights that the user may not grant.
    QStringList FKept;
};
