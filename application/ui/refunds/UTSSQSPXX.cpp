/*
 * Runs the refund application manager: the application list and, for the current application, its
 * amount rows, products and vouchers. The three business objects fill the result tables.
 * dgdTSSQSelectChanged reloads every detail grid when the current row changes. Add and modify open
 * TTSSPAddForm, copy its input into the application business object, and save through TRefundSave
 * with all three business objects. Add, modify and delete then reload the whole list and make the
 * saved or neighbouring application current. FShowing stops detail loads while the list is being
 * refilled.
 */
#include "UTSSQSPXX.h"

#include "UFormPrinting.h"
#include "UGlobal.h"
#include "UGridColumns.h"
#include "UJKSBiz.h"
#include "UJZJTSQXXBiz.h"
#include "UPrintSnapshots.h"
#include "URefundRules.h"
#include "URefundSave.h"
#include "UTSCPBiz.h"
#include "UTSSPAddForm.h"
#include "UTSSPQueryForm.h"
#include "UTaxpayer.h"
#include "UdsDialogs.h"
#include "dsGrid.h"
#include "dsPanel.h"
#include "dsToolBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The font first, as the columns are measured in it.
void SetUpGrid(TdsGrid *Grid, const QList<TGridColumnDef> &Columns)
{
    Grid->setFont(QFont(u"宋体"_s, 9));
    Grid->SetCheckColumnVisible(false);
    AddGridColumns(*Grid, Columns);
}

QToolButton *Narrow(QToolButton *Button)
{
    // A fixed width of 55 gives every tool button the same width whatever its caption.
    Button->setFixedWidth(55);
    return Button;
}

} // namespace

TTSSQSPManageForm::TTSSQSPManageForm(QWidget *Parent)
    : TManagerForm(Parent),
      ApplicationBiz(std::make_unique<TJZJTSQXXBiz>()),
      VoucherBiz(std::make_unique<TJKSBiz>()),
      ProductBiz(std::make_unique<TTSCPBiz>())
{
    setObjectName(u"TSSQSPManageForm"_s);
    setWindowTitle(u"增值税即征即退审批管理"_s);
    resize(842, 572);
    btnFind = Narrow(AddToolButton(u"btnFind"_s, u"查询"_s, u"Find"_s));
    tbrMain->addSeparator();
    tbtnAdd = Narrow(AddToolButton(u"tbtnAdd"_s, u"　添加　"_s, u"Add"_s));
    tbtnModify = Narrow(AddToolButton(u"tbtnModify"_s, u"  修改  "_s, u"Modify"_s));
    tbtnDelete = Narrow(AddToolButton(u"tbtnDelete"_s, u"删除"_s, u"Delete"_s));
    tbrMain->addSeparator();
    btnPrint = Narrow(AddToolButton(u"btnPrint"_s, u"打印"_s, u"Print"_s));
    connect(btnFind->defaultAction(), &QAction::triggered, this, &TTSSQSPManageForm::btnFindClick);
    connect(btnPrint->defaultAction(), &QAction::triggered, this, &TTSSQSPManageForm::btnPrintClick);
    connect(tbtnAdd->defaultAction(), &QAction::triggered, this, &TTSSQSPManageForm::tbtnAddClick);
    connect(tbtnModify->defaultAction(), &QAction::triggered, this, &TTSSQSPManageForm::tbtnModifyClick);
    connect(tbtnDelete->defaultAction(), &QAction::triggered, this, &TTSSQSPManageForm::tbtnDeleteClick);
    // CreateGrids must run first: it creates dgdTSSQ, which SetListGrid needs, and every grid must
    // exist before ShowAllApplications fills them.
    CreateGrids();
    SetListGrid(dgdTSSQ);

    ShowAllApplications();
}

TTSSQSPManageForm::~TTSSQSPManageForm() = default;

