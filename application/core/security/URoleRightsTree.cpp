#include "URoleRightsTree.h"

void TRoleRightsTree::Build(const QList<TMenuNode> &Menu)
{
    FMenu = Menu;
    FNodes = {TNode{QStringLiteral(" "), RootCaption, 0, gsRoot, -1, 0, {}}};
    FEntries.clear();
    for (const TMenuNode &Top : FMenu)
        AddNodes(Top, 0, 1);
}

void TRoleRightsTree::AddNodes(const TMenuNode &Entry, int Parent, int Level)
{
    if (Entry.IsSeparator())
        return;
    const int Index = Count();
    FNodes.append(TNode{Entry.Code, Entry.Caption, Entry.Owner, gsNotGranted, Parent, Level, {}});
    FNodes[Parent].Children.append(Index);
    FEntries.append(&Entry);
    for (const TMenuNode &Child : Entry.Children)
        AddNodes(Child, Index, Level + 1);
}

void TRoleRightsTree::ShowRoleRights(int RoleLevel, const QStringList &AuthorityCodes)
{
    const QList<bool> Granted = GrantEntries(FEntries, RoleLevel, AuthorityCodes);
    for (int I = 1; I < Count(); ++I)
        FNodes[I].State = Granted.value(I - 1) ? gsGranted : gsNotGranted;
    for (int Top : FNodes[0].Children)
        UpdateNodeState(Top);
}

void TRoleRightsTree::Tick(int Index)
{
    if (Index <= 0 || Index >= Count())
        return;
    TNode &Node = FNodes[Index];
    if (!Node.Children.isEmpty()) {
        SetSubtreeState(Index, Node.State == gsGranted ? gsNotGranted : gsGranted);
        for (int Child : Node.Children)
            if (FNodes[Child].Owner == 0)
                FNodes[Child].State = gsGranted;
        UpdateNodeState(Index);
    } else if (Node.Owner == 0) {
        return;
    } else {
        Node.State = Node.State == gsGranted ? gsNotGranted : gsGranted;
    }
    UpdateAncestorStates(Index);
}

QStringList TRoleRightsTree::GrantedCodes() const
{
    QStringList Codes;
    for (int I = 1; I < Count(); ++I)
        if (FNodes[I].State == gsGranted && FNodes[I].Children.isEmpty() && FNodes[I].Owner != 0)
            Codes << FNodes[I].Code;
    return Codes;
}

void TRoleRightsTree::SetSubtreeState(int Index, TGrantState State)
{
    FNodes[Index].State = State;
    for (int Child : FNodes[Index].Children)
        SetSubtreeState(Child, State);
}

void TRoleRightsTree::UpdateNodeState(int Index)
{
    TNode &Node = FNodes[Index];
    if (Node.Children.isEmpty())
        return;
    int NotGranted = 0;
    for (int Child : Node.Children)
        NotGranted += FNodes[Child].State == gsNotGranted;
    Node.State = NotGranted == Node.Children.size() ? gsNotGranted : NotGranted == 0 ? gsGranted : gsPartlyGranted;
}

void TRoleRightsTree::UpdateAncestorStates(int Index)
{
    for (int Ancestor = FNodes[Index].Parent; Ancestor > 0; Ancestor = FNodes[Ancestor].Parent) {
        int NotGranted = 0;
        int Granted = 0;
        for (int Child : FNodes[Ancestor].Children) {
            NotGranted += FNodes[Child].State == gsNotGranted;
            Granted += FNodes[Child].State == gsGranted;
        }
        const qsizetype Children = FNodes[Ancestor].Children.size();
        FNodes[Ancestor].State = NotGranted == Children ? gsNotGranted
            : Granted == Children                       ? gsGranted
                                                        : gsPartlyGranted;
    }
}
