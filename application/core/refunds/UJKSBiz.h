#pragma once

#include "UBusiness.h"

#include <QString>

#include <optional>

// The tax payment vouchers of the applications (JKSXX) and their edit buffer
// (JKSXX_Temp), whose rows carry the application's ID, 0 for a new one.
class TJKSBiz : public TBusiness
{
public:
    qint64 JZJTSQXX_DM = 0;
    int SZDM = 0;
    QString YSKM;
    QString SPHM;
    // The dialog never sets it: the buffer update writes "", the insert nothing.
    QString SKSSQ;
    double SE = 0;

    // Over JKSXX and JKSXX_Temp together; nothing when a query failed.
    std::optional<qint64> NewVoucherID();
    // False when nothing was inserted (the kit has shown its box).
    bool InsertBufferedVoucher();
    bool UpdateBufferedVoucher(qint64 ID);
    bool DeleteBufferedVoucher(qint64 ID);
    // The ID of the first buffered voucher with that ticket number.
    bool FindBufferedTicket(const QString &TicketNo, qint64 &ID);
    // The vouchers of the application, with each kind's name as SZMC.
    bool ListVouchers(ResultTable &DataSet, qint64 ApplicationID);
    // The buffered vouchers, with each kind's name as SZMC.
    bool ListBufferedVouchers(ResultTable &DataSet);
    void ListTaxKindNames(ResultTable &DataSet);
    // 0 for a name that is no tax kind.
    int GetTaxKindCode(const QString &Name);
    // Rows deleted, or -1 (the kit has shown its box).
    int DeleteVouchers(qint64 ApplicationID);
    // The application's vouchers replaced by the whole buffer, stamped with
    // its ID; True when a row moved. Raises EdsError, with nothing applied, when it fails.
    bool CommitVoucherBuffer(qint64 ApplicationID);
    // The buffer emptied and, for an application that exists (ID not 0),
    // filled with its vouchers; False when that failed.
    bool LoadVoucherBuffer(qint64 ApplicationID);
};
