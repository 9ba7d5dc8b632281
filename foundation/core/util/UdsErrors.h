#pragma once

#include <QString>
#include <stdexcept>

// The one exception type of the foundation: raised where an operation "raises",
// caught at a window's handler and never let into the event loop.
class EdsError : public std::runtime_error
{
public:
    explicit EdsError(const QString &Message) : std::runtime_error(Message.toStdString()), FMessage(Message) {}
    const QString &Message() const noexcept { return FMessage; }

private:
    QString FMessage;
};
