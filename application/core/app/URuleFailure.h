#pragma once

#include <QString>

// The first rule an input breaks: the message for the user and the control
// (its objectName) that gets the focus; an empty Focus leaves it where it is.
struct TRuleFailure
{
    QString Message;
    QString Focus;
};
