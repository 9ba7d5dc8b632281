// Clicks go through the window system, as a user's do: a window that a modal
// one blocks ignores them, and an open menu takes them first.
#define QTEST_QPA_MOUSE_HANDLING

#include "TUserSession.h"

#include "TChildProcess.h"
#include "UHostMain.h"
#include "UMorvMain.h"
#include "UdsSysUtils.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

TUserSession *RunningSession = nullptr;

// Standard input is a pipe holding Input for the object's lifetime, then what it was.
class TStandardInput
{
public:
    explicit TStandardInput(const QByteArray &Input)
    {
        int Pipe[2];
        if (pipe(Pipe) != 0)
            return;
        // The few bytes of a start fit the pipe's buffer.
        (void)!write(Pipe[1], Input.constData(), size_t(Input.size()));
        close(Pipe[1]);
        FSaved = dup(STDIN_FILENO);
        dup2(Pipe[0], STDIN_FILENO);
        close(Pipe[0]);
    }
    ~TStandardInput()
    {
        if (FSaved < 0)
            return;
        dup2(FSaved, STDIN_FILENO);
        close(FSaved);
    }
    TStandardInput(const TStandardInput &) = delete;
    TStandardInput &operator=(const TStandardInput &) = delete;

private:
    int FSaved = -1;
};

// A button's text as a user reads it: without its accelerator ("是(&Y)" reads "是").
QString ReadableText(QString Text)
{
    static const QRegularExpression Accelerator(u"\\(&.\\)$"_s);
    return Text.remove(Accelerator).remove(u'&');
}

// What a user could click now: shown, enabled, and not behind a modal window or an open menu.
bool Reachable(const QWidget *Widget)
{
    // A widget shown but not yet laid out has no size, and a click at its middle hits nothing.
    if (!Widget->isVisible() || !Widget->isEnabled() || Widget->size().isEmpty())
        return false;
    if (const QWidget *Popup = QApplication::activePopupWidget())
        return Widget->window() == Popup;
    const QWidget *Modal = QApplication::activeModalWidget();
    return !Modal || Widget->window() == Modal;
}

QWidget *FindWindow(const QString &Name)
{
    for (QWidget *Top : QApplication::topLevelWidgets())
        if (Top->isVisible() && Top->objectName() == Name)
            return Top;
    return nullptr;
}

// The first control of that name that a user could reach, else the first shown one.
QWidget *FindControl(const QString &Name, bool MustBeReachable)
{
    QWidget *Shown = nullptr;
    for (QWidget *Top : QApplication::topLevelWidgets()) {
        QList<QWidget *> Candidates = Top->findChildren<QWidget *>(Name);
        if (Top->objectName() == Name)
            Candidates.prepend(Top);
        for (QWidget *Widget : Candidates) {
            if (Reachable(Widget))
                return Widget;
            if (!Shown && Widget->isVisible())
                Shown = Widget;
        }
    }
    return MustBeReachable ? nullptr : Shown;
}

// The window that takes the keys: an open menu, else the modal window, else
// the active one, else the only window shown (without a window manager,
// windows need not become active).
QWidget *FrontWindow()
{
    if (QWidget *Popup = QApplication::activePopupWidget())
        return Popup;
    if (QWidget *Modal = QApplication::activeModalWidget())
        return Modal;
    if (QWidget *Active = QApplication::activeWindow())
        return Active;
    QWidget *Only = nullptr;
    for (QWidget *Top : QApplication::topLevelWidgets()) {
        if (!Top->isVisible() || Top->windowType() == Qt::ToolTip)
            continue;
        if (Only)
            return nullptr;
        Only = Top;
    }
    return Only;
}

// Whether Window takes keys; if not, it is made active, as a window manager makes a window
// shown, so that its shortcuts and menu letters work as on a desktop, and its widgets know
// they have the focus (a file dialog puts the selected name over an edit that does not).
bool TakesKeys(QWidget *Window)
{
    if (Window->isActiveWindow() || Window->windowType() == Qt::Popup)
        return true;
    Window->activateWindow();
    return false;
}

// The window in front once it takes keys; nullptr until it does.
QWidget *FrontWindowForKeys()
{
    QWidget *Front = FrontWindow();
    return Front && TakesKeys(Front) ? Front : nullptr;
}

