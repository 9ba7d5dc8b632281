#pragma once

#include "UdsDialogs.h"

#include <QString>

// The first rule an input breaks: the message for the user, the kind of its
// box and the control (its objectName) that gets the focus; an empty Focus
// leaves it where it is.
struct TRuleFailure
{
    QString Message;
    QString Focus;
    TdsMessageKind Kind = mkWarning;
};
