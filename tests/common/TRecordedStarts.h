/*
 * Replaces the program starter for the object's lifetime. Each start is appended to Starts and
 * answered with Result, and the destructor removes the starter.
 */
#pragma once

#include "UdsSysUtils.h"

#include <QList>
#include <QString>
#include <QStringList>

// Records the programs started through TdsSysUtils::StartProgram instead of
// starting them, for its lifetime; every start reports Result.
class TRecordedStarts
{
public:
    struct TStart
    {
        QString Program;
        QStringList Arguments;
        QString WorkingDir;
        QByteArray Input;
    };

    TRecordedStarts()
    {
        // The lambda captures this, so the destructor must remove it before the object goes away.
        TdsSysUtils::SetProgramStarter([this](const QString &Program, const QStringList &Arguments,
                                              const QString &WorkingDir, const QByteArray &Input) {
            Starts.append({Program, Arguments, WorkingDir, Input});
            return Result;
        });
    }
    ~TRecordedStarts() { TdsSysUtils::SetProgramStarter(nullptr); }
    TRecordedStarts(const TRecordedStarts &) = delete;
    TRecordedStarts &operator=(const TRecordedStarts &) = delete;

    QList<TStart> Starts;
    // Changed by a test to make later starts report failure.
    bool Result = true;
};
