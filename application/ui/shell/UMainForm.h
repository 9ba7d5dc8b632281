#pragma once

#include "UMenuCommands.h"
#include "UMenuRights.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class TdsCoolBar;
class TdsStatusBar;
class TdsToolBar;
class TUserManageBiz;

// The program's one top-level window: the menu and the rights from the system
// database, the business and system tool buttons, the current user in the
// status bar. Every entry and tool button runs through MenuItem_Click.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *Parent = nullptr);
    ~TMainForm() override;

    QWidget *Image1;
    TdsCoolBar *cbrMenu;
    QMenuBar *MainMenu1;
    TdsCoolBar *cbrMain;
    TdsToolBar *tbrMain;
    TdsToolBar *tbrSystem;
    TdsStatusBar *sbrMain;

    // The status bar and the rights anew from the current user; the user
    // windows call it after the logged-in user's own record was saved.
    void RefreshRights();
    // Runs the command of an entry or tool button by its code; a code
    // without a command does nothing.
    void MenuItem_Click(const QString &Code);
    // Set when the user chose to log in anew: the host is to be started once
    // this process has let go of the lock and the system database.
    bool ReloginRequested() const { return FRelogin; }
    // Closes the window without asking and asks for a new login.
    void Relogin();

protected:
    void showEvent(QShowEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

private:
    void CreateToolBars();
    void CreateStatusBar();
    void AddToolButton(TdsToolBar *ToolBar, const QString &Code, const QString &Caption);
    void BuildMenu();
    void BuildSubMenu(QMenu *Parent, const TMenuNode &Node, QHash<QString, QAction *> &Entries);
    QAction *FindMenuItem(const QString &Code) const;
    void ConnectCommand(QAction *Action, const QString &Code);

    std::unique_ptr<TUserManageBiz> FUserManageBiz;
    QList<TMenuNode> FMenuTree;
    // The entries that carry a command, in the order of CommandEntries.
    QList<QAction *> FMenuItems;
    TMenuCommands FCommands;
    bool FRelogin = false;
};
