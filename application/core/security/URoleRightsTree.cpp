/*
 * Holds the checkbox tree the role window shows for a role's rights, as a flat list of nodes
 * linked by parent and child indices, with node 0 as the root. Build mirrors the menu without
 * separators and keeps the menu entries in node order, so rights results line up by index.
 * ShowRoleRights loads a role's rights and locks what the acting user may not grant. Tick toggles
 * a node and its subtree and refreshes the states above it. GrantedCodes reads the result back,
 * adding the kept codes the user could not touch.
 */
#include "URoleRightsTree.h"

void TRoleRightsTree::Build(const QList<TMenuNode> &Menu)
{
    // FEntries points into FMenu, this object's own copy, rather than into the caller's list.
    FMenu = Menu;
    // Node 0 is the root, with parent -1 and level 0; every other node is appended after it.
    FNodes = {TNode{QStringLiteral(" "), RootCaption, 0, gsRoot, -1, 0, {}, false}};
    FEntries.clear();
    for (const TMenuNode &Top : FMenu)
        AddNodes(Top, 0, 1);
}

void TRoleRightsTree::AddNodes(const TMenuNode &Entry, int Parent, int Level)
{
    // A separator and everything below it are left out of the tree.
    if (Entry.IsSeparator())
        return;
    // The new node's index is the current count, recorded among its parent's children before its
    // subtree is added.
    const int Index = Count();
    FNodes.append(TNode{Entry.Code, Entry.Caption, Entry.Owner, gsNotGranted, Parent, Level, {}, false});
    FNodes[Parent].Children.append(Index);
    FEntries.append(&Entry);
    for (const TMenuNode &Child : Entry.Children)
        AddNodes(Child, Index, Level + 1);
}

void TRoleRightsTree::ShowRoleRights(int RoleLevel, const QStringList &AuthorityCodes, const TGrantRights *Grant)
{
    const QList<bool> Granted = GrantEntries(FEntries, RoleLevel, AuthorityCodes);
    for (int I = 1; I < Count(); ++I) {
        FNodes[I].State = Granted.value(I - 1) ? gsGranted : gsNotGranted;
        FNodes[I].Locked = Grant && !Grant->MayGrant(FNodes[I].Code);
    }
    FKept.clear();
    // Authority codes he may not grant are kept once each, so GrantedCodes returns them as stored
    // even though locked nodes are not read back.
    for (const QString &Code : AuthorityCodes)
        if (Grant && !Grant->MayGrant(Code) && !FKept.contains(Code))
            FKept << Code;
    // Only top-level nodes are recomputed, each from its direct children; deeper parents keep the
    // state the rights pass gave their own entry.
    for (int Top : FNodes[0].Children)
        UpdateNodeState(Top);
}

void TRoleRightsTree::Tick(int Index)
{
    // The root, indices out of range and locked nodes ignore clicks.
    if (Index <= 0 || Index >= Count() || FNodes[Index].Locked)
        return;
    TNode &Node = FNodes[Index];
    if (!Node.Children.isEmpty()) {
        // A parent goes from granted to not granted, and from not granted or partly granted to
        // granted. Example: a partly granted parent with one locked leaf and its other leaves
        // already granted would change nothing by going to granted, so it goes to not granted
        // instead.
        TGrantState State = Node.State == gsGranted ? gsNotGranted : gsGranted;
        // Locked entries below may keep the node's own state where it is; the click then goes the other way.
        if (ChangesNothing(Index, State))
            State = State == gsGranted ? gsNotGranted : gsGranted;
        SetSubtreeState(Index, State);
        // Direct owner-0 children are set back to granted after the subtree change.
        for (int Child : Node.Children)
            if (FNodes[Child].Owner == 0)
                FNodes[Child].State = gsGranted;
        UpdateNodeState(Index);
    } else if (Node.Owner == 0) {
        return;
    } else {
        Node.State = Node.State == gsGranted ? gsNotGranted : gsGranted;
    }
    // Ancestors are refreshed from the changed node upward, stopping before the root.
    UpdateAncestorStates(Index);
}

QStringList TRoleRightsTree::GrantedCodes() const
{
    QStringList Codes;
    for (int I = 1; I < Count(); ++I)
        if (FNodes[I].State == gsGranted && FNodes[I].Children.isEmpty() && FNodes[I].Owner != 0 && !FNodes[I].Locked)
            Codes << FNodes[I].Code;
    return Codes + FKept;
}

void TRoleRightsTree::SetSubtreeState(int Index, TGrantState State)
{
    // A locked node keeps its state, but the nodes below it are still set.
    if (!FNodes[Index].Locked)
        FNodes[Index].State = State;
    for (int Child : FNodes[Index].Children)
        SetSubtreeState(Child, State);
}

bool TRoleRightsTree::ChangesNothing(int Index, TGrantState State) const
{
    bool AnyLocked = false;
    bool AllHaveIt = true;
    // Walks the whole subtree breadth first; only unlocked nodes of owner other than 0 decide
    // whether all already hold State.
    QList<int> Below = FNodes[Index].Children;
    while (!Below.isEmpty()) {
        const TNode &Node = FNodes[Below.takeFirst()];
        Below += Node.Children;
        AnyLocked = AnyLocked || Node.Locked;
        if (!Node.Locked && Node.Owner != 0)
            AllHaveIt = AllHaveIt && Node.State == State;
    }
    // True only when something below is locked and nothing unlocked would change. Example: one
    // locked leaf and two unlocked leaves already granted, with State granted, gives true.
    return AnyLocked && AllHaveIt;
}

void TRoleRightsTree::UpdateNodeState(int Index)
{
    TNode &Node = FNodes[Index];
    if (Node.Children.isEmpty())
        return;
    int NotGranted = 0;
    for (int Child : Node.Children)
        NotGranted += FNodes[Child].State == gsNotGranted;
    // Example: with three children, three not granted give not granted, one gives partly granted
    // and none gives granted.
    Node.State = NotGranted == Node.Children.size() ? gsNotGranted : NotGranted == 0 ? gsGranted : gsPartlyGranted;
}

void TRoleRightsTree::UpdateAncestorStates(int Index)
{
    // Follows parent links up to, but not including, the root at index 0.
    for (int Ancestor = FNodes[Index].Parent; Ancestor > 0; Ancestor = FNodes[Ancestor].Parent) {
        int NotGranted = 0;
        int Granted = 0;
        for (int Child : FNodes[Ancestor].Children) {
            NotGranted += FNodes[Child].State == gsNotGranted;
            Granted += FNodes[Child].State == gsGranted;
        }
        const qsizetype Children = FNodes[Ancestor].Children.size();
        // A partly granted child counts as neither granted nor not granted, so its parent becomes
        // partly granted.
        FNodes[Ancestor].State = NotGranted == Children ? gsNotGranted
            : Granted == Children                       ? gsGranted
                                                        : gsPartlyGranted;
    }
}