// Types Text into the control with the focus as a keyboard and an input method send it.
void TypeText(QWidget *Focus, const QString &Text)
{
    for (const QChar Char : Text) {
        // Characters beyond ASCII come as an input method would commit them: text without a key.
        if (Char.unicode() < 0x80)
            QTest::keyClick(Focus, char(Char.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, Focus, Qt::Key_unknown, QString(Char), Qt::NoModifier);
    }
}

// The control with the focus in the window in front, whether or not that window is active yet.
QWidget *FocusInFront()
{
    QWidget *Front = FrontWindow();
    return Front ? Front->focusWidget() : nullptr;
}

// The same once the window in front takes keys, for typing into it; nullptr until it does.
QWidget *FocusForKeys()
{
    QWidget *Front = FrontWindowForKeys();
    return Front ? Front->focusWidget() : nullptr;
}

QString TextOf(const QObject *Control)
{
    if (const auto *Label = qobject_cast<const QLabel *>(Control))
        return Label->text();
    if (const auto *Edit = qobject_cast<const QLineEdit *>(Control))
        return Edit->text();
    if (const auto *Combo = qobject_cast<const QComboBox *>(Control))
        return Combo->currentText();
    if (const auto *Button = qobject_cast<const QAbstractButton *>(Control))
        return ReadableText(Button->text());
    return Control->property("text").toString();
}

// The menus and the menu bar to click through, from the bar down to Entry.
struct TMenuHop
{
    QWidget *Container;
    QAction *Action;
};

QList<TMenuHop> MenuPath(QAction *Entry)
{
    QList<TMenuHop> Path;
    for (QAction *Action = Entry; Action;) {
        QWidget *Container = nullptr;
        for (QObject *Object : Action->associatedObjects())
            if (qobject_cast<QMenu *>(Object) || qobject_cast<QMenuBar *>(Object))
                Container = static_cast<QWidget *>(Object);
        if (!Container)
            return {};
        Path.prepend({Container, Action});
        const auto *Menu = qobject_cast<QMenu *>(Container);
        Action = Menu ? Menu->menuAction() : nullptr;
    }
    return Path;
}

QAction *FindMenuEntry(const QString &Name)
{
    for (QWidget *Top : QApplication::topLevelWidgets())
        if (auto *Entry = Top->findChild<QAction *>(Name))
            return Entry;
    return nullptr;
}

// The shown windows, the modal one marked, for a failure message.
QString DescribeScreen()
{
    QStringList Windows;
    for (const QWidget *Top : QApplication::topLevelWidgets()) {
        if (!Top->isVisible())
            continue;
        QString Line = u"%1 \"%2\" [%3]"_s.arg(QString::fromLatin1(Top->metaObject()->className()), Top->objectName(),
                                               Top->windowTitle());
        if (const auto *Box = qobject_cast<const QMessageBox *>(Top))
            Line += u" text: "_s + Box->text();
        if (Top == QApplication::activeModalWidget())
            Line += u" (modal)"_s;
        Windows << Line;
    }
    return Windows.isEmpty() ? u"no window"_s : Windows.join(u"; "_s);
}

} // namespace

TUserSession::TUserSession(const QString &HostFileName, const QString &OutputDir)
    : FHostFileName(HostFileName), FOutputDir(OutputDir)
{
}

TUserSession::~TUserSession()
{
    if (RunningSession == this)
        RunningSession = nullptr;
}

void TUserSession::AddStep(const QString &What, std::function<QObject *()> Find, std::function<void(QObject *)> Act)
{
    FSteps.append({What, std::move(Find), std::move(Act)});
}

void TUserSession::Login(const QString &UserCode, const QString &Password)
{
    WaitForWindow(u"LoginForm"_s);
    TypeInto(u"edtUserCode"_s, UserCode);
    TypeInto(u"edtPassword"_s, Password);
    Click(u"btnOk"_s);
}

void TUserSession::WaitForWindow(const QString &Name)
{
    AddStep(u"window %1 shown"_s.arg(Name), [Name] { return FindWindow(Name); });
}

void TUserSession::WaitForWindowClosed(const QString &Name)
{
    AddStep(u"window %1 closed"_s.arg(Name),
            [Name]() -> QObject * { return FindWindow(Name) ? nullptr : QCoreApplication::instance(); });
}

void TUserSession::Click(const QString &Name)
{
    AddStep(
        u"click %1"_s.arg(Name), [Name] { return FindControl(Name, true); },
        [](QObject *Control) { QTest::mouseClick(static_cast<QWidget *>(Control), Qt::LeftButton); });
}

