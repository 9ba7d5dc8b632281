// From process start to the main window on the screen: MORV on a demo host
// folder, given the login's proof on its standard input as the host launcher
// gives it, against a program that shows an empty QMainWindow. Needs an X
// display of its own with nothing else on it: run under xvfb-run.
#include <benchmark/benchmark.h>

#include "TDemoHost.h"
#include "UdsAdoDBKit.h"
#include "UdsResultTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <cstdlib>
#include <poll.h>

namespace {

struct TDisplay
{
    xcb_connection_t *Connection = nullptr;
    ~TDisplay()
    {
        if (Connection)
            xcb_disconnect(Connection);
    }
};

// Told of every top-level window that any program maps on the display. One
// connection for the whole run: Xvfb resets when its last client leaves, and
// a program connecting just then is refused.
bool WatchTopLevelWindows(TDisplay &Display)
{
    if (Display.Connection)
        return !xcb_connection_has_error(Display.Connection);
    Display.Connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(Display.Connection))
        return false;
    xcb_screen_t *Screen = xcb_setup_roots_iterator(xcb_get_setup(Display.Connection)).data;
    const uint32_t Mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(Display.Connection, Screen->root, XCB_CW_EVENT_MASK, &Mask);
    xcb_flush(Display.Connection);
    return true;
}

bool WaitForMap(TDisplay &Display, QProcess &Process)
{
    pollfd Input{xcb_get_file_descriptor(Display.Connection), POLLIN, 0};
    QElapsedTimer Deadline;
    Deadline.start();
    while (Deadline.elapsed() < 60000) {
        while (xcb_generic_event_t *Event = xcb_poll_for_event(Display.Connection)) {
            const bool Mapped = (Event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(Event);
            if (Mapped)
                return true;
        }
        if (Process.waitForFinished(0))
            return false;
        ::poll(&Input, 1, 20);
    }
    return false;
}

void MeasureStart(benchmark::State &State, const QString &Program, const QStringList &Arguments,
                  const QProcessEnvironment &Environment, const QByteArray &Input = QByteArray())
{
    static TDisplay Display;
    if (!WatchTopLevelWindows(Display)) {
        State.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    for (auto _ : State) {
        QProcess Process;
        Process.setProcessEnvironment(Environment);
        QElapsedTimer Timer;
        Timer.start();
        Process.start(Program, Arguments);
        const bool Started = Process.waitForStarted();
        Process.write(Input);
        Process.closeWriteChannel();
        if (!Started || !WaitForMap(Display, Process)) {
            State.SkipWithError("the program showed no window");
            return;
        }
        State.SetIterationTime(double(Timer.nsecsElapsed()) / 1e9);
        Process.kill();
        Process.waitForFinished();
    }
}

// A demo host folder, sa's proof of login, and a runtime folder for the single-instance lock.
struct THost : TDemoHost
{
    QTemporaryDir Runtime;

    THost() { Ready = Ready && ReadProof(Dir.path() + QStringLiteral("/")); }

    // What the host launcher hands on after sa's login: the stored password text.
    bool ReadProof(const QString &Host)
    {
        const QSettings Settings(Host + QStringLiteral("MORV.ini"), QSettings::IniFormat);
        TdsAdoDBKit Kit;
        QString ErrorText;
        ResultTable User;
        if (!Kit.ConnectAccess(Host + QStringLiteral("dat/Master.db"),
                               Settings.value(QStringLiteral("Database/Password")).toString(), ErrorText, false)
            || Kit.OpenQuery(User, QStringLiteral("SELECT FPassword FROM S_User WHERE FCode = 'sa'")) != 1)
            return false;
        Proof = User.Text(0, 0).toUtf8();
        return true;
    }

    QByteArray Proof;
};

THost &Host()
{
    static THost Instance;
    return Instance;
}

QProcessEnvironment Environment()
{
    QProcessEnvironment Result = QProcessEnvironment::systemEnvironment();
    Result.insert(QStringLiteral("XDG_RUNTIME_DIR"), Host().Runtime.path());
    return Result;
}

void BM_MORVToMainWindow(benchmark::State &State)
{
    if (!Host().Ready) {
        State.SkipWithError("morv-setup could not make the host folder");
        return;
    }
    MeasureStart(State, QStringLiteral(MORV_PROGRAM),
                 {QStringLiteral("110101"), QStringLiteral("sa"), Host().Dir.path() + QStringLiteral("/morv-host")},
                 Environment(), Host().Proof);
}

void BM_EmptyQMainWindow(benchmark::State &State)
{
    MeasureStart(State, QStringLiteral(EMPTY_WINDOW_PROGRAM), {}, Environment());
}

BENCHMARK(BM_EmptyQMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MORVToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
