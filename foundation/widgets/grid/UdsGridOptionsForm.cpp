/*
 * A dialog listing the grid's columns, each with a title, a shown tick and a printed tick, plus
 * buttons that move the selected column. TdsGridOptionsModel is built from the grid and holds the
 * working list. Clicks and moves change the model, and ShowItems then rebuilds the whole table
 * from it. The grid itself is written only by Apply when OK is pressed, so Cancel leaves it as it
 * was.
 */
#include "UdsGridOptionsForm.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

constexpr int MinTitleWidth = 120;
// Beyond this the dialog would outgrow a small screen; a longer title shows whole in its tip.
constexpr int MaxTitleWidth = 600;

// The widest title plus 12, kept between 120 and 600: a widest title of 200 pixels gives a column
// 212 wide.
int TitleColumnWidth(const QFontMetrics &Metrics, const QList<TdsGridOptionsItem> &Items)
{
    int Width = MinTitleWidth;
    for (const TdsGridOptionsItem &Item : Items)
        Width = std::max(Width, Metrics.horizontalAdvance(Item.Title) + 12); // the cell's own margins
    return std::min(Width, MaxTitleWidth);
}

} // namespace

TdsGridOptionsForm::TdsGridOptionsForm(QWidget *Parent, TdsGridCore &Grid) : QDialog(Parent), FGrid(Grid), FModel(Grid)
{
    setObjectName(QStringLiteral("TdsGridOptionsForm"));
    setWindowTitle(QStringLiteral("表格选项"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    // The titles show whole: the title column, and the dialog with it, grow to the widest one.
    const int TitleWidth = TitleColumnWidth(fontMetrics(), FModel.Items());
    // Everything right of the title column shifts by the extra width: in the example above Extra
    // is 92, the dialog is 406 wide and the move buttons sit at x 344.
    const int Extra = TitleWidth - MinTitleWidth;
    setFixedSize(314 + Extra, 318);

    GroupBox1 = new QGroupBox(QStringLiteral("表格列"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 6, 298 + Extra, 270);

    tgd = new QTableWidget(0, 3, GroupBox1);
    tgd->setObjectName(QStringLiteral("tgd"));
    tgd->setGeometry(8, 20, 238 + Extra, 240);
    tgd->setHorizontalHeaderLabels({QStringLiteral("标题"), QStringLiteral("显示"), QStringLiteral("打印")});
    tgd->setColumnWidth(TdsGridOptionsModel::ocTitle, TitleWidth);
    tgd->setColumnWidth(TdsGridOptionsModel::ocShow, 32);
    tgd->setColumnWidth(TdsGridOptionsModel::ocPrint, 32);
    tgd->horizontalHeader()->setFixedHeight(20);
    tgd->horizontalHeader()->setSectionsMovable(false);
    tgd->verticalHeader()->setFixedWidth(32);
    tgd->verticalHeader()->setDefaultSectionSize(18);
    tgd->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tgd->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tgd->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tgd->setSelectionBehavior(QAbstractItemView::SelectRows);
    tgd->setSelectionMode(QAbstractItemView::SingleSelection);
    // Nothing is edited in place, and the tick items carry no user-checkable flag, so a tick
    // changes only through tgdClickCell and the model.
    tgd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(tgd, &QTableWidget::cellClicked, this, &TdsGridOptionsForm::tgdClickCell);

    QToolButton **Buttons[] = {&btnFirst, &btnUp, &btnDown, &btnLast};
    const char *Names[] = {"btnFirst", "btnUp", "btnDown", "btnLast"};
    const char *Captions[] = {"置顶", "上移", "下移", "置底"};
    for (int Index = 0; Index < 4; ++Index) {
        auto *Button = new QToolButton(GroupBox1);
        Button->setObjectName(QLatin1StringView(Names[Index]));
        Button->setText(QString::fromUtf8(Captions[Index]));
        Button->setGeometry(252 + Extra, 40 + Index * 40, 40, 28);
        // The four buttons send tags 1 to 4 in the order first, up, down, last, and stand 40
        // pixels apart starting at y 40.
        connect(Button, &QToolButton::clicked, this, [this, Index] { MoveButton_Click(Index + 1); });
        *Buttons[Index] = Button;
    }

    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(148 + Extra, 284, 75, 25);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &TdsGridOptionsForm::btnOkClick);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(231 + Extra, 284, 75, 25);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // An empty list selects no row, since row 0 would not exist.
    ShowItems(FModel.Items().isEmpty() ? -1 : 0);
}

void TdsGridOptionsForm::Execute(QWidget *Owner, TdsGridCore &Grid)
{
    TdsGridOptionsForm Form(Owner, Grid);
    Form.exec();
}

void TdsGridOptionsForm::ShowItems(int CurrentRow)
{
    const QList<TdsGridOptionsItem> &Items = FModel.Items();
    // Every call replaces all items, so the table always matches the model; a negative CurrentRow
    // skips the selection step.
    tgd->setRowCount(int(Items.size()));
    const auto CheckItem = [](bool Ticked) {
        auto *Item = new QTableWidgetItem;
        Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        Item->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
        return Item;
    };
    for (int Row = 0; Row < Items.size(); ++Row) {
        auto *Title = new QTableWidgetItem(Items[Row].Title);
        Title->setToolTip(Items[Row].Title);
        Title->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tgd->setItem(Row, TdsGridOptionsModel::ocTitle, Title);
        tgd->setItem(Row, TdsGridOptionsModel::ocShow, CheckItem(Items[Row].Show));
        tgd->setItem(Row, TdsGridOptionsModel::ocPrint, CheckItem(Items[Row].Print));
    }
    if (CurrentRow >= 0)
        tgd->selectRow(CurrentRow);
}

void TdsGridOptionsForm::tgdClickCell(int Row, int Column)
{
    FModel.Click(Row, Column);
    // The clicked row is selected again after the rebuild.
    ShowItems(Row);
}

void TdsGridOptionsForm::MoveButton_Click(int Tag)
{
    // The model moves from the current row and returns the row where the column landed, which the
    // rebuild then selects.
    const int Row = FModel.Move(tgd->currentRow(), Tag);
    ShowItems(Row);
}

void TdsGridOptionsForm::btnOkClick()
{
    // Only here does the grid take the edited order and ticks.
    FModel.Apply(FGrid);
    accept();
}
