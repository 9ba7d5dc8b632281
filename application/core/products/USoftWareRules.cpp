#include "USoftWareRules.h"

#include "USoftWare.h"
#include "UdsEncoding.h"
#include "UdsResultTable.h"
#include "UdsStrUtils.h"
#include "dsGridCore.h"

using namespace Qt::StringLiterals;

namespace {

const QString BothNumbersEmpty = u"《软件产品登记证书》字号和《计算机软件著作权登记证书》字号不能同时为空！"_s;

QString TooLong(const QString &Caption, int MaxBytes)
{
    return u"%1不能超过%2个字节（一个汉字占两个字节）！"_s.arg(Caption).arg(MaxBytes);
}

bool Fits(const QString &Text, int MaxBytes)
{
    return TdsEncoding::GBKLength(Text) <= MaxBytes;
}

// The item that equals Text, letter case aside; -1 when none does.
qsizetype FindItem(const QStringList &Items, const QString &Text)
{
    for (qsizetype I = 0; I < Items.size(); ++I)
        if (Items[I].compare(Text, Qt::CaseInsensitive) == 0)
            return I;
    return -1;
}

} // namespace

const QStringList &ProductDepartments()
{
    static const QStringList Departments{QString(), u"Kestrow市经济和信息化委员会"_s, u"Kestrow市科学技术委员会"_s,
                                         u"其他"_s};
    return Departments;
}

const QStringList &CopyrightDepartments()
{
    static const QStringList Departments{QString(), u"中华人民共和国国家版权局"_s};
    return Departments;
}

int DepartmentForNumber(const QString &Number)
{
    return Number.isEmpty() ? 0 : 1;
}

std::optional<TProductFailure> ValidateProduct(const TProductFields &Input, const QString &ProductID,
                                               TSoftWare &SoftWare)
{
    const QString Name = Input.SQRJMC.trimmed();
    if (Name.isEmpty())
        return TProductFailure{u"申请软件名称不能为空！"_s, TProductField::SQRJMC};
    if (Input.RJMCJC.trimmed().isEmpty())
        return TProductFailure{u"软件简称不能为空！"_s, TProductField::RJMCJC};
    // A product without a category is never listed, yet its name stays taken.
    if (Input.RJFL.isEmpty())
        return TProductFailure{u"请选择软件分类！"_s, TProductField::RJFL};
    if (Input.JCZMZH.trimmed().isEmpty())
        return TProductFailure{u"检测证明字号不能为空！"_s, TProductField::JCZMZH};
    if (Input.CPZSZH.trimmed().isEmpty() && Input.ZZQZSZH.trimmed().isEmpty())
        return TProductFailure{BothNumbersEmpty, TProductField::CPZSZH};
    QString FoundID;
    if (SoftWare.ExistsByName(Name, FoundID) && (ProductID.isEmpty() || ProductID != FoundID))
        return TProductFailure{u"相同名称的软件已存在，不能重复添加！"_s};
    return std::nullopt;
}

TProductCodes TProductCodes::Load(TSoftWare &SoftWare)
{
    TProductCodes Codes;
    ResultTable Rows;
    if (SoftWare.LoadCategories(Rows)) {
        TdsStrUtils::FieldValuesToList(Rows, u"FName"_s, Codes.CategoryNames);
        TdsStrUtils::FieldValuesToList(Rows, u"FCode"_s, Codes.CategoryCodes);
    }
    if (SoftWare.LoadTestInstitutions(Rows))
        TdsStrUtils::FieldValuesToList(Rows, u"FName"_s, Codes.Institutions);
    return Codes;
}

QString CombinedText(const QString &Number, const QString &Department)
{
    // Built in a block of its own: a cell text may share a large block of the query's
    // texts, and growing a copy of it would take that block's whole capacity.
    QString Text;
    Text.reserve(Number.size() + 4 + Department.size());
    return Text.append(Number).append(u"    ").append(Department);
}

void FillCombinedTexts(TdsGridCore &Grid, int DataRow)
{
    const auto Cell = [&](const QString &Field) { return Grid.GetCellText(DataRow, Field); };
    Grid.SetCellText(DataRow, u"JCZHJG"_s, CombinedText(Cell(u"JCZMZH"_s), Cell(u"JCJGMC"_s)));
    Grid.SetCellText(DataRow, u"CPZSZHBM"_s, CombinedText(Cell(u"CPZSZH"_s), Cell(u"CPZSBM"_s)));
    Grid.SetCellText(DataRow, u"ZZQZHBM"_s, CombinedText(Cell(u"ZZQZSZH"_s), Cell(u"ZZQZSBM"_s)));
}

