/*
 * Lays out the bands of a cool bar and paints their grippers. Each band setter stores the value in
 * the band's geometry and calls back the owning bar's Relayout. Relayout asks TdsCoolBarCore for
 * one rectangle per band, from the bands' current geometries and the bar's width, and places each
 * band's control in its rectangle to the right of the gripper. A band's geometry is derived on
 * demand, so its control's size hint can raise the least width and sets the control height.
 * paintEvent computes the same rectangles again to draw a handle in each gripper.
 */
#include "dsCoolBar.h"

#include "dsToolBar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace {

constexpr int CoolBarBorder = 1;

} // namespace

void TdsCoolBand::SetControl(QWidget *Value)
{
    // Setting the same control again does nothing, so it is neither reparented nor laid out a
    // second time.
    if (FControl == Value)
        return;
    FControl = Value;
    if (Value) {
        Value->setParent(FCoolBar);
        Value->show();
    }
    // This also runs for nullptr, because the band's derived size then falls back to its stored
    // geometry.
    FCoolBar->Relayout();
}

void TdsCoolBand::SetBreak(bool Value)
{
    FGeometry.Break = Value;
    FCoolBar->Relayout();
}

void TdsCoolBand::SetMinWidth(int Value)
{
    FGeometry.MinWidth = Value;
    FCoolBar->Relayout();
}

void TdsCoolBand::SetMinHeight(int Value)
{
    FGeometry.MinHeight = Value;
    FCoolBar->Relayout();
}

void TdsCoolBand::SetWidth(int Value)
{
    FGeometry.Width = Value;
    FCoolBar->Relayout();
}

TdsCoolBandGeometry TdsCoolBand::Geometry() const
{
    TdsCoolBandGeometry Result = FGeometry;
    if (FControl) {
        // A control never gets less than it asks for: a tool bar's own margins come on top of its buttons.
        Result.MinWidth = std::max(Result.MinWidth, FControl->sizeHint().width());
        Result.ControlHeight = FControl->sizeHint().height();
    }
    return Result;
}

TdsCoolBar::TdsCoolBar(QWidget *Parent) : QFrame(Parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    AddBand();
    // Break false on the second band puts it on the first band's row.
    AddBand()->SetBreak(false);
}

TdsCoolBar::~TdsCoolBar() = default;

TdsCoolBand *TdsCoolBar::AddBand()
{
    FBands.push_back(std::make_unique<TdsCoolBand>(this));
    Relayout();
    return FBands.back().get();
}

void TdsCoolBar::ClearBands()
{
    FBands.clear();
    Relayout();
}

void TdsCoolBar::AdjustBands()
{
    // Only two bands sharing one row are adjusted; any other band count, or a second band on its
    // own row, is left as it is.
    if (FBands.size() != 2 || FBands[1]->Break())
        return;
    // A band that holds something other than a tool bar keeps its size.
    auto *First = qobject_cast<TdsToolBar *>(FBands[0]->Control());
    auto *Second = qobject_cast<TdsToolBar *>(FBands[1]->Control());
    if (!First || !Second)
        return;
    FBands[0]->SetMinWidth(First->OptimalWidth());
    FBands[1]->SetMinWidth(Second->OptimalWidth());
    FBands[1]->SetWidth(Second->OptimalWidth());
}

QList<TdsCoolBandGeometry> TdsCoolBar::Geometries() const
{
    QList<TdsCoolBandGeometry> Result;
    for (const auto &Band : FBands)
        Result.append(Band->Geometry());
    return Result;
}

QSize TdsCoolBar::sizeHint() const
{
    int Width = 0;
    for (const auto &Band : FBands)
        Width += Band->Geometry().MinWidth + TdsCoolBarCore::GripperWidth;
    return {Width + 2 * CoolBarBorder, TdsCoolBarCore::BarHeight(Geometries(), CoolBarBorder)};
}

QSize TdsCoolBar::minimumSizeHint() const
{
    // Width 0 lets the bar shrink freely in width but never below its rows' height.
    return {0, sizeHint().height()};
}

void TdsCoolBar::Relayout()
{
    const QList<QRect> Rects = TdsCoolBarCore::BandRects(Geometries(), width(), CoolBarBorder);
    for (std::size_t I = 0; I < FBands.size(); ++I)
        if (QWidget *Control = FBands[I]->Control())
            Control->setGeometry(Rects[qsizetype(I)].adjusted(TdsCoolBarCore::GripperWidth, 0, 0, 0));
    // updateGeometry makes the parent layout read sizeHint again, since the height changes with
    // the number of rows.
    updateGeometry();
    update();
}

void TdsCoolBar::resizeEvent(QResizeEvent *Event)
{
    QFrame::resizeEvent(Event);
    // The band rectangles depend on width(), so every resize lays them out again.
    Relayout();
}

void TdsCoolBar::paintEvent(QPaintEvent *Event)
{
    QFrame::paintEvent(Event);
    QPainter Painter(this);
    const QList<QRect> Rects = TdsCoolBarCore::BandRects(Geometries(), width(), CoolBarBorder);
    for (const QRect &Rect : Rects) {
        QStyleOption Option;
        Option.initFrom(this);
        // The handle is inset 2 pixels from the band's left and top, and is 4 pixels narrower than
        // the gripper and 4 pixels shorter than the band.
        Option.rect = QRect(Rect.left() + 2, Rect.top() + 2, TdsCoolBarCore::GripperWidth - 4, Rect.height() - 4);
        Option.state |= QStyle::State_Horizontal;
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &Option, &Painter, this);
    }
}
