/*
 * Runs the software product list window. The constructor adds the toolbar buttons, the grid
 * columns and the grid callbacks, then fills the list through SoftWare into vdsRJXX and loads
 * FCodes for imports. Add and Modify show TRJXXAddForm, copy its fields into SoftWare and call
 * Insert or Update, while Delete first checks each ticked product against refund use. Every change
 * ends in ReloadAndTell, which reloads the unfiltered list and reports the outcome. Find only
 * reloads with the query form's filter, and Print keeps the counts of the confirmation table's
 * plan.
 */
#include "USoftWareXXForm.h"

#include "UFormPrinting.h"
#include "UGridColumns.h"
#include "UProductImport.h"
#include "URJXXAddForm.h"
#include "URJXXConfirmForm.h"
#include "URJXXQueryForm.h"
#include "USoftWare.h"
#include "UdsDialogs.h"
#include "dsGrid.h"
#include "dsGridExcelHost.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The list's columns after the check column: the shown ones (also the import
// layout), those the column options can show, and hidden working ones.
void AddProductColumns(TdsGrid &Grid)
{
    // Short names for the column kinds used in the list below.
    constexpr auto Optional = TGridColumnDef::Optional;
    constexpr auto Hidden = TGridColumnDef::Hidden;
    // Column order matters, since the shown columns also set the import layout. RJFL holds the
    // category code behind the RJFL_NAME text, and FillDialog reads it from this hidden column.
    AddGridColumns(Grid,
                   {{u"SQRJMC"_s, u"申请软件名称"_s, 200},
                    {u"RJMCJC"_s, u"软件简称"_s, 120},
                    {u"ZSBH"_s, u"证书编号"_s, 90, Optional},
                    {u"QFRQ"_s, u"登记日期"_s, 90, Optional},
                    {u"RJFL_NAME"_s, u"软件分类"_s, 90},
                    {u"JDDW"_s, u"鉴定单位"_s, 150, Hidden},
                    {u"JDRQ"_s, u"鉴定日期"_s, 75, Hidden, dyDate},
                    {u"JZJTJZRQ"_s, u"即征即退截止日期"_s, 108, Hidden, dyDate},
                    {u"ID"_s, u"申请代码"_s, 90, Optional},
                    {u"RJFL"_s, u"RJFL"_s, 90, Hidden},
                    {u"JCZMZH"_s, u"检测证明字号"_s, 80},
                    {u"JCJGMC"_s, u"检测机构名称"_s, 240},
                    {u"CPZSZH"_s, u"《软件产品登记证书》字号"_s, 80},
                    {u"CPZSBM"_s, u"证件发放部门"_s, 100},
                    {u"ZZQZSZH"_s, u"《计算机软件著作权登记证书》字号"_s, 105},
                    {u"ZZQZSBM"_s, u"证件发放部门"_s, 100},
                    {u"JCZHJG"_s, u"JCZHJG"_s, 90, Hidden},
                    {u"CPZSZHBM"_s, u"CPZSZHBM"_s, 90, Hidden},
                    {u"ZZQZHBM"_s, u"ZZQZHBM"_s, 90, Hidden},
                    {u"ID"_s, u"ID"_s, 90, Hidden}});
}

} // namespace

