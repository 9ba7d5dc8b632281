#pragma once

#include "UdsDialogs.h"

// The real boxes: QMessageBox and QFileDialog, owned by the active window.
class TdsMessageBoxDialogs : public TdsDialogsPort
{
public:
    void ShowMessageBox(const QString &Text, const QString &Caption, TdsMessageKind Kind) override;
    int ConfirmBox(const QString &Text, const QString &Caption, TdsMessageKind Kind) override;
    QString GetOpenFileName(const QString &Caption, const QString &InitialPath, const QString &Filter) override;
    QString GetSaveFileName(const QString &Caption, const QString &InitialPath, const QString &Filter) override;
};
