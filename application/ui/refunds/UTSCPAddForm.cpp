/*
 * Lets the user pick software products into the product buffer of one application. The left grid
 * dgdRj lists the taxpayer's products through SoftwareBiz. The right grid dgdTSCP lists what
 * ProductBiz has buffered for ApplicationID, which the caller sets before showing the form. Both
 * lists load in showEvent and share DataTable, each grid being filled from it before the next
 * query reuses it. Each add, clear or delete goes to ProductBiz at once and then reloads the right
 * list, so btnExit only has to accept.
 */
#include "UTSCPAddForm.h"

#include "UGridColumns.h"
#include "URJXXQueryForm.h"
#include "USoftWare.h"
#include "UTSCPBiz.h"
#include "UdsDialogs.h"
#include "dsGrid.h"
#include "dsPanel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Made inside the window, so that its columns are measured in the window's font.
TdsGrid *NewListGrid(const QString &Name, QWidget *Window)
{
    auto *Grid = Named(new TdsGrid(Window), Name);
    // These lists have no check column; rows are picked through the current row.
    Grid->SetCheckColumnVisible(false);
    Grid->SetDefaultRowHeight(30);
    return Grid;
}

QToolButton *NewSpeedButton(const QString &Name, const QString &Hint, const QString &Icon, const QString &Text)
{
    auto *Button = Named(new QToolButton, Name);
    Button->setToolTip(Hint);
    Button->setIcon(QIcon(u":/icons/"_s + Icon + u".svg"_s));
    Button->setText(Text);
    // Without text the button shows only its icon, as the query button does.
    Button->setToolButtonStyle(Text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    Button->setIconSize(QSize(24, 24));
    return Button;
}

void AddGridKey(TdsGrid *Grid, const QList<QKeySequence> &Keys, QAbstractButton *Button)
{
    // The action is parented to the grid, so it lives as long as the grid.
    auto *Press = new QAction(Grid);
    Press->setShortcuts(Keys);
    // WidgetShortcut makes the keys work only while this grid has focus, so the same key in the
    // other grid does not trigger this button.
    Press->setShortcutContext(Qt::WidgetShortcut);
    // A key press clicks the button, which runs the same handler as the mouse.
    QObject::connect(Press, &QAction::triggered, Button, &QAbstractButton::click);
    Grid->addAction(Press);
}

QLabel *BoldLabel(const QString &Text)
{
    auto *Label = new QLabel(Text);
    QFont Font = Label->font();
    Font.setBold(true);
    Label->setFont(Font);
    return Label;
}

} // namespace

TTSCPAddForm::TTSCPAddForm(QWidget *Parent)
    : TBusinessForm(Parent), SoftwareBiz(std::make_unique<TSoftWare>()), ProductBiz(std::make_unique<TTSCPBiz>())
{
    setWindowTitle(u"退税产品--添加"_s);
    CreateControls();
    resize(885, 572);
}

TTSCPAddForm::~TTSCPAddForm() = default;