// Export and Import get actExport and actImport through AddToolButton, so only the other five
// buttons are connected below.
TSoftWareXXForm::TSoftWareXXForm(QWidget *Parent)
    : TManagerForm(Parent),
      btnFind(AddToolButton(u"btnFind"_s, u"　查询　"_s, u"Find"_s)),
      btnADD(AddToolButton(u"btnADD"_s, u"　添加　"_s, u"Add"_s)),
      btnMod(AddToolButton(u"btnMod"_s, u"修改"_s, u"Modify"_s)),
      btnDel(AddToolButton(u"btnDel"_s, u"删除"_s, u"Delete"_s)),
      btnPrint(AddToolButton(u"btnPrint"_s, u"打印"_s, u"Print"_s)),
      btnExport(AddToolButton(u"btnExport"_s, u"导出"_s, u"Export"_s, actExport)),
      ToolButton1(AddToolButton(u"ToolButton1"_s, u"导入"_s, u"Import"_s, actImport)),
      SoftWare(std::make_unique<TSoftWare>())
{
    setWindowTitle(u"软件产品信息"_s);
    connect(btnFind, &QToolButton::clicked, this, &TSoftWareXXForm::btnFindClick);
    connect(btnADD, &QToolButton::clicked, this, &TSoftWareXXForm::btnADDClick);
    connect(btnMod, &QToolButton::clicked, this, &TSoftWareXXForm::btnModClick);
    connect(btnDel, &QToolButton::clicked, this, &TSoftWareXXForm::btnDelClick);
    connect(btnPrint, &QToolButton::clicked, this, &TSoftWareXXForm::btnPrintClick);

    // The columns go in before the first LoadList, which fills the grid by them.
    AddProductColumns(*dgdMain);
    dgdMain->SetCheckColumnVisible(true);
    dgdMain->ReportOptions.Title = u"软件产品信息"_s;
    dgdMain->SetHeadingHeight(30);
    dgdMain->SetDefaultRowHeight(30);
    // Grid events are routed to the form's handlers; a double-click on any cell acts as Modify.
    dgdMain->OnDblClickCell = [this](int DataCol, int DataRow) { dgdMainDblClickCell(DataCol, DataRow); };
    dgdMain->OnDataRowFilled = [this](int ADataRow) { dgdMainDataRowFilled(ADataRow); };
    dgdMain->OnDataRowImported = [this](int ADataRow, QString &AErrorInfo) {
        dgdMainDataRowImported(ADataRow, AErrorInfo);
    };

    // With the default arguments there is no filter and no product ID to find, so the first
    // display row becomes current.
    LoadList();
    // The codes are read once here, so imports check rows against the categories and institutions
    // as they were when the form opened.
    FCodes = TProductCodes::Load(*SoftWare);
}

TSoftWareXXForm::~TSoftWareXXForm() = default;

void TSoftWareXXForm::LoadList(const TSoftWareFilter &Filter, qint64 ID, int Position)
{
    // TSoftWare fills vdsRJXX, which the grid then shows; the ID is looked up as text in the ID
    // column.
    SoftWare->LoadList(vdsRJXX, Filter);
    dgdMain->FillData(vdsRJXX);
    dgdMain->LocateRowOrGoTo(u"ID"_s, QString::number(ID), Position);
}

qint64 TSoftWareXXForm::CurrentID() const
{
    // A CurrentDataRow of 0 means there is no current row; an ID text that is not a number also
    // gives 0 from toLongLong.
    return dgdMain->CurrentDataRow() > 0 ? dgdMain->GetCurrentCellText(u"ID"_s).toLongLong() : 0;
}

void TSoftWareXXForm::FillDialog(TRJXXAddForm &Dialog) const
{
    const auto Cell = [this](const QString &Field) { return dgdMain->GetCurrentCellText(Field); };
    // The values go in the order Load's argument takes them; the category is passed as the RJFL
    // code, not the RJFL_NAME text shown.
    Dialog.Load({Cell(u"SQRJMC"_s), Cell(u"RJMCJC"_s), Cell(u"RJFL"_s), Cell(u"JCZMZH"_s), Cell(u"JCJGMC"_s),
                 Cell(u"CPZSZH"_s), Cell(u"CPZSBM"_s), Cell(u"ZZQZSZH"_s), Cell(u"ZZQZSBM"_s)});
}

void TSoftWareXXForm::CollectFromDialog(const TRJXXAddForm &Dialog)
{
    TProductFields Fields = Dialog.Input();
    // Only the full and short names are trimmed; the other fields go through as typed.
    Fields.SQRJMC = Fields.SQRJMC.trimmed();
    Fields.RJMCJC = Fields.RJMCJC.trimmed();
    // Assigns just the TProductFields part of SoftWare, which holds the fields Insert and Update
    // then use.
    static_cast<TProductFields &>(*SoftWare) = Fields;
}

bool TSoftWareXXForm::EditInDialog(TRJXXAddForm &Dialog)
{
    // On Cancel nothing in SoftWare changes and the caller does no database work.
    if (Dialog.ShowModal() != QDialog::Accepted)
        return false;
    CollectFromDialog(Dialog);
    return true;
}

void TSoftWareXXForm::ReloadAndTell(bool Done, qint64 ShowID, const QString &Reason, const QString &Succeeded,
                                    TdsMessageKind SucceededKind, const QString &Failed, TdsMessageKind FailedKind)
{
    // The reload passes an empty filter, so a filter chosen with Find is dropped after every
    // change. The current display row is read before the reload, so the fallback is the row in the
    // same place.
    LoadList({}, ShowID, dgdMain->CurrentDisplayRow());
    dgdMain->setFocus();
    if (Done)
        TdsDialogs::ShowMessage(Succeeded, SucceededKind);
    else
        ShowFailure(Failed, Reason, FailedKind);
}

