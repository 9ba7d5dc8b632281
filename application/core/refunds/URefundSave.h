#pragma once

#include <QString>
#include <QtGlobal>

class TJKSBiz;
class TJZJTSQXXBiz;
class TTSCPBiz;

// What the list window saves as one act, each in one transaction: all of it
// applied, or nothing. On failure ErrorText holds the database's reason, and
// is empty when there is none to tell (or, on delete, a step has told it).
class TRefundSave
{
public:
    TRefundSave() = delete;

    // The application from Application's fields, its amounts and both buffers
    // committed under its new ID.
    static bool Insert(TJZJTSQXXBiz &Application, TTSCPBiz &Products, TJKSBiz &Vouchers, qint64 &ID,
                       QString &ErrorText);
    static bool Update(TJZJTSQXXBiz &Application, TTSCPBiz &Products, TJKSBiz &Vouchers, qint64 ID, QString &ErrorText);
    // Vouchers, application, amounts and products; False also when the
    // application was no longer there.
    static bool Delete(TJZJTSQXXBiz &Application, TTSCPBiz &Products, TJKSBiz &Vouchers, qint64 ID, QString &ErrorText);
};
