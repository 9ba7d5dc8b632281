/*
 * Implements the scripted dialog port. Boxes are appended to Shown and passed to OnShow; questions
 * and file dialogs take their answers from the queues.
 */
#include "TScriptedDialogs.h"

TScriptedDialogs::TScriptedDialogs()
{
    TdsDialogs::Install(this);
}

TScriptedDialogs::~TScriptedDialogs()
{
    // Uninstalls only if still the installed port, so a port installed after this one is left in
    // place.
    if (&TdsDialogs::Port() == this)
        TdsDialogs::Install(nullptr);
}

QStringList TScriptedDialogs::Texts() const
{
    QStringList Result;
    for (const TShown &Box : Shown)
        Result << Box.Text;
    return Result;
}

void TScriptedDialogs::ShowMessageBox(const QString &Text, const QString &Caption, TdsMessageKind Kind)
{
    Shown.append({Text, Caption, Kind, false});
    if (OnShow)
        OnShow(Text);
}

int TScriptedDialogs::ConfirmBox(const QString &Text, const QString &Caption, TdsMessageKind Kind)
{
    Shown.append({Text, Caption, Kind, true});
    if (OnShow)
        OnShow(Text);
    // An empty queue answers IDNO, so an unscripted question declines.
    return Answers.isEmpty() ? IDNO : Answers.takeFirst();
}

QString TScriptedDialogs::GetOpenFileName(const QString &, const QString &, const QString &Filter)
{
    FileDialogFilters << Filter;
    // An empty queue returns an empty name, which callers see as a cancel.
    return FileNames.isEmpty() ? QString() : FileNames.takeFirst();
}

QString TScriptedDialogs::GetSaveFileName(const QString &Caption, const QString &, const QString &Filter)
{
    SaveDialogCaptions << Caption;
    FileDialogFilters << Filter;
    return FileNames.isEmpty() ? QString() : FileNames.takeFirst();
}