void TSoftWareXXForm::btnADDClick()
{
    Guarded([this] {
        TRJXXAddForm Dialog(this);
        QString Reason;
        QString NewID;
        if (!EditInDialog(Dialog))
            return;
        // Insert returns the new product's ID in NewID; on failure the row that was current stays
        // current.
        const bool Done = SoftWare->Insert(Reason, NewID);
        ReloadAndTell(Done, Done ? NewID.toLongLong() : CurrentID(), Reason, u"添加数据成功！"_s, mkInformation,
                      u"添加数据失败！"_s, mkError);
    });
}

void TSoftWareXXForm::btnModClick()
{
    // With no current row there is nothing to edit; this also keeps a double-click on an empty
    // list from opening the dialog.
    if (dgdMain->Rows() == 0 || dgdMain->CurrentDataRow() == 0)
        return;
    Guarded([this] {
        TRJXXAddForm Dialog(this);
        Dialog.setWindowTitle(u"软件信息--修改"_s);
        // The ID is kept as text in the dialog and converted again, both for Update and for
        // finding the row after the reload.
        Dialog.ProductID = dgdMain->GetCurrentCellText(u"ID"_s);
        FillDialog(Dialog);
        QString Reason;
        if (EditInDialog(Dialog))
            ReloadAndTell(SoftWare->Update(Dialog.ProductID.toLongLong(), Reason), Dialog.ProductID.toLongLong(),
                          Reason, u"更新数据成功！"_s, mkInformation, u"更新数据失败！"_s, mkError);
    });
}

void TSoftWareXXForm::btnDelClick()
{
    // The ticked rows come as numbers in text, converted with toInt to read their cells.
    const QStringList Rows = dgdMain->GetCheckedRows();
    if (Rows.isEmpty()) {
        TdsDialogs::ShowMessage(u"请复选要删除的行！"_s, mkWarning);
        return;
    }
    if (TdsDialogs::Confirm(u"您确认要删除当前复选的记录吗？"_s, mkWarning) != IDYES)
        return;
    // Every ticked product is checked before anything is deleted. The return below leaves the
    // lambda, so one product used by a refund application stops the whole deletion.
    Guarded([&] {
        QList<qint64> IDs;
        for (const QString &Row : Rows) {
            const qint64 ID = dgdMain->GetCellText(Row.toInt(), u"ID"_s).toLongLong();
            if (SoftWare->IsUsedByRefund(ID)) {
                TdsDialogs::ShowMessage(
                    u"软件产品“%1”已添加为退税产品，不允许删除！"_s.arg(dgdMain->GetCellText(Row.toInt(), u"SQRJMC"_s)),
                    mkWarning);
                return;
            }
            IDs << ID;
        }
        QString Reason;
        // The current row stays current when it was not deleted, else the one that took its place.
        ReloadAndTell(SoftWare->DeleteByIDs(IDs, Reason), CurrentID(), Reason, u"删除数据成功！"_s, mkWarning,
                      u"删除数据失败！"_s, mkWarning);
    });
}

void TSoftWareXXForm::btnFindClick()
{
    Guarded([this] {
        TRJXXQueryForm Dialog(this);
        // Cancelling the query leaves the list and its filter as they were.
        if (Dialog.ShowModal() == QDialog::Accepted)
            LoadList(Dialog.Filter());
    });
}

void TSoftWareXXForm::dgdMainDblClickCell(int, int)
{
    btnModClick();
}

void TSoftWareXXForm::dgdMainDataRowFilled(int ADataRow)
{
    FillCombinedTexts(*dgdMain, ADataRow);
}

void TSoftWareXXForm::dgdMainDataRowImported(int ADataRow, QString &AErrorInfo)
{
    // Each imported row is checked against FCodes and written through SoftWare; the text returned
    // becomes the row's error info.
    AErrorInfo = ImportProductRow(*dgdMain, ADataRow, FCodes, *SoftWare);
}

void TSoftWareXXForm::ImportRows()
{
    TdsGridBusyHost Host(this);
    ImportProducts(*dgdMain, Host);
}

void TSoftWareXXForm::btnPrintClick()
{
    // The confirmation form is shown through a callback that reports whether it was accepted. The
    // plan's three counts are then kept in the form's fields.
    const TConfirmPlan Plan = PrintConfirmationTable(
        *dgdMain, [] { return ShowModalForm<TRJXXConfirmForm>() == QDialog::Accepted; }, this);
    PrintCount = Plan.PrintCount;
    PageCount = Plan.PageCount;
    LastPageCount = Plan.LastPageCount;
}