void TUserSession::TypeInto(const QString &Name, const QString &Text)
{
    AddStep(
        u"type into %1"_s.arg(Name),
        [Name]() -> QObject * {
            QWidget *Control = FindControl(Name, true);
            return Control && TakesKeys(Control->window()) ? Control : nullptr;
        },
        [this, Name, Text](QObject *Object) {
            auto *Control = static_cast<QWidget *>(Object);
            QTest::mouseClick(Control, Qt::LeftButton);
            QWidget *Focus = Control->window()->focusWidget();
            if (!Focus || (Focus != Control && !Control->isAncestorOf(Focus))) {
                Fail(u"clicking %1 did not give it the keyboard focus"_s.arg(Name));
                return;
            }
            // As a keyboard sends it: with its control character, which an edit that
            // filters typed characters does not take for an "a".
            QTest::sendKeyEvent(QTest::Click, Focus, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
            TypeText(Focus, Text);
        });
}

void TUserSession::ExpectFocus(const QString &Name)
{
    AddStep(u"keyboard focus on %1"_s.arg(Name), [Name]() -> QObject * {
        QWidget *Focus = FocusInFront();
        return Focus && Focus->objectName() == Name ? Focus : nullptr;
    });
}

void TUserSession::TypeKeys(const QString &Text)
{
    AddStep(
        u"type \"%1\""_s.arg(Text), [] { return FocusForKeys(); },
        [Text](QObject *Focus) { TypeText(static_cast<QWidget *>(Focus), Text); });
}

void TUserSession::PasteKeys(const QString &Text)
{
    AddStep(
        u"paste \"%1\""_s.arg(Text), [] { return FocusForKeys(); },
        [Text](QObject *Focus) {
            QGuiApplication::clipboard()->setText(Text);
            QTest::keyClick(static_cast<QWidget *>(Focus), Qt::Key_V, Qt::ControlModifier);
        });
}

// Whether the keys now reach Name: the control with the focus, or the entry of the open menu
// that Enter would choose.
bool KeysReach(const QString &Name)
{
    if (auto *Menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
        return Menu->activeAction() && Menu->activeAction()->objectName() == Name;
    QWidget *Focus = FocusInFront();
    return Focus && Focus->objectName() == Name;
}

void TUserSession::PressKeyUntil(Qt::Key Key, const QString &Name)
{
    // One key a poll, so that a menu opens and the focus moves before the next one is pressed.
    auto Presses = std::make_shared<int>(0);
    AddStep(u"press key %1 until it reaches %2"_s.arg(QKeySequence(Key).toString(), Name),
            [Key, Name, Presses]() -> QObject * {
                if (KeysReach(Name))
                    return FrontWindow();
                if (QWidget *Front = FrontWindowForKeys(); Front && *Presses < 60) {
                    ++*Presses;
                    QTest::keyClick(Front->windowHandle(), Key);
                }
                return nullptr;
            });
}

void TUserSession::PressKey(Qt::Key Key, Qt::KeyboardModifiers Modifiers)
{
    AddStep(
        u"press key %1"_s.arg(QKeySequence(Key | Modifiers).toString()), [] { return FrontWindowForKeys(); },
        [Key, Modifiers](QObject *Window) {
            // Through the window system, so the key reaches the window's focus widget as a typed one does.
            QTest::keyClick(static_cast<QWidget *>(Window)->windowHandle(), Key, Modifiers);
        });
}

void TUserSession::ClickMenu(const QString &Name)
{
    AddStep(
        u"menu entry %1"_s.arg(Name),
        [Name]() -> QObject * {
            QAction *Entry = FindMenuEntry(Name);
            if (!Entry || !Entry->isEnabled())
                return nullptr;
            const QList<TMenuHop> Path = MenuPath(Entry);
            return !Path.isEmpty() && Reachable(Path.first().Container) ? Entry : nullptr;
        },
        [this, Name](QObject *Entry) {
            for (const TMenuHop &Hop : MenuPath(static_cast<QAction *>(Entry))) {
                if (!QTest::qWaitFor([&] { return Reachable(Hop.Container); }, StepTimeoutMs)) {
                    Fail(u"the menu holding %1 did not open on the way to %2"_s.arg(Hop.Action->text(), Name));
                    return;
                }
                if (!Hop.Action->isEnabled()) {
                    Fail(u"menu entry %1 is disabled on the way to %2"_s.arg(Hop.Action->text(), Name));
                    return;
                }
                QRect Place;
                if (auto *Menu = qobject_cast<QMenu *>(Hop.Container))
                    Place = Menu->actionGeometry(Hop.Action);
                else
                    Place = static_cast<QMenuBar *>(Hop.Container)->actionGeometry(Hop.Action);
                QTest::mouseClick(Hop.Container, Qt::LeftButton, {}, Place.center());
            }
        });
}

namespace {

// The box in front once a user could press its buttons.
QObject *BoxInFront()
{
    auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!Box || !Box->isVisible())
        return nullptr;
    const QList<QAbstractButton *> Buttons = Box->buttons();
    return std::all_of(Buttons.begin(), Buttons.end(), [](const QWidget *Button) { return Reachable(Button); })
        ? Box
        : nullptr;
}

} // namespace

bool TUserSession::BoxSays(const QMessageBox &Box, const QString &Text)
{
    if (Text.isNull() || Box.text() == Text)
        return true;
    Fail(u"the box says \"%1\", not \"%2\""_s.arg(Box.text(), Text));
    return false;
}

void TUserSession::AnswerBox(const QString &Button, const QString &Text)
{
    AddStep(u"answer %1 in a message box"_s.arg(Button), BoxInFront, [this, Button, Text](QObject *Object) {
        auto *Box = static_cast<QMessageBox *>(Object);
        if (!BoxSays(*Box, Text))
            return;
        for (QAbstractButton *Candidate : Box->buttons())
            if (ReadableText(Candidate->text()) == Button) {
                QTest::mouseClick(Candidate, Qt::LeftButton);
                FBoxButtonClicked = Candidate;
                FBoxButtonClickedAt.start();
                return;
            }
        Fail(u"the box \"%1\" has no button %2"_s.arg(Box->text(), Button));
    });
}

void TUserSession::ClickAgainIfNotTaken()
{
    // On a loaded machine a click now and then does not reach the box. As a user does, the
    // same button of the same box is clicked again after a while; a box shown anew is not.
    if (!FBoxButtonClicked || !FBoxButtonClicked->isVisible() || FBoxButtonClickedAt.elapsed() < ClickRetryMs)
        return;
    QTest::mouseClick(FBoxButtonClicked, Qt::LeftButton);
    FBoxButtonClickedAt.start();
}

void TUserSession::AnswerBoxWithKey(Qt::Key Key, const QString &Text)
{
    AddStep(u"answer a message box with key %1"_s.arg(QKeySequence(Key).toString()), BoxInFront,
            [this, Key, Text](QObject *Object) {
                auto *Box = static_cast<QMessageBox *>(Object);
                if (BoxSays(*Box, Text))
                    QTest::keyClick(Box->windowHandle(), Key);
            });
}

void TUserSession::ExpectText(const QString &Name, const QString &Text)
{
    AddStep(
        u"text of %1"_s.arg(Name), [Name] { return FindControl(Name, false); },
        [this, Name, Text](QObject *Control) {
            if (TextOf(Control) != Text)
                Fail(u"%1 shows \"%2\", not \"%3\""_s.arg(Name, TextOf(Control), Text));
        });
}

void TUserSession::ExpectCell(const QString &Name, int Row, const QString &Heading, const QString &Text)
{
    AddStep(
        u"cell %1 of row %2 in %3"_s.arg(Heading).arg(Row).arg(Name), [Name] { return FindControl(Name, false); },
        [this, Name, Row, Heading, Text](QObject *Control) {
            const auto *Table = qobject_cast<const QTableView *>(Control);
            const QAbstractItemModel *Model = Table ? Table->model() : nullptr;
            if (!Model) {
                Fail(u"%1 is no table"_s.arg(Name));
                return;
            }
            int Column = -1;
            for (int C = 0; C < Model->columnCount() && Column < 0; ++C)
                if (!Table->isColumnHidden(C) && Model->headerData(C, Qt::Horizontal).toString() == Heading)
                    Column = C;
            if (Column < 0 || Row >= Model->rowCount()) {
                Fail(u"%1 has %2 rows and %3 column headed \"%4\""_s.arg(Name)
                         .arg(Model->rowCount())
                         .arg(Column < 0 ? u"no"_s : u"a"_s, Heading));
                return;
            }
            const QString Shown = Model->index(Row, Column).data().toString();
            if (Shown != Text)
                Fail(u"%1 shows \"%2\" in row %3 under \"%4\", not \"%5\""_s.arg(Name, Shown)
                         .arg(Row)
                         .arg(Heading, Text));
        });
}

void TUserSession::ExpectEnabled(const QString &Name, bool Enabled)
{
    AddStep(
        u"enabled state of %1"_s.arg(Name),
        [Name]() -> QObject * {
            if (QAction *Entry = FindMenuEntry(Name))
                return Entry;
            return FindControl(Name, false);
        },
        [this, Name, Enabled](QObject *Object) {
            const auto *Entry = qobject_cast<QAction *>(Object);
            const bool Actual = Entry ? Entry->isEnabled() : static_cast<QWidget *>(Object)->isEnabled();
            if (Actual != Enabled)
                Fail(u"%1 is %2"_s.arg(Name, Actual ? u"enabled"_s : u"disabled"_s));
        });
}

namespace {

// The item of the view showing Text, anywhere in its tree; invalid when none.
QModelIndex FindItem(const QAbstractItemView &View, const QString &Text)
{
    const QAbstractItemModel *Model = View.model();
    if (!Model || Model->rowCount() == 0)
        return {};
    const QModelIndexList Found =
        Model->match(Model->index(0, 0), Qt::DisplayRole, Text, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return Found.value(0);
}

} // namespace

void TUserSession::ClickItemCheck(const QString &Name, const QString &Text)
{
    AddStep(
        u"tick %1 in %2"_s.arg(Text, Name),
        [Name, Text]() -> QObject * {
            auto *View = qobject_cast<QAbstractItemView *>(FindControl(Name, true));
            return View && FindItem(*View, Text).isValid() ? View : nullptr;
        },
        [Text](QObject *Object) {
            auto *View = static_cast<QAbstractItemView *>(Object);
            const QModelIndex Item = FindItem(*View, Text);
            View->scrollTo(Item);
            QStyleOptionViewItem Option;
            Option.initFrom(View);
            Option.rect = View->visualRect(Item);
            Option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
            Option.text = Text;
            const QRect Box = View->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &Option, View);
            QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, Box.center());
        });
}

