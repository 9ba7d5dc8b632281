#pragma once

#include "UGlobal.h"

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>

// The program's start: one instance per user, the command line, the global
// state with both databases, the current user and the taxpayer's region.
class TStartup
{
public:
    TStartup() = delete;

    static inline const QString AppTitle = QStringLiteral("Hollin软件退税系统");
    static inline const QString InstanceLockName = QStringLiteral("Mutex_VQK_MORV");

    // The file of the single-instance lock in Folder (the user's runtime folder).
    static QString InstanceLockFile(const QString &Folder);
    // False only while another live process holds Lock; a lock left by a
    // process that died is taken over, and a lock that cannot be made at all
    // lets the start go on.
    static bool TakeInstanceLock(QLockFile &Lock);

    // Exactly three: a taxpayer number of letters and digits (it names a
    // folder), a user code and the host program, an existing file.
    static bool CheckArguments(const QStringList &Arguments);

    // The start check over the parameters (the program name excluded): the
    // global state, installed as Global, when the main window may open;
    // otherwise nullptr after its message, with everything it made freed.
    static std::unique_ptr<TGlobal> CheckStart(const QStringList &Arguments, TGlobal::TWait Wait = {});

    // Starts the host program again, detached, in its own folder, so that
    // the user logs in anew.
    static bool StartHost(const QString &HostFileName);

private:
    static bool LoadCurrentUser(TGlobal &State);
    static bool LoadRegion(TGlobal &State);
};
