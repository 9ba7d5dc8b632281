#pragma once

#include "UBusiness.h"
#include "UdsDialogs.h"
#include "UdsIOUtils.h"

#include <QDateTime>
#include <QString>

#include <functional>

// Backs up the current taxpayer's database file to a file the user chooses and
// restores it from one. A file is only ever replaced whole: it is written
// beside its place, synced, checked against its source and renamed over it,
// so a failure leaves the old one. A restore judges the bytes of that copy,
// never the chosen file in place (which a journal beside it could change),
// and keeps the old live file until the program has worked on the new one.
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
    // FileName is the private copy that is to become the live file. It opens
    // with the database password, is intact, has every table and column of a
    // database that this program builds and the current taxpayer's number in
    // QYXX. False with the refusal's box text and kind.
    bool CheckBackupFile(const QString &FileName, QString &Refusal, TdsMessageKind &Kind);
    // The program works on the restored live file: the taxpayer database opens
    // as at a start and reads the current taxpayer's number.
    static bool UsesRestoredFile(QString &ErrorText);
};