void TUserSession::ExpectItem(const QString &Name, const QString &Text, bool Enabled, Qt::CheckState State)
{
    AddStep(
        u"state of %1 in %2"_s.arg(Text, Name),
        [Name, Text]() -> QObject * {
            auto *View = qobject_cast<QAbstractItemView *>(FindControl(Name, false));
            return View && FindItem(*View, Text).isValid() ? View : nullptr;
        },
        [this, Text, Enabled, State](QObject *Object) {
            const QModelIndex Item = FindItem(*static_cast<QAbstractItemView *>(Object), Text);
            const bool IsEnabled = Item.flags().testFlag(Qt::ItemIsEnabled);
            const auto Checked = Qt::CheckState(Item.data(Qt::CheckStateRole).toInt());
            if (IsEnabled != Enabled || Checked != State)
                Fail(u"%1 is %2 with check state %3"_s.arg(Text, IsEnabled ? u"enabled"_s : u"disabled"_s)
                         .arg(int(Checked)));
        });
}

void TUserSession::Screenshot(const QString &Name)
{
    AddStep(
        u"screenshot %1"_s.arg(Name), [] { return QCoreApplication::instance(); },
        [this, Name](QObject *) {
            if (SaveScreenshot(Name).isEmpty())
                Fail(u"the screenshot %1 could not be saved in %2"_s.arg(Name, FOutputDir));
        });
}

