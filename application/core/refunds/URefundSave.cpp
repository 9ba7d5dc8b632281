/*
 * Saves, updates and deletes a refund application together with its buffered products and
 * vouchers, each as one database transaction run by TdsTransaction::Run on the refund kit. Insert
 * and Update first refuse an application whose refund kind code is negative. They then write the
 * application row and commit both buffers under its ID. Delete removes vouchers, the application,
 * its amounts and products, in that order.
 */
#include "URefundSave.h"

#include "UJKSBiz.h"
#include "UJZJTSQXXBiz.h"
#include "URefundDB.h"
#include "UTSCPBiz.h"
#include "UdsTransaction.h"

namespace {

// An unknown kind (its code lookup failed) would hide the application from
// every list while its period stays taken.
bool HasRefundKind(const TJZJTSQXXBiz &Application)
{
    // Only a negative code stops the save, and it does so before any transaction starts; a code of
    // 0 passes.
    return Application.TSZL_DM >= 0;
}

} // namespace

bool TRefundSave::Insert(TJZJTSQXXBiz &Application, TTSCPBiz &Products, TJKSBiz &Vouchers, qint64 &ID,
                         QString &ErrorText)
{
    ErrorText.clear();
    qint64 NewID = 0;
    const bool Saved = HasRefundKind(Application)
        && TdsTransaction::Run(
                           TRefundDB::Kit(),
                           [&] {
                               // The new ID is taken inside the transaction so that both buffers
                               // are committed under it.
                               NewID = Application.InsertApplication();
                               return Products.CommitProductBuffer(NewID) && Vouchers.CommitVoucherBuffer(NewID);
                           },
                           ErrorText);
    // A failed insert reports ID 0, whatever InsertApplication returned before a later step failed
    // and the transaction was undone.
    ID = Saved ? NewID : 0;
    return Saved;
}

bool TRefundSave::Update(TJZJTSQXXBiz &Application, TTSCPBiz &Products, TJKSBiz &Vouchers, qint64 ID,
                         QString &ErrorText)
{
    ErrorText.clear();
    return HasRefundKind(Application)
        && TdsTransaction::Run(
               TRefundDB::Kit(),
               [&] {
                   Application.UpdateApplication(ID);
                   return Products.CommitProductBuffer(ID) && Vouchers.CommitVoucherBuffer(ID);
               },
               ErrorText);
}

bool TRefundSave::Delete(TJZJTSQXXBiz &Application, TTSCPBiz &Products, TJKSBiz &Vouchers, qint64 ID,
                         QString &ErrorText)
{
    return TdsTransaction::Run(
        TRefundDB::Kit(),
        [&] {
            // DeleteApplication must remove at least one row, so an application that is already
            // gone fails the whole delete. The other steps only need not to return -1, so zero
            // vouchers, amounts or products is fine. The && chain stops at the first failing step.
            return Vouchers.DeleteVouchers(ID) >= 0 && Application.DeleteApplication(ID) > 0
                && Application.DeleteAmounts(ID) >= 0 && Products.DeleteProducts(ID) >= 0;
        },
        ErrorText);
}
