#pragma once

#include "UBusiness.h"
#include "UdsIOUtils.h"

#include <QDateTime>
#include <QString>

#include <functional>

// Backs up the current taxpayer's database file to a file the user chooses and
// restores it from one. A file is only ever replaced whole: it is written
// beside its place, synced, checked against its source and renamed over it,
// so a failure leaves the old one.
class TSystemBiz : public TBusiness
{
public:
    // Tests make a step of the copy fail here; a real failure of the step is reported alike.
    std::function<bool(TdsCopyStep Step)> StepFails;

    void Backup();
    // True when the database was replaced: the program is then to log in anew.
    bool Restore();

    // The database file's name without folder and extension, "_", 14 digits of At and ".bak".
    static QString ProposedBackupName(const QString &DBFile, const QDateTime &At);

private:
    // Through a read-only connection of its own: opens with the database
    // password, is intact, has DBVerInfo and the current taxpayer's number in
    // QYXX. A refusal shows its box.
    bool CheckBackupFile(const QString &FileName);
    // Source over Target, whole or not at all; CheckCopy looks at the copy before it is renamed.
    bool CopyWhole(const QString &Source, const QString &Target, QString &ErrorText,
                   std::function<bool(const QString &CopyFile, QString &ErrorText)> CheckCopy = {});
    // The restored copy opens with the database password and is intact.
    static bool IsIntactDatabase(const QString &FileName, QString &ErrorText);
};
