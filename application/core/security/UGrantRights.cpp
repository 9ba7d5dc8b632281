/*
 * Decides which menu rights an acting user may give, take away or keep when a role is edited. The
 * constructor flattens the menu tree into code-to-owner and code-to-caption maps, which MayGrant
 * reads for each code. FirstOf walks a list of codes and returns the caption of the first refused
 * one. ChangeRefusal runs the checks in a fixed order and turns the first refusal into the message
 * shown to the user.
 */
#include "UGrantRights.h"

using namespace Qt::StringLiterals;

namespace {

void AddEntries(const QList<TMenuNode> &Entries, QHash<QString, int> &Owners, QHash<QString, QString> &Captions)
{
    // Separators are left out. Every other node at any depth adds its code, and a duplicate code
    // keeps the owner and caption seen last.
    for (const TMenuNode &Entry : Entries) {
        if (Entry.IsSeparator())
            continue;
        Owners.insert(Entry.Code, Entry.Owner);
        Captions.insert(Entry.Code, Entry.Caption);
        AddEntries(Entry.Children, Owners, Captions);
    }
}

} // namespace

TGrantRights::TGrantRights(std::optional<int> ActingLevel, const QStringList &ActingCodes, const QList<TMenuNode> &Menu)
    : FActingLevel(ActingLevel), FActingCodes(ActingCodes), FMenu(Menu)
{
    AddEntries(FMenu, FOwners, FCaptions);
}

bool TGrantRights::MayGrant(const QString &Code) const
{
    // A user who is no longer known grants nothing, not even owner-0 entries.
    if (!FActingLevel)
        return false;
    const int Level = *FActingLevel;
    const auto Owner = FOwners.constFind(Code);
    const bool Entry = Owner != FOwners.cend();
    // Level 0 may grant any code, even one that is not in the menu; an owner-0 entry can be
    // granted by every known user.
    if (Level == 0 || (Entry && *Owner == 0))
        return true;
    // For levels below 0 or above 2, only his own authority codes count, whether or not they are
    // menu entries.
    if (RoleUsesAuthorities(Level))
        return FActingCodes.contains(Code);
    // For levels 1 and 2, owner 2 can be granted by both and owner 1 only by level 1; codes
    // missing from the menu are refused. Example: owner 1 with level 2 gives false.
    return Entry && (*Owner == 2 || (Level == 1 && *Owner == 1));
}

QString TGrantRights::Caption(const QString &Code) const
{
    // A code with no menu entry shows as itself.
    return FCaptions.value(Code, Code);
}

std::optional<QString> TGrantRights::FirstOf(const QStringList &Codes,
                                             const std::function<bool(const QString &)> &Refused) const
{
    for (const QString &Code : Codes)
        if (Refused(Code))
            return Caption(Code);
    return std::nullopt;
}

std::optional<QString> TGrantRights::FirstNotGrantable(int Level, const QStringList &Codes) const
{
    // The codes checked are what the role would enable through the same rights pass as the main
    // window, so owner-0 and level-based entries are checked as well as the listed Codes.
    return FirstOf(EnabledCodes(FMenu, Level, Codes), [this](const QString &Code) { return !MayGrant(Code); });
}

std::optional<QString> TGrantRights::FirstGained(int Level, const QStringList &Codes) const
{
    const QStringList Own = FActingLevel ? EnabledCodes(FMenu, *FActingLevel, FActingCodes) : QStringList();
    // Own is what the acting user's role enables; an unknown acting user enables nothing, so every
    // enabled entry counts as gained.
    return FirstOf(EnabledCodes(FMenu, Level, Codes), [&Own](const QString &Code) { return !Own.contains(Code); });
}

std::optional<QString> TGrantRights::ChangeRefusal(int Level, const QStringList &Stored, const QStringList &Wanted,
                                                   bool OwnRole) const
{
    // A code counts against the change only when it is in one list and not the other and he may
    // not grant it; a code in both lists is left alone.
    const auto NotGrantableIn = [this](const QStringList &Other) {
        return [this, &Other](const QString &Code) { return !Other.contains(Code) && !MayGrant(Code); };
    };
    // Additions are checked before removals, so when both occur the message names the added entry.
    if (const std::optional<QString> Added = FirstOf(Wanted, NotGrantableIn(Stored)))
        return u"您不能授予“%1”权限：它不在您可以授予的权限之内，请取消勾选后再保存！"_s.arg(*Added);
    if (const std::optional<QString> Removed = FirstOf(Stored, NotGrantableIn(Wanted)))
        return u"您不能取消“%1”权限：它不在您可以授予的权限之内，请保留原来的勾选后再保存！"_s.arg(*Removed);
    // His own role holds now exactly the rights he acts with.
    if (OwnRole)
        if (const std::optional<QString> Gained = FirstGained(Level, Wanted))
            return u"您不能给自己的角色增加“%1”权限！"_s.arg(*Gained);
    return std::nullopt;
}
