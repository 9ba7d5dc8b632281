#pragma once

#include "UdsDBKit.h"
#include "UdsResultTable.h"

#include <QString>

// Base of the business objects: each builds its statements and runs them
// through one of the global state's database kits.
class TBusiness
{
public:
    TBusiness() = default;
    virtual ~TBusiness() = default;
    TBusiness(const TBusiness &) = delete;
    TBusiness &operator=(const TBusiness &) = delete;

    ResultTable DataTable;    // target of the object's own queries
    QString SQL;              // the statement built last
    TdsStatementList SQLList; // the statements of a batch
};
