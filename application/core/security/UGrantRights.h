#pragma once

#include "UMenuRights.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The menu entries a user may grant to a role or pass on with a role, so that
// no one hands out a right he could not use himself. Level 0 grants every
// entry, level 1 those of owners 1 and 2 (he already grants the level-2
// role), level 2 those of owner 2, any other level the codes of his role's
// rights; entries of owner 0 are everyone's. What a role enables is what the
// main window's rights pass enables for it (GrantEntries).
class TGrantRights
{
public:
    // ActingLevel and ActingCodes: the acting user's role; no level when he is
    // no longer known, and then he grants nothing. Menu: the tree of S_Menu
    // rows (BuildMenuTree).
    TGrantRights(std::optional<int> ActingLevel, const QStringList &ActingCodes, const QList<TMenuNode> &Menu);

    bool MayGrant(const QString &Code) const;
    // The caption of the first entry that a role of Level with the rights Codes
    // enables and that he may not grant; none when he may grant them all.
    std::optional<QString> FirstNotGrantable(int Level, const QStringList &Codes) const;
    // The caption of the first entry that such a role enables and his own does not.
    std::optional<QString> FirstGained(int Level, const QStringList &Codes) const;
    // The refusal of replacing the rights Stored of a role of Level by Wanted:
    // an entry he may not grant is neither added nor removed, and his own role
    // gains no entry. None when allowed.
    std::optional<QString> ChangeRefusal(int Level, const QStringList &Stored, const QStringList &Wanted,
                                         bool OwnRole) const;

private:
    QString Caption(const QString &Code) const;
    // The caption of the first of Codes that Refused holds for.
    std::optional<QString> FirstOf(const QStringList &Codes, const std::function<bool(const QString &)> &Refused) const;

    std::optional<int> FActingLevel;
    QStringList FActingCodes;
    QList<TMenuNode> FMenu;
    QHash<QString, int> FOwners;
    QHash<QString, QString> FCaptions;
};
