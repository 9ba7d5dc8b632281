#pragma once

#include "UBusiness.h"

#include <QList>
#include <QString>

// What a product list shows: every product, or those whose name begins with
// NamePrefix (taken literally) and those of one category.
struct TSoftWareFilter
{
    bool ByName = false;
    QString NamePrefix;
    bool ByCategory = false;
    QString CategoryCode;
};

// The written columns of a product, as the product dialog holds them.
struct TProductFields
{
    QString SQRJMC;
    QString RJMCJC;
    QString RJFL;
    QString JCZMZH;
    QString JCJGMC;
    QString CPZSZH;
    QString CPZSBM;
    QString ZZQZSZH;
    QString ZZQZSBM;
};

// The taxpayer's software products (RJXX) and the code tables the product
// windows offer. The windows fill the fields before Insert or Update.
class TSoftWare : public TBusiness, public TProductFields
{
public:
    // Products whose category is no DM_RJFL code are never listed.
    bool LoadList(ResultTable &DataSet, const TSoftWareFilter &Filter = {});
    // A product whose name equals Name without regard to the case of A to Z;
    // ID is the found product's. Raises EdsError when the lookup fails.
    bool ExistsByName(const QString &Name, QString &ID);
    // False also when no category came.
    bool LoadCategories(ResultTable &DataSet);
    bool LoadTestInstitutions(ResultTable &DataSet);
    // One above the largest ID, 1 for an empty table; raises EdsError when the query fails.
    qint64 NextID();
    // On failure ErrorText says why, NewID stays empty and nothing is inserted.
    bool Insert(QString &ErrorText, QString &NewID);
    // True only when exactly that product was changed; a failure's reason in ErrorText.
    bool Update(qint64 ID, QString &ErrorText);
    // True when at least one row went; an empty list runs no statement. A
    // failure's reason in ErrorText.
    bool DeleteByIDs(const QList<qint64> &IDs, QString &ErrorText);
    // Whether a saved refund application lists the product; raises EdsError when the query fails.
    bool IsUsedByRefund(qint64 ID);

private:
    TdsParams ProductParams() const;
};
