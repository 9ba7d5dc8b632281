#pragma once

#include "UBusiness.h"

#include <QList>
#include <QString>

// The taxpayer record: the one row of QYXX in the taxpayer database.
class TTaxpayer : public TBusiness
{
public:
    QString NSRSBH;
    QString NSRMC;
    QString ZYCPLWMC;
    QString JBR;
    QString JYDZ;
    QString LXDH;
    QString KHYH;
    QString KHYHZH;
    // Input-tax apportioning: "1" by actual cost, "2" by sales revenue, "" unset.
    QString JXSE_FTBZ;

    bool Exists();
    // False, with no field changed, when the table is empty.
    bool Load();
    void SetData(const QString &NSRSBH, const QString &NSRMC, const QString &ZYCPLWMC, const QString &JBR,
                 const QString &JYDZ, const QString &LXDH, const QString &KHYH, const QString &KHYHZH);
    bool Save();
    bool Insert();
    bool Update();
    bool IsComplete() const;
    bool SaveApportionMark(int Value);
    // True when none of the listed software products lacks its certificate
    // data; False also when the check itself fails.
    bool AreProductsComplete(const QList<qint64> &IDList);

private:
    TdsParams RecordParams() const;
};

// The product and refund lists open only over a complete taxpayer record;
// otherwise a warning tells the user where to complete it.
bool CheckTaxpayerComplete(const TTaxpayer &Taxpayer);
