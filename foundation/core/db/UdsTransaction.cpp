/*
 * Wraps one connection-level transaction in a scope object: the constructor begins it, Commit ends
 * it, and the destructor rolls back whenever Commit was not reached. Run places the caller's steps
 * in such a scope and turns any EdsError into false plus its text.
 */
#include "UdsTransaction.h"

#include "UdsAdoDBKit.h"
#include "UdsErrors.h"

namespace {

TdsConnection &Connected(TdsAdoDBKit &Kit)
{
    if (!Kit.Connection())
        throw EdsError(TdsAdoDBKit::NotConnectedText());
    return *Kit.Connection();
}

// The connection may already have ended the transaction itself; then nothing is left to undo.
void RollbackQuietly(TdsConnection &Connection) noexcept
{
    try {
        Connection.RollbackTrans();
    } catch (const EdsError &) {
    }
}

} // namespace

TdsTransaction::TdsTransaction(TdsAdoDBKit &Kit) : FConnection(&Connected(Kit))
{
    FConnection->BeginTrans();
}

TdsTransaction::~TdsTransaction()
{
    if (FOpen)
        RollbackQuietly(*FConnection);
}

void TdsTransaction::Commit()
{
    // Cleared before the commit, so after a failed commit, already rolled back here, the
    // destructor does not roll back a second time.
    FOpen = false;
    try {
        FConnection->CommitTrans();
    } catch (const EdsError &) {
        RollbackQuietly(*FConnection);
        throw;
    }
}

bool TdsTransaction::Run(TdsAdoDBKit &Kit, const std::function<bool()> &Steps, QString &ErrorText)
{
    ErrorText.clear();
    try {
        TdsTransaction Transaction(Kit);
        // Returning here skips Commit, so the destructor rolls the steps back.
        if (!Steps())
            return false;
        Transaction.Commit();
        return true;
    } catch (const EdsError &Error) {
        ErrorText = Error.Message();
        return false;
    }
}
