#pragma once

#include "UdsDialogs.h"

#include <QList>
#include <QStringList>

#include <functional>

// Test double for every box and file dialog: answers come from queues,
// what was shown is recorded. Installs itself for its lifetime.
class TScriptedDialogs : public TdsDialogsPort
{
public:
    struct TShown
    {
        QString Text;
        QString Caption;
        TdsMessageKind Kind;
        bool Question;
    };

    TScriptedDialogs();
    ~TScriptedDialogs() override;

    QList<int> Answers;    // for questions, in order; none left answers IDNO
    QStringList FileNames; // for file dialogs, in order; none left is a cancel
    QList<TShown> Shown;
    // Called as each box or question shows, to look at the program's state then.
    std::function<void(const QString &Text)> OnShow;
    QStringList FileDialogFilters;
    QStringList SaveDialogCaptions;

    QStringList Texts() const;

    void ShowMessageBox(const QString &Text, const QString &Caption, TdsMessageKind Kind) override;
    int ConfirmBox(const QString &Text, const QString &Caption, TdsMessageKind Kind) override;
    QString GetOpenFileName(const QString &Caption, const QString &InitialPath, const QString &Filter) override;
    QString GetSaveFileName(const QString &Caption, const QString &InitialPath, const QString &Filter) override;
};
