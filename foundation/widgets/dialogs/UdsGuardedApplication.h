#pragma once

#include <QApplication>

// The application object of a program whose handlers may throw: nothing that
// a handler lets out crosses the event loop. It is told in a box where the
// event was delivered, a failed allocation as such.
class TdsGuardedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *Receiver, QEvent *Event) override;
};
