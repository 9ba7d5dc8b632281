#pragma once

#include "UBusiness.h"

#include <QList>

#include <optional>

// The software products of the applications (TSCP) and their edit buffer
// (TSCP_Temp), whose rows carry the application's ID, 0 for a new one.
class TTSCPBiz : public TBusiness
{
public:
    qint64 RDID = 0;
    int TYPE = 1;
    qint64 SQCODE = 0;

    // Over TSCP and TSCP_Temp together; nothing when a query failed.
    std::optional<qint64> NewProductID();
    bool InsertBufferedProduct();
    // Whether the buffer holds this product of this type for this application.
    bool IsProductBuffered();
    bool HasBufferedProducts(qint64 ApplicationID);
    // The position (from 1) of the first software product of RDIDs that the
    // buffer already holds for SQCODE and TYPE; 0 for none.
    int FirstBuffered(const QList<qint64> &RDIDs);
    // Every software product of RDIDs into the buffer for SQCODE and TYPE, in
    // one transaction: all of them, or none when one fails.
    bool InsertBufferedProducts(const QList<qint64> &RDIDs);
    bool DeleteBufferedProduct(qint64 ID);
    // False when it failed (the kit has shown its box).
    bool ClearProductBuffer();
    // Rows deleted, or -1 (the kit has shown its box).
    int DeleteProducts(qint64 ApplicationID);
    // The application's products joined with their software products: the
    // product row's ID as TSID, the software's as RJID, the category's name
    // as RJFL_NAME and the three certificate pairs JCZHJG, CPZSZHBM, ZZQZHBM.
    bool ListProducts(ResultTable &DataSet, qint64 ApplicationID, bool FromBuffer);
    // The application's products replaced by the whole buffer, stamped with
    // its ID; True when a row moved. Raises EdsError, with nothing applied, when it fails.
    bool CommitProductBuffer(qint64 ApplicationID);
    // The buffer emptied and, for an application that exists (ID not 0),
    // filled with its products; False when that failed.
    bool LoadProductBuffer(qint64 ApplicationID);
};