::testing::AssertionResult TUserSession::Run()
{
    return RunFrom(FHostFileName, {});
}

::testing::AssertionResult TUserSession::RunFrom(const QString &Program, const QStringList &Arguments)
{
    static const bool Attached = (qAddPreRoutine(AttachToApplication), true);
    Q_UNUSED(Attached);
    RunningSession = this;
    TdsSysUtils::SetProgramStarter(
        [this](const QString &Program, const QStringList &Arguments, const QString &WorkingDir,
               const QByteArray &Input) { return QueueStart(Program, Arguments, WorkingDir, Input); });
    const QString StartDir = QDir::currentPath();
    // The user starts the program from the host folder.
    FStarts = {{Program, Arguments, QFileInfo(FHostFileName).absolutePath(), {}}};
    while (!FStarts.isEmpty() && FFailure.isEmpty()) {
        const TStart Start = FStarts.takeFirst();
        const int ExitCode = RunProgram(Start);
        FRuns << QFileInfo(Start.Program).fileName() + u' ' + QString::number(ExitCode);
    }
    TdsSysUtils::SetProgramStarter(nullptr);
    QDir::setCurrent(StartDir);
    RunningSession = nullptr;

    if (!FFailure.isEmpty())
        return ::testing::AssertionFailure() << FFailure.toStdString();
    if (FNext < FSteps.size())
        return ::testing::AssertionFailure()
            << "the programs ended before step " << FNext + 1 << " (" << FSteps[FNext].What.toStdString()
            << "); they ran: " << FRuns.join(u", "_s).toStdString();
    return ::testing::AssertionSuccess();
}

