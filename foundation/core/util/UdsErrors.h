#pragma once

#include <QString>
#include <stdexcept>

class QFileDevice;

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

// Failures of the system told in Chinese: the message a clerk reads says what
// happened; the system's own English text follows in brackets for support.
class TdsErrors
{
public:
    TdsErrors() = delete;

    // What a failed allocation is told as. It is built without allocating.
    static QString OutOfMemoryText();

    // The text for an exception caught at a window's action or the program's
    // top: EdsError's own message, a failed allocation as OutOfMemoryText,
    // anything else by its what().
    static QString ExceptionText(const std::exception &Error);

    // The operating system's error ErrorNumber (errno).
    static QString SystemErrorText(int ErrorNumber);

    // A system text as QFileDevice::errorString() or strerror gives it, in
    // Chinese where it is one of the common errors; any other text as it is.
    static QString SystemErrorText(const QString &SystemText);
    static QString FileErrorText(const QFileDevice &File);
};