namespace {

// An imported row's cells as the sheet gave them, read from the grid once.
struct TImportedRow
{
    TProductFields Fields; // RJFL empty: the sheet names the category
    QString CategoryName;
};

TImportedRow ReadImportedRow(const TdsGridCore &Grid, int DataRow)
{
    const auto Cell = [&](const QString &Field) { return Grid.GetCellText(DataRow, Field); };
    return {{Cell(u"SQRJMC"_s), Cell(u"RJMCJC"_s), QString(), Cell(u"JCZMZH"_s), Cell(u"JCJGMC"_s), Cell(u"CPZSZH"_s),
             Cell(u"CPZSBM"_s), Cell(u"ZZQZSZH"_s), Cell(u"ZZQZSBM"_s)},
            Cell(u"RJFL_NAME"_s)};
}

// The row's checks in their order: the first failing step's reason, or ""
// with Product holding the category's code and the institution's own spelling.
QString CheckImportedRow(const TImportedRow &Row, const TProductCodes &Codes, TSoftWare &SoftWare,
                         TProductFields &Product)
{
    Product = Row.Fields;
    // A free text is taken as it stands in the sheet, within its column's bytes.
    const auto TooLongText = [](const QString &Text, const QString &Caption, int MaxBytes) {
        return Fits(Text, MaxBytes) ? QString() : TooLong(Caption, MaxBytes);
    };
    QString Error;

    if (!(Error = TooLongText(Product.SQRJMC, u"申请软件名称"_s, SQRJMCMaxBytes)).isEmpty())
        return Error;
    QString FoundID;
    if (SoftWare.ExistsByName(Product.SQRJMC, FoundID))
        return u"相同名称的软件已经存在！"_s;
    if (!(Error = TooLongText(Product.RJMCJC, u"软件简称"_s, RJMCJCMaxBytes)).isEmpty())
        return Error;
    // A coded text must be one of the items, letter case aside; the item's own spelling is kept.
    const qsizetype Category = FindItem(Codes.CategoryNames, Row.CategoryName);
    if (Category < 0)
        return u"无效的软件分类！"_s;
    Product.RJFL = Codes.CategoryCodes[Category];
    if (!(Error = TooLongText(Product.JCZMZH, u"检测证明字号"_s, CertificateMaxBytes)).isEmpty())
        return Error;
    const qsizetype Institution = FindItem(Codes.Institutions, Product.JCJGMC);
    if (Institution < 0)
        return u"无效的检测机构名称！"_s;
    Product.JCJGMC = Codes.Institutions[Institution];
    if (!(Error = TooLongText(Product.CPZSZH, u"《软件产品登记证书》字号"_s, CertificateMaxBytes)).isEmpty())
        return Error;
    if (!ProductDepartments().contains(Product.CPZSBM))
        return u"无效的软件产品登记证书发放部门！"_s;
    if (!(Error = TooLongText(Product.ZZQZSZH, u"《计算机软件著作权登记证书》字号"_s, CertificateMaxBytes)).isEmpty())
        return Error;
    if (!CopyrightDepartments().contains(Product.ZZQZSBM))
        return u"无效的计算机软件著作权登记证书发放部门！"_s;
    if (Product.CPZSZH.trimmed().isEmpty() && Product.ZZQZSZH.trimmed().isEmpty())
        return BothNumbersEmpty;
    return QString();
}

// What the check decided, into the row's cells at once.
void WriteImportedRow(TdsGridCore &Grid, int DataRow, const TProductFields &Product, const QString &ID)
{
    const auto Set = [&](const QString &Field, const QString &Text) { Grid.SetCellText(DataRow, Field, Text); };
    Set(u"RJFL"_s, Product.RJFL);
    Set(u"JCJGMC"_s, Product.JCJGMC);
    Set(u"JCZHJG"_s, CombinedText(Product.JCZMZH, Product.JCJGMC));
    Set(u"CPZSZHBM"_s, CombinedText(Product.CPZSZH, Product.CPZSBM));
    Set(u"ZZQZHBM"_s, CombinedText(Product.ZZQZSZH, Product.ZZQZSBM));
    Set(u"ID"_s, ID);
}

} // namespace

QString ImportProductRow(TdsGridCore &Grid, int DataRow, const TProductCodes &Codes, TSoftWare &SoftWare)
{
    TProductFields Product;
    QString Error = CheckImportedRow(ReadImportedRow(Grid, DataRow), Codes, SoftWare, Product);
    if (!Error.isEmpty())
        return Error;
    static_cast<TProductFields &>(SoftWare) = Product;
    QString NewID;
    SoftWare.Insert(Error, NewID);
    WriteImportedRow(Grid, DataRow, Product, NewID);
    return Error;
}
