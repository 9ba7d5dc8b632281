// sheet-import-child FILE: imports FILE into a grid as the program does and prints,
// as one JSON object, what the user was shown ("shown"), the rows the grid holds
// afterwards ("rows") and this process's peak memory in kB ("peakKB", "peakVmKB").
// Tests run it under an address-space limit: a crash or a failed allocation there
// ends it otherwise than with status 0.

#include "TScriptedDialogs.h"
#include "TSpreadsheetFiles.h"
#include "dsGridCore.h"
#include "dsGridExcel.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// A line "Name:  123 kB" of /proc/self/status.
qint64 StatusKB(const QByteArray &Status, const QByteArray &Name)
{
    for (const QByteArray &Line : Status.split('\n'))
        if (Line.startsWith(Name + ':'))
            return Line.mid(Name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication Application(argc, argv);
    if (argc != 2)
        return 2;
    TScriptedDialogs Dialogs;
    TQuietGridHost Host;
    TdsGridCore Grid;
    Grid.AddColumn(QStringLiteral("MC"), QStringLiteral("名称"), 90, dyString);
    Grid.AddColumn(QStringLiteral("BZ"), QStringLiteral("备注"), 90, dyString);
    Grid.ColumnsChanged();
    TdsGridExcel::ImportFromExcel(Grid, Host, QString::fromLocal8Bit(argv[1]), 2, 1);

    QFile StatusFile(QStringLiteral("/proc/self/status"));
    const QByteArray Status = StatusFile.open(QIODevice::ReadOnly) ? StatusFile.readAll() : QByteArray();
    const QJsonObject Result{{QStringLiteral("shown"), QJsonArray::fromStringList(Dialogs.Texts())},
                             {QStringLiteral("rows"), Grid.Rows()},
                             {QStringLiteral("peakKB"), StatusKB(Status, "VmHWM")},
                             {QStringLiteral("peakVmKB"), StatusKB(Status, "VmPeak")}};
    std::fputs(QJsonDocument(Result).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}
