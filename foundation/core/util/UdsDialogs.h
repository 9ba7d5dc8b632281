#pragma once

#include <QString>
#include <QtGlobal>

// Message kinds: 0 information (question in yes/no boxes), 1 warning, 2 error.
// Any value other than 0 and 2 is treated as a warning.
using TdsMessageKind = quint8;
constexpr TdsMessageKind mkInformation = 0;
constexpr TdsMessageKind mkWarning = 1;
constexpr TdsMessageKind mkError = 2;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// What actually shows boxes and file dialogs. The program installs the
// QMessageBox one at start; tests install a scripted recorder.
class TdsDialogsPort
{
public:
    virtual ~TdsDialogsPort() = default;
    virtual void ShowMessageBox(const QString &Text, const QString &Caption, TdsMessageKind Kind) = 0;
    // Returns IDYES or IDNO; closing the box is IDNO.
    virtual int ConfirmBox(const QString &Text, const QString &Caption, TdsMessageKind Kind) = 0;
    // Empty result: cancelled. Filter uses Qt's "描述 (*.ext)" form, ";;" between entries.
    virtual QString GetOpenFileName(const QString &Caption, const QString &InitialPath, const QString &Filter) = 0;
    // Asks nothing about an existing file: each caller asks its own question.
    virtual QString GetSaveFileName(const QString &Caption, const QString &InitialPath, const QString &Filter) = 0;
};

// Every message box, question and file dialog of the program goes through here.
class TdsDialogs
{
public:
    TdsDialogs() = delete;

    static inline const QString DefaultCaption = QStringLiteral("提示");

    // nullptr restores the fallback, which writes to standard error and answers No.
    static void Install(TdsDialogsPort *Port);
    static TdsDialogsPort &Port();

    static void ShowMessageBox(const QString &Text, const QString &Caption, TdsMessageKind Kind);
    static void ShowMessage(const QString &Text, TdsMessageKind Kind);
    static void ShowMessage(const QString &Text);
    static int ConfirmBox(const QString &Text, const QString &Caption, TdsMessageKind Kind);
    static int Confirm(const QString &Text, TdsMessageKind Kind);
    static int Confirm(const QString &Text);
    static QString GetOpenFileName(const QString &Caption, const QString &InitialPath, const QString &Filter);
    static QString GetSaveFileName(const QString &Caption, const QString &InitialPath, const QString &Filter);
};