void TTSSQSPManageForm::CreateGrids()
{
    constexpr auto Amount = TGridColumnDef::Amount;
    constexpr auto Optional = TGridColumnDef::Optional;
    dgdTSSQ = Named(new TdsGrid, u"dgdTSSQ"_s);
    SetUpGrid(dgdTSSQ,
              {{u"TSZL"_s, u"退税种类"_s, 150},
               {u"SKSSQ"_s, u"税款所属时间"_s, 80},
               {u"ID"_s, u"代码"_s, 90, Optional},
               {u"TSYY"_s, u"TSYY"_s, 90, Optional}});
    // dgdMain belongs to the base form and is not created here; only its columns are set, and it
    // is moved into the upper row further down.
    SetUpGrid(dgdMain,
              {{u"XMMC"_s, u"种类"_s, 150},
               {u"XSE"_s, u"销售额"_s, 128, Amount},
               {u"XSSE"_s, u"销项税额"_s, 105, Amount},
               {u"JXSE"_s, u"进项税额"_s, 105, Amount},
               {u"JXSEZC"_s, u"进项税额转出"_s, 105, Amount},
               {u"YNZZS"_s, u"应纳税额"_s, 105, Amount},
               {u"HAVEZZS"_s, u"已缴纳增值税"_s, 105, Amount},
               {u"TSQTHZSS"_s, u"申请退还的增值税"_s, 105, Amount}});
    dgdTsCP = Named(new TdsGrid, u"dgdTsCP"_s);
    SetUpGrid(dgdTsCP, {{u"SQRJMC"_s, u"产品名称"_s, 236}, {u"RJID"_s, u"RJID"_s, 90, Optional}});
    dgdTsCP->SetDefaultRowHeight(30);
    dgdJKS = Named(new TdsGrid, u"dgdJKS"_s);
    SetUpGrid(dgdJKS,
              {{u"SZMC"_s, u"税种"_s, 120},
               {u"YSKM"_s, u"预算科目"_s, 120},
               {u"SPHM"_s, u"税票号码"_s, 120},
               {u"SE"_s, u"税额"_s, 120, Amount}});

    dgdTSSQ->setFixedWidth(300);
    auto *Upper = new QWidget;
    auto *UpperLayout = new QHBoxLayout(Upper);
    UpperLayout->setContentsMargins(0, 0, 0, 0);
    UpperLayout->addWidget(dgdTSSQ);

    Label1 = Named(new QLabel(u"申请退还增值税税款的软件产品："_s), u"Label1"_s);
    lblTitle = Named(new QLabel(u"本月即征即退缴款书信息："_s), u"lblTitle"_s);
    pnlBot = Named(new TdsPanel, u"pnlBot"_s);
    pnlBot->setFixedHeight(350);
    auto *Products = new QVBoxLayout;
    Products->addWidget(Label1);
    Products->addWidget(dgdTsCP, 1);
    auto *ProductsBox = new QWidget;
    ProductsBox->setFixedWidth(300);
    ProductsBox->setLayout(Products);
    auto *Vouchers = new QVBoxLayout;
    Vouchers->addWidget(lblTitle);
    Vouchers->addWidget(dgdJKS, 1);
    auto *BottomLayout = new QHBoxLayout(pnlBot);
    BottomLayout->setContentsMargins(0, 0, 0, 0);
    BottomLayout->addWidget(ProductsBox);
    BottomLayout->addLayout(Vouchers, 1);

    // The inherited grid moves to the right of the application list, above the details.
    auto *Body = new QWidget;
    auto *BodyLayout = new QVBoxLayout(Body);
    BodyLayout->setContentsMargins(0, 0, 0, 0);
    // replaceWidget gives back the layout item that held dgdMain, and that item is deleted here;
    // dgdMain itself survives and is added next to the list.
    delete pnlMain->layout()->replaceWidget(dgdMain, Body);
    UpperLayout->addWidget(dgdMain, 1);
    BodyLayout->addWidget(Upper, 1);
    BodyLayout->addWidget(pnlBot);

    // While the list is refilled, the current row can move several times; loading details on each
    // move would read rows that do not stay current.
    dgdTSSQ->OnSelectChanged = [this](TdsSelectType, bool) {
        if (!FShowing)
            dgdTSSQSelectChanged();
    };
    // A double-click takes the same path as the modify button.
    dgdTSSQ->OnDblClickCell = [this](int, int) { dgdTSSQDblClickCell(); };
}

