#include "URefundSave.h"

#include "UJKSBiz.h"
#include "UJZJTSQXXBiz.h"
#include "URefundDB.h"
#include "UTSCPBiz.h"
#include "UdsErrors.h"
#include "UdsTransaction.h"

#include <functional>

namespace {

// Steps returns False to undo without a reason of its own; a raised error's text comes back in ErrorText.
bool SaveAsOne(const std::function<bool()> &Steps, QString &ErrorText)
{
    ErrorText.clear();
    try {
        TdsTransaction Transaction(TRefundDB::Kit());
        if (!Steps())
            return false;
        Transaction.Commit();
        return true;
    } catch (const EdsError &Error) {
        ErrorText = Error.Message();
        return false;
    }
}

// An unknown kind (its code lookup failed) would hide the application from
// every list while its period stays taken.
bool HasRefundKind(const TJZJTSQXXBiz &Application)
{
    return Application.TSZL_DM >= 0;
}

} // namespace

bool TRefundSave::Insert(TJZJTSQXXBiz &Application, TTSCPBiz &Products, TJKSBiz &Vouchers, qint64 &ID,
                         QString &ErrorText)
{
    ErrorText.clear();
    qint64 NewID = 0;
    const bool Saved = HasRefundKind(Application)
        && SaveAsOne(
                           [&] {
                               NewID = Application.InsertApplication();
                               return Products.CommitProductBuffer(NewID) && Vouchers.CommitVoucherBuffer(NewID);
                           },
                           ErrorText);
    ID = Saved ? NewID : 0;
    return Saved;
}

bool TRefundSave::Update(TJZJTSQXXBiz &Application, TTSCPBiz &Products, TJKSBiz &Vouchers, qint64 ID,
                         QString &ErrorText)
{
    ErrorText.clear();
    return HasRefundKind(Application)
        && SaveAsOne(
               [&] {
                   Application.UpdateApplication(ID);
                   return Products.CommitProductBuffer(ID) && Vouchers.CommitVoucherBuffer(ID);
               },
               ErrorText);
}

bool TRefundSave::Delete(TJZJTSQXXBiz &Application, TTSCPBiz &Products, TJKSBiz &Vouchers, qint64 ID,
                         QString &ErrorText)
{
    return SaveAsOne(
        [&] {
            return Vouchers.DeleteVouchers(ID) >= 0 && Application.DeleteApplication(ID) > 0
                && Application.DeleteAmounts(ID) >= 0 && Products.DeleteProducts(ID) >= 0;
        },
        ErrorText);
}
