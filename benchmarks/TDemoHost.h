#pragma once

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// A demo host folder made by the setup tool (taxpayer 110101, sa's password
// "bench"), with an empty file for the host launcher.
struct TDemoHost
{
    QTemporaryDir Dir;
    bool Ready = false;

    TDemoHost()
    {
        const QString Host = Dir.path() + QStringLiteral("/");
        QFile(HostFileName()).open(QIODevice::WriteOnly);
        Ready =
            QProcess::execute(QStringLiteral(MORV_SETUP_PROGRAM),
                              {QStringLiteral("--taxpayer"), QStringLiteral("110101"), QStringLiteral("--region-id"),
                               QStringLiteral("11"), QStringLiteral("--region-code"), QStringLiteral("1100"),
                               QStringLiteral("--admin-password"), QStringLiteral("bench"), Host})
            == 0;
    }
    QString HostFileName() const { return Dir.path() + QStringLiteral("/morv-host"); }
};