void TTSCPAddForm::CreateControls()
{
    // The ID column here is the product identifier that gets passed to ProductBiz as RDID.
    dgdRj = NewListGrid(u"dgdRj"_s, this);
    AddGridColumns(*dgdRj,
                   {{u"SQRJMC"_s, u"产品名称"_s, 240},
                    {u"RJFL_NAME"_s, u"软件分类"_s, 120},
                    {u"ID"_s, u"ID"_s, 90, TGridColumnDef::Optional}});
    // In dgdTSCP, TSID identifies a buffered row for deletion, and RJID identifies the product,
    // used to find the row again after a refresh.
    dgdTSCP = NewListGrid(u"dgdTSCP"_s, this);
    AddGridColumns(*dgdTSCP,
                   {{u"SQRJMC"_s, u"退税产品名称"_s, 240},
                    {u"RJFL_NAME"_s, u"所属类别"_s, 100},
                    {u"SQCODE"_s, u"SQCODE"_s, 90, TGridColumnDef::Optional},
                    {u"TSID"_s, u"TSID"_s, 90, TGridColumnDef::Optional},
                    {u"RJID"_s, u"RJID"_s, 90, TGridColumnDef::Hidden}});
    // The widths are fitted only after the columns exist.
    FitWidthToColumns(*dgdRj);
    FitWidthToColumns(*dgdTSCP);

    btnQueryRJCP = NewSpeedButton(u"btnQueryRJCP"_s, u"查询"_s, u"Find"_s, QString());
    btnAddOneRJCP = NewSpeedButton(u"btnAddOneRJCP"_s, u"添加一条"_s, u"Add"_s, u">"_s);
    btnAddAllRJCP = NewSpeedButton(u"btnAddAllRJCP"_s, u"添加全部"_s, u"Add"_s, u">>"_s);
    BitBtn1 = Named(new QPushButton(QIcon(u":/icons/Delete.svg"_s), u"清空"_s), u"BitBtn1"_s);
    BitBtn2 = Named(new QPushButton(QIcon(u":/icons/Delete.svg"_s), u"删除"_s), u"BitBtn2"_s);
    btnExit = Named(new QPushButton(u"返回"_s), u"btnExit"_s);

    pnlRJCP = Named(new TdsPanel, u"pnlRJCP"_s);
    auto *Left = new QVBoxLayout(pnlRJCP);
    Left->setContentsMargins(0, 0, 0, 0);
    Left->addWidget(BoldLabel(u"软件产品"_s));
    Left->addWidget(dgdRj, 1);
    auto *Moves = new QVBoxLayout;
    Moves->addWidget(btnQueryRJCP);
    Moves->addStretch();
    Moves->addWidget(btnAddOneRJCP);
    Moves->addWidget(btnAddAllRJCP);
    Moves->addStretch();
    dsPanel1 = Named(new TdsPanel, u"dsPanel1"_s);
    auto *LeftHalf = new QHBoxLayout(dsPanel1);
    LeftHalf->setContentsMargins(0, 0, 0, 0);
    LeftHalf->setSpacing(3);
    LeftHalf->addWidget(pnlRJCP, 1);
    LeftHalf->addLayout(Moves);

    pnlTSCP = Named(new TdsPanel, u"pnlTSCP"_s);
    auto *Right = new QVBoxLayout(pnlTSCP);
    Right->setContentsMargins(0, 0, 0, 0);
    Right->addWidget(BoldLabel(u"退税产品"_s));
    Right->addWidget(dgdTSCP, 1);
    auto *RightButtons = new QHBoxLayout;
    RightButtons->addStretch();
    RightButtons->addWidget(BitBtn1);
    RightButtons->addWidget(BitBtn2);
    Right->addLayout(RightButtons);

    pnlBottom = Named(new TdsPanel, u"pnlBottom"_s);
    auto *Bottom = new QHBoxLayout(pnlBottom);
    Bottom->addStretch();
    Bottom->addWidget(btnExit);

    auto *Halves = new QHBoxLayout;
    Halves->addWidget(dsPanel1, 1);
    Halves->addWidget(pnlTSCP, 1);
    auto *Main = new QVBoxLayout(this);
    // Narrow margins leave the two lists room for all their columns.
    Main->setContentsMargins(6, 6, 6, 6);
    Main->addLayout(Halves, 1);
    Main->addWidget(pnlBottom);

    connect(btnQueryRJCP, &QToolButton::clicked, this, &TTSCPAddForm::btnQueryRJCPClick);
    connect(btnAddOneRJCP, &QToolButton::clicked, this, &TTSCPAddForm::btnAddOneRJCPClick);
    connect(btnAddAllRJCP, &QToolButton::clicked, this, &TTSCPAddForm::btnAddAllRJCPClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TTSCPAddForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TTSCPAddForm::BitBtn2Click);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);
    // Double-clicking a product adds it, just as the > button does.
    dgdRj->OnDblClickCell = [this](int, int) { btnAddOneRJCPClick(); };
    // From the keyboard: Enter in the products adds the current one, Delete in the chosen removes it.
    AddGridKey(dgdRj, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, btnAddOneRJCP);
    AddGridKey(dgdTSCP, {QKeySequence(Qt::Key_Delete)}, BitBtn2);
}