bool TUserSession::QueueStart(const QString &Program, const QStringList &Arguments, const QString &WorkingDir,
                              const QByteArray &Input)
{
    // As a process start would, a missing program fails at once.
    if (!QFileInfo(Program).isExecutable())
        return false;
    FStarts.append({Program, Arguments, WorkingDir, Input});
    return true;
}

int TUserSession::RunProgram(const TStart &Start)
{
    const QString Name = QFileInfo(Start.Program).fileName();
    int (*const Entry)(int &, char **) = Name == u"MORV"_s ? MorvMain : Name == u"morv-host"_s ? HostMain : nullptr;
    if (!Entry) {
        FFailure = u"a program without an entry here was started: "_s + Start.Program;
        return -1;
    }
    QDir::setCurrent(Start.WorkingDir);
    TArgumentVector Argv(Start.Program, Start.Arguments);
    int Argc = Argv.Count();
    // The program reads its standard input as a started process would.
    const TStandardInput Input(Start.Input);
    const int ExitCode = Entry(Argc, Argv.Data());
    if (FActing && FFailure.isEmpty())
        FFailure = u"%1 ended before step %2 (%3) could act"_s.arg(Name).arg(FNext).arg(FSteps[FNext - 1].What);
    FActing = false;
    return ExitCode;
}

void TUserSession::AttachToApplication()
{
    if (!RunningSession)
        return;
    // Polled from the event loops of the program's run, modal ones included.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            auto *Timer = new QTimer(QCoreApplication::instance());
            QObject::connect(Timer, &QTimer::timeout, [] {
                if (RunningSession)
                    RunningSession->Poll();
            });
            Timer->start(20);
        },
        Qt::QueuedConnection);
}

void TUserSession::Poll()
{
    if (FActing || !FFailure.isEmpty())
        return;
    if (!FWaiting.isValid())
        FWaiting.start();
    if (FNext == FSteps.size()) {
        if (FWaiting.elapsed() > StepTimeoutMs)
            Fail(u"the programs still run %1 s after the last step"_s.arg(StepTimeoutMs / 1000));
        return;
    }
    const TStep &Step = FSteps[FNext];
    QObject *Target = Step.Find();
    if (!Target) {
        ClickAgainIfNotTaken();
        if (FWaiting.elapsed() > StepTimeoutMs)
            Fail(u"step %1 (%2) waited %3 s in vain"_s.arg(FNext + 1).arg(Step.What).arg(StepTimeoutMs / 1000));
        return;
    }
    ++FNext;
    FWaiting.invalidate();
    if (!Step.Act)
        return;
    // The act runs from a timer of its own: a modal window that it opens keeps polling alive.
    FActing = true;
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [this, Act = Step.Act, What = Step.What, Object = QPointer(Target)] {
                           FActing = false;
                           if (Object)
                               Act(Object);
                           else
                               Fail(u"%1: it went away before it could be used"_s.arg(What));
                       });
}

void TUserSession::Fail(const QString &Message)
{
    if (!FFailure.isEmpty())
        return;
    const QString Picture = SaveScreenshot(u"failure"_s);
    FFailure = Message + u"\non screen: "_s + DescribeScreen() + u"\nscreenshot: "_s
        + (Picture.isEmpty() ? u"none"_s : Picture);
    FNext = FSteps.size();
    // Leaves every event loop, the modal ones too, so that the programs end.
    QCoreApplication::exit(1);
}

QString TUserSession::SaveScreenshot(const QString &Name) const
{
    QScreen *Screen = QGuiApplication::primaryScreen();
    const QString FileName = QDir(FOutputDir).filePath(Name + u".png"_s);
    if (!Screen || !QDir().mkpath(FOutputDir) || !Screen->grabWindow(0).save(FileName))
        return {};
    return FileName;
}
