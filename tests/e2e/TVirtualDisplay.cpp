#include "TVirtualDisplay.h"

#include "TChildProcess.h"

#include <QFileInfo>

#include <unistd.h>

using namespace Qt::StringLiterals;

QString TVirtualDisplay::Start()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    int ReadFd = -1;
    // -displayfd: Xvfb takes the first free display and writes its number once it accepts connections.
    // -noreset: by default the server resets when its last client leaves, and a
    // program connecting just then (the test after the setup tool) is refused.
    FPid = TChildProcess::Spawn(
        u"Xvfb"_s,
        {u"-displayfd"_s, u"3"_s, u"-noreset"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s, u"-nolisten"_s, u"tcp"_s},
        ReadFd);
    if (FPid < 0)
        return u"Xvfb could not be started"_s;
    const QByteArray Number = TChildProcess::ReadLine(ReadFd, 20000).trimmed();
    close(ReadFd);
    bool IsNumber = false;
    Number.toInt(&IsNumber);
    if (!IsNumber || !QFileInfo::exists(u"/tmp/.X11-unix/X"_s + QString::fromLatin1(Number))) {
        Stop();
        return u"Xvfb did not report a display within 20 s; bash tools/install-deps.sh installs it"_s;
    }
    qputenv("DISPLAY", ':' + Number);
    return {};
}

void TVirtualDisplay::Stop()
{
    if (FPid < 0)
        return;
    TChildProcess::Stop(FPid);
    FPid = -1;
    qunsetenv("DISPLAY");
}
