#include "TSpreadsheetFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

QString TSpreadsheetFiles::Python()
{
    static const QString Found = [] {
        // The Debian interpreter first: a user's own Python may lack the system modules.
        QStringList Candidates{QStringLiteral("/usr/bin/python3")};
        Candidates << QStandardPaths::findExecutable(QStringLiteral("python3"));
        for (const QString &Candidate : Candidates) {
            if (Candidate.isEmpty() || !QFile::exists(Candidate))
                continue;
            QProcess Probe;
            Probe.start(Candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl, xlwt")});
            if (Probe.waitForFinished(30000) && Probe.exitStatus() == QProcess::NormalExit && Probe.exitCode() == 0)
                return Candidate;
        }
        return QString();
    }();
    return Found;
}

QJsonValue TSpreadsheetFiles::Run(const QString &Script, const QStringList &Args)
{
    QProcess Process;
    Process.start(Python(), QStringList{QStringLiteral("-c"), Script} + Args);
    const bool Finished = Process.waitForFinished(300000);
    const QByteArray Output = Process.readAllStandardOutput();
    EXPECT_TRUE(Finished && Process.exitCode() == 0) << Process.readAllStandardError().toStdString();
    if (Output.trimmed().isEmpty())
        return QJsonValue();
    QJsonParseError Error;
    const QJsonDocument Document = QJsonDocument::fromJson("[" + Output + "]", &Error);
    EXPECT_EQ(Error.error, QJsonParseError::NoError) << Output.toStdString();
    return Document.array().at(0);
}
