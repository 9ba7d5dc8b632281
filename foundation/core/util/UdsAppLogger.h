#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// Marks the start and the end of a run in a text file (code page 936, CR LF):
// an empty line when the file existed, the start line and 100 dashes at
// creation, 100 dashes again at destruction.
class TdsAppLogger
{
public:
    // Receives a copy of the lines written at opening (the memo of old).
    using TTarget = std::function<void(const QStringList &Lines)>;
    using TClock = std::function<QDateTime()>;

    // Mode 0: one file per program, 1: one file per day, other: "todo.log".
    // Raises EdsError when the folder or the file cannot be written.
    TdsAppLogger(quint8 Mode, const QString &LogDir, TTarget Target = {}, bool LoadExisting = false, TClock Clock = {});
    // Writes the closing line; a failure is swallowed.
    ~TdsAppLogger();
    TdsAppLogger(const TdsAppLogger &) = delete;
    TdsAppLogger &operator=(const TdsAppLogger &) = delete;

    quint8 Mode;
    QString LogDir; // always ends with "/"
    QString FileName;
    TTarget Target;
    bool LoadExisting;
    QStringList Lines;

    void OpenLog();
    void WriteLines(const QStringList &List);

private:
    QString CurrentFileName(const QDateTime &Now) const;

    TClock FClock;
};
