#include "UdsGuardedApplication.h"

#include "UdsDialogs.h"
#include "UdsErrors.h"

// Every event passes here: no wrapper is made for it.
bool TdsGuardedApplication::notify(QObject *Receiver, QEvent *Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception &Error) {
        TdsDialogs::ShowMessage(TdsErrors::ExceptionText(Error), mkError);
    }
    return false;
}
