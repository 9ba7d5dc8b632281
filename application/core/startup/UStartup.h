#pragma once

#include "UGlobal.h"

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>

// The start's first half, which needs no Qt application and shows nothing:
// both databases opening on kits and threads of their own, which the global
// state takes over. Each open derives its key, the start's largest cost, so
// the program begins them before Qt starts.
class TStartOpening
{
public:
    // Proof: what the host launcher handed on after the login (its standard
    // input). No Wait: a real pause between attempts at the system database.
    TStartOpening(const QStringList &Arguments, const QByteArray &Proof, TGlobal::TWait Wait = {});
    ~TStartOpening();
    TStartOpening(const TStartOpening &) = delete;
    TStartOpening &operator=(const TStartOpening &) = delete;

    const QStringList &Arguments() const { return FArguments; }

private:
    friend class TStartup;

    void WaitForOpens();

    QStringList FArguments;
    QByteArray FProof;
    TGlobal::TWait FWait;
    // Made, and both opens begun, only for valid parameters.
    std::unique_ptr<TPathInfo> FPaths;
    std::unique_ptr<TdsAdoDBKit> FDBKit;
    std::unique_ptr<TdsAdoDBKit> FSysDBKit;
    QString FTaxpayerError;
    QString FTaxpayerUpgradeSkipped;
    QString FSystemError;
    std::future<bool> FTaxpayerOpened;
    std::future<bool> FSystemOpened;
};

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

    // The start check over the parameters (the program name excluded) and
    // the login's proof: the global state, installed as Global, when the
    // main window may open; otherwise nullptr after its message, with
    // everything it made freed.
    static std::unique_ptr<TGlobal> CheckStart(const QStringList &Arguments, const QByteArray &Proof,
                                               TGlobal::TWait Wait = {});
    // The same, finishing what Opening began. Arguments are the parameters as
    // Qt left them: when it took options of its own out, the start begins
    // again with what remains.
    static std::unique_ptr<TGlobal> CheckStart(TStartOpening &Opening, const QStringList &Arguments);

    // Starts the host program again, detached, in its own folder, so that
    // the user logs in anew.
    static bool StartHost(const QString &HostFileName);

    // The most a proof may be; more on the standard input is no proof.
    static constexpr qsizetype MaxProofBytes = 1024;

private:
    // The user code on the command line alone opens nothing: Proof must be
    // the stored password text of that user, which only the login that just
    // verified it (or whoever holds the database key) can hand on.
    static bool CheckProof(TGlobal &State, const QByteArray &Proof);
    static bool LoadCurrentUser(TGlobal &State);
    static bool LoadRegion(TGlobal &State);
};
