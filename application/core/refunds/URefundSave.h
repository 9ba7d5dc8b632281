#pragma once

#include <QtGlobal>

class TJKSBiz;
class TJZJTSQXXBiz;
class TTSCPBiz;

// What the list window saves as one act, each in one transaction: all of it
// applied, or nothing when any step fails (the failure has been shown).
class TRefundSave
{
public:
    TRefundSave() = delete;

    // The application from Application's fields, its amounts and both buffers
    // committed under its new ID.
    static bool Insert(TJZJTSQXXBiz &Application, TTSCPBiz &Products, TJKSBiz &Vouchers, qint64 &ID);
    static bool Update(TJZJTSQXXBiz &Application, TTSCPBiz &Products, TJKSBiz &Vouchers, qint64 ID);
    // Vouchers, application, amounts and products; False also when the
    // application was no longer there.
    static bool Delete(TJZJTSQXXBiz &Application, TTSCPBiz &Products, TJKSBiz &Vouchers, qint64 ID);
};
