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

std::optional<TProductFailure> ValidateProduct(const TProductFields &Input, const QString &ProductID, TSoftWare &SoftWare)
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

QString ImportProductRow(TdsGridCore &Grid, int DataRow, const TProductCodes &Codes, TSoftWare &SoftWare)
{
    const auto Cell = [&](const QString &Field) { return Grid.GetCellText(DataRow, Field); };
    // A free text is taken as it stands in the sheet, within its column's bytes.
    const auto TakeText = [&](const QString &Field, QString &Target, const QString &Caption, int MaxBytes) {
        Target = Cell(Field);
        return Fits(Target, MaxBytes) ? QString() : TooLong(Caption, MaxBytes);
    };
    // A coded text must be one of Items, letter case aside; the item's own spelling is kept.
    const auto TakeItem = [&](const QString &Field, const QStringList &Items, qsizetype &Index) {
        Index = FindItem(Items, Cell(Field));
        return Index >= 0;
    };
    QString Error;

    if (!(Error = TakeText(u"SQRJMC"_s, SoftWare.SQRJMC, u"申请软件名称"_s, SQRJMCMaxBytes)).isEmpty())
        return Error;
    QString FoundID;
    if (SoftWare.ExistsByName(SoftWare.SQRJMC, FoundID))
        return u"相同名称的软件已经存在！"_s;
    if (!(Error = TakeText(u"RJMCJC"_s, SoftWare.RJMCJC, u"软件简称"_s, RJMCJCMaxBytes)).isEmpty())
        return Error;

    qsizetype Index = -1;
    if (!TakeItem(u"RJFL_NAME"_s, Codes.CategoryNames, Index))
        return u"无效的软件分类！"_s;
    SoftWare.RJFL = Codes.CategoryCodes[Index];
    Grid.SetCellText(DataRow, u"RJFL"_s, SoftWare.RJFL);
    if (!(Error = TakeText(u"JCZMZH"_s, SoftWare.JCZMZH, u"检测证明字号"_s, CertificateMaxBytes)).isEmpty())
        return Error;
    if (!TakeItem(u"JCJGMC"_s, Codes.Institutions, Index))
        return u"无效的检测机构名称！"_s;
    SoftWare.JCJGMC = Codes.Institutions[Index];
    Grid.SetCellText(DataRow, u"JCJGMC"_s, SoftWare.JCJGMC);

    if (!(Error = TakeText(u"CPZSZH"_s, SoftWare.CPZSZH, u"《软件产品登记证书》字号"_s, CertificateMaxBytes)).isEmpty())
        return Error;
    SoftWare.CPZSBM = Cell(u"CPZSBM"_s);
    if (!ProductDepartments().contains(SoftWare.CPZSBM))
        return u"无效的软件产品登记证书发放部门！"_s;
    if (!(Error = TakeText(u"ZZQZSZH"_s, SoftWare.ZZQZSZH, u"《计算机软件著作权登记证书》字号"_s, CertificateMaxBytes))
             .isEmpty())
        return Error;
    SoftWare.ZZQZSBM = Cell(u"ZZQZSBM"_s);
    if (!CopyrightDepartments().contains(SoftWare.ZZQZSBM))
        return u"无效的计算机软件著作权登记证书发放部门！"_s;
    if (SoftWare.CPZSZH.trimmed().isEmpty() && SoftWare.ZZQZSZH.trimmed().isEmpty())
        return BothNumbersEmpty;

    FillCombinedTexts(Grid, DataRow);
    QString NewID;
    SoftWare.Insert(Error, NewID);
    Grid.SetCellText(DataRow, u"ID"_s, NewID);
    return Error;
}