qint64 TTSSQSPManageForm::CurrentID() const
{
    // A current data row of 0 or less gives ID 0, which means no application; dgdTSSQSelectChanged
    // then clears the details.
    return dgdTSSQ->CurrentDataRow() > 0 ? dgdTSSQ->GetCurrentCellText(u"ID"_s).toLongLong() : 0;
}

void TTSSQSPManageForm::ShowApplications(qint64 ID, int Position)
{
    // The details are loaded once, for the row that ends up current (none for an empty list).
    FShowing = true;
    dgdTSSQ->FillData(dsTSSQ);
    dgdTSSQ->LocateRowOrGoTo(u"ID"_s, QString::number(ID), Position);
    FShowing = false;
    // Called directly because the select handler was silenced during the fill.
    dgdTSSQSelectChanged();
    // Modify and delete act on the list only while it holds the focus: the reloaded list takes
    // it, so that F2 and Delete reach the application it shows.
    dgdTSSQ->setFocus();
}

void TTSSQSPManageForm::ShowAllApplications(qint64 ID, int Position)
{
    // An empty filter lists every application, so any filter set by a find is dropped.
    ApplicationBiz->ListApplications(dsTSSQ, {});
    ShowApplications(ID, Position);
}

void TTSSQSPManageForm::ClearDetails()
{
    // The tables are cleared along with the grids, so printing does not read a former
    // application's products or vouchers.
    for (TdsGrid *Grid : {dgdMain, dgdTsCP, dgdJKS})
        Grid->SetRows(0);
    adsMain.Clear();
    dsjks.Clear();
    vdsTSRJXX.Clear();
}

void TTSSQSPManageForm::LoadVouchers(qint64 ID)
{
    VoucherBiz->ListVouchers(dsjks, ID);
    dgdJKS->FillData(dsjks);
}

// The details always belong to the current application, so that what is
// changed or printed is what is shown.
void TTSSQSPManageForm::dgdTSSQSelectChanged()
{
    const qint64 ID = CurrentID();
    if (ID == 0) {
        ClearDetails();
        return;
    }
    LoadVouchers(ID);
    ProductBiz->ListProducts(vdsTSRJXX, ID, false);
    dgdTsCP->FillData(vdsTSRJXX);
    ApplicationBiz->ListAmounts(adsMain, ID);
    dgdMain->FillData(adsMain);
}

void TTSSQSPManageForm::dgdTSSQDblClickCell()
{
    if (dgdTSSQ->Rows() > 0)
        tbtnModifyClick();
}

void TTSSQSPManageForm::FillAddForm(TTSSPAddForm &Form) const
{
    // Starts from the dialog's own input so fields not set below, such as A7, keep what the dialog
    // shows.
    TRefundInput Input = Form.ReadInput();
    Input.ApplicationID = CurrentID();
    const QString Period = dgdTSSQ->GetCurrentCellText(u"SKSSQ"_s);
    // The period is read as four year characters, a separator, then the month from index 5 onward.
    Input.YearText = Period.left(4);
    Input.MonthText = Period.mid(5);
    Input.RefundKind = dgdTSSQ->GetCurrentCellText(u"TSZL"_s);
    Input.Reason = dgdTSSQ->GetCurrentCellText(u"TSYY"_s);
    // Row 1 has no refund amount of its own: A7 keeps what the dialog shows.
    const QStringList Fields{u"XSE"_s, u"XSSE"_s, u"JXSE"_s, u"JXSEZC"_s, u"YNZZS"_s, u"HAVEZZS"_s, u"TSQTHZSS"_s};
    // Item 4 gives field YNZZS: "A5" comes from grid row 1 and "B5" from row 2. Item 6 sets only
    // "B7".
    for (int Item = 0; Item < 7; ++Item) {
        const QString Number = QString::number(Item + 1);
        if (Item < 6)
            Input.Amounts.SetText(u"A"_s + Number, dgdMain->GetCellText(1, Fields[Item]));
        Input.Amounts.SetText(u"B"_s + Number, dgdMain->GetCellText(2, Fields[Item]));
    }
    Form.Load(Input);
}

void TTSSQSPManageForm::ReadAddForm(const TTSSPAddForm &Form)
{
    // The dialog's input must be copied into ApplicationBiz before TRefundSave runs, since the
    // save is given only the business objects.
    TRefundRules::FillApplication(*ApplicationBiz, Form.ReadInput());
}

