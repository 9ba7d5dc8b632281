/*
 * Routes every box and file dialog through one installed TdsDialogsPort, held by a file-scope
 * pointer that starts at a fallback writing to standard error. Install only stores the pointer and
 * takes no ownership, so an installed port must live until it is replaced. The short overloads
 * fill in DefaultCaption and, when no kind is given, mkWarning before they reach the port.
 */
#include "UdsDialogs.h"

#include <QTextStream>

namespace {

// Without an installed port (a tool without windows) boxes go to standard error.
class TStandardErrorDialogs : public TdsDialogsPort
{
public:
    void ShowMessageBox(const QString &Text, const QString &Caption, TdsMessageKind) override
    {
        // The kind is ignored; Qt::endl flushes, so each message appears at once.
        QTextStream(stderr) << Caption << ": " << Text << Qt::endl;
    }
    int ConfirmBox(const QString &Text, const QString &Caption, TdsMessageKind Kind) override
    {
        ShowMessageBox(Text, Caption, Kind);
        // With no one to answer, every question is declined.
        return IDNO;
    }
    // An empty name is the cancelled result, so callers see every file dialog as cancelled.
    QString GetOpenFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString GetSaveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

TStandardErrorDialogs StandardErrorDialogs;
TdsDialogsPort *InstalledPort = &StandardErrorDialogs;

} // namespace

void TdsDialogs::Install(TdsDialogsPort *Port)
{
    InstalledPort = Port ? Port : &StandardErrorDialogs;
}

TdsDialogsPort &TdsDialogs::Port()
{
    return *InstalledPort;
}

void TdsDialogs::ShowMessageBox(const QString &Text, const QString &Caption, TdsMessageKind Kind)
{
    InstalledPort->ShowMessageBox(Text, Caption, Kind);
}

void TdsDialogs::ShowMessage(const QString &Text, TdsMessageKind Kind)
{
    ShowMessageBox(Text, DefaultCaption, Kind);
}

void TdsDialogs::ShowMessage(const QString &Text)
{
    ShowMessage(Text, mkWarning);
}

int TdsDialogs::ConfirmBox(const QString &Text, const QString &Caption, TdsMessageKind Kind)
{
    return InstalledPort->ConfirmBox(Text, Caption, Kind);
}

int TdsDialogs::Confirm(const QString &Text, TdsMessageKind Kind)
{
    return ConfirmBox(Text, DefaultCaption, Kind);
}

int TdsDialogs::Confirm(const QString &Text)
{
    return Confirm(Text, mkWarning);
}

QString TdsDialogs::GetOpenFileName(const QString &Caption, const QString &InitialPath, const QString &Filter)
{
    return InstalledPort->GetOpenFileName(Caption, InitialPath, Filter);
}

QString TdsDialogs::GetSaveFileName(const QString &Caption, const QString &InitialPath, const QString &Filter)
{
    return InstalledPort->GetSaveFileName(Caption, InitialPath, Filter);
}
