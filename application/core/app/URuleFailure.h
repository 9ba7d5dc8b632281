#pragma once

#include "UdsDialogs.h"

#include <QString>

#include <optional>

// The first rule an input breaks: the message for the user, the kind of its
// box and the field that gets the focus, named by a key of the rule set
// (TField); each window knows which of its controls shows that field. No
// field leaves the focus where it is.
template <class TField>
struct TRuleFailure
{
    QString Message;
    std::optional<TField> Field = std::nullopt;
    TdsMessageKind Kind = mkWarning;
};
