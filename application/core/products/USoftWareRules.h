#pragma once

#include "URuleFailure.h"
#include "USoftWare.h"

#include <QString>
#include <QStringList>

#include <optional>

class ResultTable;
class TdsGridCore;

// The bytes of code-page-936 text that the product fields hold.
constexpr int SQRJMCMaxBytes = 200;
constexpr int RJMCJCMaxBytes = 100;
constexpr int CertificateMaxBytes = 50; // JCZMZH, CPZSZH and ZZQZSZH
constexpr int JCJGMCMaxBytes = 100;

// The departments offered beside the two certificate numbers, the empty one first.
const QStringList &ProductDepartments();
const QStringList &CopyrightDepartments();
// The department a number selects when the user edits it: the first real one, or
// the empty one when the number is emptied.
int DepartmentForNumber(const QString &Number);

// The product fields that a product rule can name.
enum class TProductField { SQRJMC, RJMCJC, RJFL, JCZMZH, CPZSZH };
using TProductFailure = TRuleFailure<TProductField>;

// The dialog's checks in their order. ProductID is the changed product's ID,
// empty when adding. The name lookup raises EdsError when it fails.
std::optional<TProductFailure> ValidateProduct(const TProductFields &Input, const QString &ProductID,
                                               TSoftWare &SoftWare);

// The categories and test institutions that an imported row must name.
struct TProductCodes
{
    QStringList CategoryNames;
    QStringList CategoryCodes;
    QStringList Institutions;

    // From TSoftWare's LoadCategories and LoadTestInstitutions.
    static TProductCodes Load(TSoftWare &SoftWare);
};

// Product cells of the list: the number and its department (or body) joined by four blanks.
QString CombinedText(const QString &Number, const QString &Department);
// Writes the row's JCZHJG, CPZSZHBM and ZZQZHBM from its own cells.
void FillCombinedTexts(TdsGridCore &Grid, int DataRow);

// Checks an imported grid row step by step and inserts the product; the
// first failing step's reason, or "" when the row went in. The row's cells
// are read once; a row that passes gets its RJFL, JCJGMC, combined texts and
// ID cells written back together. A failed name lookup raises EdsError.
QString ImportProductRow(TdsGridCore &Grid, int DataRow, const TProductCodes &Codes, TSoftWare &SoftWare);
