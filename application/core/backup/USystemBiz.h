#pragma once

#include "UBusiness.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QSaveFile;

// Backs up the current taxpayer's database file to a file the user chooses and
// restores it from one. A file is only ever replaced whole: it is written
// beside its place, synced and renamed over it, so a failure leaves the old one.
class TSystemBiz : public TBusiness
{
public:
    // The points at which replacing a file can fail.
    enum TFileStep { fsCopy, fsReplace };
    // Tests make a step fail here; a real failure of the step is reported alike.
    std::function<bool(TFileStep Step)> StepFails;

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
    // Source into Target's temporary file, synced by the commit that renames it.
    bool CopyInto(const QString &Source, QSaveFile &Target, QString &ErrorText);
    bool Replace(QSaveFile &Target, QString &ErrorText);
    bool Fails(TFileStep Step) const { return StepFails && StepFails(Step); }
};