void TTSCPAddForm::showEvent(QShowEvent *Event)
{
    TBusinessForm::showEvent(Event);
    // The full product list, with no filter, is loaded each time the form is shown.
    SoftwareBiz->LoadList(DataTable);
    dgdRj->FillData(DataTable);
    // DataTable is reused for the buffer, so dgdRj is filled from it first.
    RefreshBufferedProducts();
    // The products to choose from come first, so the arrows pick one at once.
    dgdRj->setFocus();
}

void TTSCPAddForm::RefreshBufferedProducts(qint64 ProductID, int Position)
{
    ProductBiz->ListProducts(DataTable, ApplicationID, true);
    dgdTSCP->FillData(DataTable);
    // RJID is matched as text. A ProductID of 0 matches no row, so Position decides; for example,
    // Position 1 selects the first row.
    dgdTSCP->LocateRowOrGoTo(u"RJID"_s, QString::number(ProductID), Position);
}

void TTSCPAddForm::btnQueryRJCPClick()
{
    // Cancelling keeps the list as it is. Only the left list is filtered; the buffer stays
    // untouched.
    TRJXXQueryForm Query(this);
    if (Query.ShowModal() != QDialog::Accepted)
        return;
    SoftwareBiz->LoadList(DataTable, Query.Filter());
    dgdRj->FillData(DataTable);
}

void TTSCPAddForm::btnAddOneRJCPClick()
{
    // An empty product list has no current ID to add.
    if (dgdRj->Rows() == 0)
        return;
    // All three fields are set before IsProductBuffered checks this product against the buffer.
    ProductBiz->RDID = dgdRj->GetCurrentCellText(u"ID"_s).toLongLong();
    ProductBiz->TYPE = 1;
    ProductBiz->SQCODE = ApplicationID;
    if (ProductBiz->IsProductBuffered()) {
        TdsDialogs::ShowMessage(u"不能重复添加！"_s, mkWarning);
        return;
    }
    ProductBiz->InsertBufferedProduct();
    // The new product becomes current in the right list.
    RefreshBufferedProducts(ProductBiz->RDID);
}

void TTSCPAddForm::btnAddAllRJCPClick()
{
    if (dgdRj->Rows() == 0)
        return;
    QList<qint64> Products;
    // Positions run in display order, and DataRowAt maps each one to its data row, so the IDs
    // follow the list as it is shown.
    for (int Position = 1; Position <= dgdRj->Rows(); ++Position)
        Products << dgdRj->GetCellText(dgdRj->DataRowAt(Position), u"ID"_s).toLongLong();
    ProductBiz->TYPE = 1;
    ProductBiz->SQCODE = ApplicationID;
    // FirstBuffered gives a nonzero number, shown in the message, for the first product already in
    // the buffer, and 0 when none is. One duplicate stops the whole add.
    if (const int Duplicate = ProductBiz->FirstBuffered(Products)) {
        TdsDialogs::ShowMessage(u"第%1条记录重复,不能添加"_s.arg(Duplicate), mkWarning);
        return;
    }
    // On failure the right list is not refreshed and only the message appears.
    if (!ProductBiz->InsertBufferedProducts(Products)) {
        TdsDialogs::ShowMessage(u"添加失败"_s, mkWarning);
        return;
    }
    // The first product of the list becomes current.
    RefreshBufferedProducts(Products.first());
}

void TTSCPAddForm::BitBtn1Click()
{
    // Empties the buffer; the refresh then lands on the first row, if there is one.
    ProductBiz->ClearProductBuffer();
    RefreshBufferedProducts();
}

void TTSCPAddForm::BitBtn2Click()
{
    // Without a current row there is no TSID to delete.
    if (dgdTSCP->CurrentDataRow() == 0) {
        TdsDialogs::ShowMessage(u"请选择要删除的退税产品！"_s, mkWarning);
        return;
    }
    // The display position is read before the refresh changes the rows.
    const int Position = dgdTSCP->CurrentDisplayRow();
    ProductBiz->DeleteBufferedProduct(dgdTSCP->GetCurrentCellText(u"TSID"_s).toLongLong());
    // The product that took the deleted one's place is current, so Delete can go on down the list.
    RefreshBufferedProducts(0, Position);
}
