#pragma once

#include "UBusiness.h"
#include "UdsDialogs.h"
#include "UdsIOUtils.h"

#include <QDateTime>
#include <QString>

#include <functional>

// How a long copy is shown to the user: the menu command installs the busy
// window with its gauge here.
class TBusyProgress
{
public:
    virtual ~TBusyProgress() = default;
    virtual void ShowProgress(const QString &Text) = 0;
    // Percent runs from 0 to 100; the window repaints.
    virtual void SetProgress(int Percent) = 0;
    virtual void HideBusy() = 0;
};

class TBusyShown;
class TdsAdoDBKit;

// Backs up the current taxpayer's database file to a file the user chooses and
// restores it from one. A file is only ever replaced whole: it is written
// beside its place, synced, checked against its source and renamed over it,
// so a failure leaves the old one. A restore judges the bytes of that copy,
// never the chosen file in place (which a journal beside it could change),
// takes from it only the rows of the program's tables into a database built
// afresh from the program's own scripts, so that no trigger, constraint or
// column order of a backup ever reaches the live file, and keeps the old live
// file until the program has worked on the new one.
class TSystemBiz : public TBusiness
{
public:
    // Tests make a step of the copy fail here; a real failure of the step is reported alike.
    std::function<bool(TdsCopyStep Step)> StepFails;
    // Brings the private copy of an older backup up to this version, as an
    // open would; tests stand a later version's upgrade in here.
    std::function<bool(TdsAdoDBKit &Kit, QString &ErrorText)> UpgradeCopy = UpgradeAsOpened;
    // Shows a copy that takes more than a moment; none: nothing is shown.
    TBusyProgress *Busy = nullptr;
    // How long the work runs before the busy window shows: a short copy never flashes it.
    qint64 ShowBusyAfterMs = 300;

    void Backup();
    // True when the database was replaced: the program is then to log in anew.
    bool Restore();

    // The database file's name without folder and extension, "_", 14 digits of At and ".bak".
    static QString ProposedBackupName(const QString &DBFile, const QDateTime &At);

private:
    // FileName is the private copy of the backup. It opens with the database
    // password, is intact, states a version that this program reads and holds
    // exactly one QYXX row, of the current taxpayer; brought up to this
    // version, it has every table and column of a database that this program
    // builds. False with the refusal's box text and kind, or with ErrorText
    // when the upgrade failed for another cause than the file's schema.
    bool CheckBackupFile(const QString &FileName, TBusyShown &Shown, QString &Refusal, TdsMessageKind &Kind,
                         QString &ErrorText);
    // An older backup lacks what later versions added: the copy is upgraded,
    // as an open would, before it must hold what this version reads.
    bool BringUpToThisVersion(const QString &FileName, TBusyShown &Shown, QString &Refusal, TdsMessageKind &Kind,
                              QString &ErrorText);
    static bool UpgradeAsOpened(TdsAdoDBKit &Kit, QString &ErrorText);
    // Fills PartFile, an empty file, with a taxpayer database built from the
    // program's scripts and the rows of the checked copy. False with
    // ErrorText, or with Refusal when the program's schema refuses the
    // backup's rows.
    static bool RebuildFrom(const QString &CopyFile, const QString &PartFile, TBusyShown &Shown, QString &Refusal,
                            QString &ErrorText);
    // The program works on the restored live file: the taxpayer database opens
    // as at a start and reads the current taxpayer's number.
    static bool UsesRestoredFile(QString &ErrorText);
};
