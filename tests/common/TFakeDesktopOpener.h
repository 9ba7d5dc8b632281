#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Stands in for the desktop's opener while it lives: an xdg-open first on the path that notes
// each file it is asked to open, then waits Seconds and ends with ExitCode (3: no program
// found for the file).
class TFakeDesktopOpener
{
public:
    explicit TFakeDesktopOpener(int ExitCode = 0, int Seconds = 0) : FPath(qgetenv("PATH"))
    {
        QFile Script(FDir.filePath(QStringLiteral("xdg-open")));
        if (Script.open(QIODevice::WriteOnly))
            Script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\nsleep "
                         + QByteArray::number(Seconds) + "\nexit " + QByteArray::number(ExitCode) + "\n");
        Script.close();
        Script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(FDir.path()) + ':' + FPath);
    }
    ~TFakeDesktopOpener() { qputenv("PATH", FPath); }
    TFakeDesktopOpener(const TFakeDesktopOpener &) = delete;
    TFakeDesktopOpener &operator=(const TFakeDesktopOpener &) = delete;

    QStringList Files() const
    {
        QFile Noted(FDir.filePath(QStringLiteral("opened")));
        if (!Noted.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(Noted.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir FDir;
    const QByteArray FPath;
};