void TTSSQSPManageForm::tbtnAddClick()
{
    TTSSPAddForm Form(this);
    // ID 0 marks the dialog as entering a new application.
    Form.ApplicationID = 0;
    // Any result other than Accepted, including a failed load inside Execute, leaves nothing
    // saved.
    if (Form.Execute() != QDialog::Accepted)
        return;
    ReadAddForm(Form);
    qint64 ID = 0;
    QString Reason;
    // On success, Insert sets ID to the new application, which the reloaded list then makes
    // current; on failure, Reason says why.
    if (!TRefundSave::Insert(*ApplicationBiz, *ProductBiz, *VoucherBiz, ID, Reason)) {
        ShowFailure(u"添加数据失败！"_s, Reason);
        return;
    }
    ShowAllApplications(ID);
    TdsDialogs::ShowMessage(u"添加数据成功！"_s, mkInformation);
}

bool TTSSQSPManageForm::ApplicationChosen(const QString &Warning)
{
    if (dgdTSSQ->Rows() == 0)
        return false;
    if (dgdTSSQ->hasFocus())
        return true;
    TdsDialogs::ShowMessage(Warning, mkWarning);
    return false;
}

void TTSSQSPManageForm::tbtnModifyClick()
{
    if (!ApplicationChosen(u"请选择要进行修改的增值税即征即退审批信息！"_s))
        return;
    // The ID is taken before the dialog opens, so the update goes to the application that was
    // current when modify began.
    const qint64 ID = CurrentID();
    TTSSPAddForm Form(this);
    FillAddForm(Form);
    // The add dialog's title is reused, with its add wording replaced by the modify wording.
    Form.setWindowTitle(Form.windowTitle().replace(u"添加"_s, u"修改"_s));
    if (Form.Execute() != QDialog::Accepted)
        return;
    ReadAddForm(Form);
    QString Reason;
    if (!TRefundSave::Update(*ApplicationBiz, *ProductBiz, *VoucherBiz, ID, Reason)) {
        ShowFailure(u"更新数据失败！"_s, Reason);
        return;
    }
    ShowAllApplications(ID);
    TdsDialogs::ShowMessage(u"更新数据成功！"_s, mkInformation);
}

void TTSSQSPManageForm::tbtnDeleteClick()
{
    if (!ApplicationChosen(u"请选择要进行删除的增值税即征即退审批信息！"_s))
        return;
    const qint64 ID = CurrentID();
    // The display row is taken before the delete so the reload can stay at the same place in the
    // list.
    const int Position = dgdTSSQ->CurrentDisplayRow();
    if (TdsDialogs::Confirm(u"确认要删除该记录吗?"_s, mkWarning) != IDYES)
        return;
    QString Reason;
    const bool Deleted = TRefundSave::Delete(*ApplicationBiz, *ProductBiz, *VoucherBiz, ID, Reason);
    // A failed delete keeps the application the user chose current; after a delete the one
    // that took its place is.
    ShowAllApplications(Deleted ? 0 : ID, Position);
    if (Deleted)
        TdsDialogs::ShowMessage(u"删除数据成功"_s, mkWarning);
    else
        ShowFailure(u"删除数据失败!"_s, Reason, mkWarning);
}

void TTSSQSPManageForm::btnFindClick()
{
    TTSSPQueryForm Form(this);
    if (Form.ShowModal() != QDialog::Accepted)
        return;
    // Unlike ShowAllApplications, this lists only the matching applications; the filter holds
    // until an add, modify or delete reloads every application.
    ApplicationBiz->ListApplications(dsTSSQ, Form.Filter());
    // The defaults, ID 0 and position 1, make the first listed application current.
    ShowApplications();
}

void TTSSQSPManageForm::btnPrintClick()
{
    PrintRefundForms(
        [this] {
            // The print data is built from the grids and the product table as they show the
            // current application, dated today.
            return RefundPrintData(*dgdTSSQ, *dgdMain, *dgdJKS, vdsTSRJXX, *Global().Taxpayer, QDate::currentDate());
        },
        this);
}
