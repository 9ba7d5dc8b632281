#include "URefundSave.h"

#include "UJKSBiz.h"
#include "UJZJTSQXXBiz.h"
#include "URefundDB.h"
#include "UTSCPBiz.h"
#include "UdsDialogs.h"
#include "UdsErrors.h"

#include <functional>

namespace {

// Steps returns False after showing its failure; an exception's text is shown here.
bool InOneTransaction(const std::function<bool()> &Steps)
{
    try {
        TRefundTransaction Transaction;
        if (!Steps())
            return false;
        Transaction.Commit();
        return true;
    } catch (const EdsError &Error) {
        TdsDialogs::ShowMessage(Error.Message(), mkError);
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

bool TRefundSave::Insert(TJZJTSQXXBiz &Application, TTSCPBiz &Products, TJKSBiz &Vouchers, qint64 &ID)
{
    qint64 NewID = 0;
    const bool Saved = HasRefundKind(Application) && InOneTransaction([&] {
        return Application.InsertApplication(NewID) && Products.CommitProductBuffer(NewID)
            && Vouchers.CommitVoucherBuffer(NewID);
    });
    ID = Saved ? NewID : 0;
    return Saved;
}

bool TRefundSave::Update(TJZJTSQXXBiz &Application, TTSCPBiz &Products, TJKSBiz &Vouchers, qint64 ID)
{
    return HasRefundKind(Application) && InOneTransaction([&] {
        return Application.UpdateApplication(ID) && Products.CommitProductBuffer(ID) && Vouchers.CommitVoucherBuffer(ID);
    });
}

bool TRefundSave::Delete(TJZJTSQXXBiz &Application, TTSCPBiz &Products, TJKSBiz &Vouchers, qint64 ID)
{
    return InOneTransaction([&] {
        return Vouchers.DeleteVouchers(ID) >= 0 && Application.DeleteApplication(ID) > 0
            && Application.DeleteAmounts(ID) >= 0 && Products.DeleteProducts(ID) >= 0;
    });
}
