#pragma once

// End-to-end sessions: the real programs run as a user runs them, in this
// process on a real X server. The session starts the host launcher of a host
// folder made by morv-setup; every program that one starts (MORV after the
// login, the launcher again after 重新登录) runs next through the same entry
// function as its main, with its own application object. The steps below
// wait (bounded) for the window or control they name, then act on it with
// mouse and key events; a failed step saves a screenshot and ends the run.
//
// A scenario is a test of E2ETest (TE2ETest.h) in a source of its own, listed
// in tests/e2e/CMakeLists.txt. It lists its steps, then runs them:
//
//     TEST_F(E2ETest, AboutBoxOpensAndCloses)
//     {
//         Session.Login(u"sa"_s, AdminPassword);
//         Session.ClickMenu(u"miHA"_s);              // menu entry: "mi" + code
//         Session.WaitForWindow(u"AboutForm"_s);     // window: class name without T
//         Session.ExpectText(u"lblVersion"_s, ...);  // control: its objectName
//         Session.Click(u"BitBtn1"_s);
//         Session.Click(u"tbUX"_s);                  // tool button: "tb" + code
//         Session.AnswerBox(u"是"_s, u"您确定要退出本系统吗？"_s);
//         ASSERT_TRUE(Session.Run());
//     }
//
// TypeInto types into an edit or combo box; PressKey presses Enter, Escape
// and the like in the window in front; Screenshot keeps a picture of
// the screen in build/tests/e2e/output/<suite>.<test>/ beside failure.png.
// A window of the program's own (TBusinessForm) gets its name when shown.

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <Qt>

#include <gtest/gtest.h>

#include <functional>

class QAbstractButton;
class QMessageBox;
class QObject;
class QWidget;

class TUserSession
{
public:
    // HostFileName: the host launcher in the host folder, started first.
    // OutputDir: where screenshots go.
    TUserSession(const QString &HostFileName, const QString &OutputDir);
    ~TUserSession();
    TUserSession(const TUserSession &) = delete;
    TUserSession &operator=(const TUserSession &) = delete;

    // The launcher's login: user code and password typed, 登录 clicked; the
    // taxpayer stays the one offered.
    void Login(const QString &UserCode, const QString &Password);
    // Opens the menus down to the entry Name ("mi" + code) and clicks it.
    void ClickMenu(const QString &Name);
    // Waits until a window of that name is shown.
    void WaitForWindow(const QString &Name);
    // Waits until no window of that name is shown: a window that closes after its box was
    // answered may still be in front, and a key pressed then would go to it.
    void WaitForWindowClosed(const QString &Name);
    // Clicks into the control, selects its text and types Text over it.
    void TypeInto(const QString &Name, const QString &Text);
    // Clicks the control (a button, a tool button, ...).
    void Click(const QString &Name);
    // Presses a key (Enter, Escape, Tab, ...) in the window in front, where its focus is.
    void PressKey(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier);
    // Keyboard alone: the control with the focus in the window in front is Name; types Text
    // into it; pastes Text into it from the clipboard with Ctrl+V; presses Key until Name has
    // the focus or, in an open menu, is the entry that Enter chooses.
    void ExpectFocus(const QString &Name);
    void TypeKeys(const QString &Text);
    void PasteKeys(const QString &Text);
    void PressKeyUntil(Qt::Key Key, const QString &Name);
    // Answers the message box in front by the button with that text ("是",
    // "否", "确定"); with Text, the box must say exactly that.
    void AnswerBox(const QString &Button, const QString &Text = QString());
    // The same by a key: Enter presses the box's default button, a letter the button it underlines.
    void AnswerBoxWithKey(Qt::Key Key, const QString &Text = QString());
    // The control shows exactly Text (a label, an edit, a combo box, a button).
    void ExpectText(const QString &Name, const QString &Text);
    // The grid (any table view) shows Text in row Row (from 0) of the column
    // headed Heading.
    void ExpectCell(const QString &Name, int Row, const QString &Heading, const QString &Text);
    // A menu entry ("mi" + code) or a control is enabled, or not, as a user sees it.
    void ExpectEnabled(const QString &Name, bool Enabled);
    // In the item view Name (a tree or list), the item showing Text: its check
    // box clicked with the mouse, as a user ticks it; or expected enabled, or
    // not, with that check state.
    void ClickItemCheck(const QString &Name, const QString &Text);
    void ExpectItem(const QString &Name, const QString &Text, bool Enabled, Qt::CheckState State);
    // Saves the screen as Name.png in the output folder.
    void Screenshot(const QString &Name);

    // Starts the launcher and runs every program started from there, until
    // the last has ended; fails when a step failed or steps were left.
    ::testing::AssertionResult Run();
    // The same from another program, typed with Arguments in the host folder.
    ::testing::AssertionResult RunFrom(const QString &Program, const QStringList &Arguments);
    // The programs that ran, in order, each with its exit code ("MORV 0").
    const QStringList &Runs() const { return FRuns; }

    // Bound of every wait.
    static constexpr int StepTimeoutMs = 15000;
    // A click that a box has not taken after this long is given again.
    static constexpr int ClickRetryMs = 2000;

private:
    struct TStep
    {
        QString What;
        // The object to act on once it is there and a user could reach it; nullptr while waiting.
        std::function<QObject *()> Find;
        std::function<void(QObject *)> Act;
    };
    struct TStart
    {
        QString Program;
        QStringList Arguments;
        QString WorkingDir;
        QByteArray Input;
    };

    void AddStep(const QString &What, std::function<QObject *()> Find, std::function<void(QObject *)> Act = {});
    bool QueueStart(const QString &Program, const QStringList &Arguments, const QString &WorkingDir,
                    const QByteArray &Input);
    int RunProgram(const TStart &Start);
    static void AttachToApplication();
    void Poll();
    void Fail(const QString &Message);
    void ClickAgainIfNotTaken();
    // Whether the box says Text (any text when Text is null); fails the run when not.
    bool BoxSays(const QMessageBox &Box, const QString &Text);
    QString SaveScreenshot(const QString &Name) const;

    QString FHostFileName;
    QString FOutputDir;
    QList<TStep> FSteps;
    qsizetype FNext = 0;
    QElapsedTimer FWaiting;
    bool FActing = false;
    QList<TStart> FStarts;
    QStringList FRuns;
    QString FFailure;
    // The last box button clicked, while its box stands.
    QPointer<QAbstractButton> FBoxButtonClicked;
    QElapsedTimer FBoxButtonClickedAt;
};
