/*
 * Implements a self-painted status bar made of panels held in a collection. Each panel setter
 * stores its value and, on a change, tells the collection. The collection asks the bar to repaint
 * just that panel's rectangle, or the whole bar when a width or the panel list changed. Part
 * rectangles come from TdsStatusBarCore, using the panel widths and the bar width less any visible
 * size grip; in simple mode the widths are left out. The grip is enabled only when the user wants
 * it and ValidateSizeGrip finds the window sizeable and the bar in its bottom-right corner, and
 * this is checked again on every resize, move and show.
 */
#include "dsStatusBar.h"

#include "dsStatusBarCore.h"

#include <QEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QToolTip>
#include <qdrawutil.h>

using namespace Qt::StringLiterals;

namespace {

QFont DefaultPanelFont()
{
    return QFont(u"宋体"_s, 9);
}

} // namespace

TdsStatusPanel::TdsStatusPanel(TdsStatusPanels *Collection) : FCollection(Collection), FFont(DefaultPanelFont()) {}

void TdsStatusPanel::SetText(const QString &Value)
{
    if (FText == Value)
        return;
    FText = Value;
    // Changed repaints only this panel's part.
    Changed();
}

void TdsStatusPanel::SetWidth(int Value)
{
    if (FWidth == Value)
        return;
    FWidth = Value;
    // A new width shifts every later part, so the whole bar is repainted.
    if (FCollection)
        FCollection->Update(nullptr);
}

void TdsStatusPanel::SetAlignment(Qt::Alignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Changed();
}

void TdsStatusPanel::SetBevel(TdsStatusPanelBevel Value)
{
    if (FBevel == Value)
        return;
    FBevel = Value;
    Changed();
}

void TdsStatusPanel::SetStyle(TdsStatusPanelStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Changed();
}

void TdsStatusPanel::SetFont(const QFont &Value)
{
    FFont = Value;
    Changed();
}

void TdsStatusPanel::SetFontColor(const QColor &Value)
{
    if (FFontColor == Value)
        return;
    FFontColor = Value;
    Changed();
}

void TdsStatusPanel::Assign(const TdsStatusPanel &Source)
{
    // Going through the setters makes each changed property repaint through the collection.
    SetText(Source.FText);
    SetWidth(Source.FWidth);
    SetAlignment(Source.FAlignment);
    SetBevel(Source.FBevel);
    SetStyle(Source.FStyle);
    SetFont(Source.FFont);
    SetFontColor(Source.FFontColor);
}

int TdsStatusPanel::Index() const
{
    // Gives -1 for a panel without a collection or one no longer in it.
    return FCollection ? FCollection->IndexOf(this) : -1;
}

void TdsStatusPanel::Changed()
{
    if (FCollection)
        FCollection->Update(this);
}

TdsStatusPanels::TdsStatusPanels(TdsStatusBar *StatusBar) : FStatusBar(StatusBar) {}

TdsStatusPanel *TdsStatusPanels::Add()
{
    FItems.push_back(std::make_unique<TdsStatusPanel>(this));
    Update(nullptr);
    return FItems.back().get();
}

int TdsStatusPanels::IndexOf(const TdsStatusPanel *Panel) const
{
    for (std::size_t I = 0; I < FItems.size(); ++I)
        if (FItems[I].get() == Panel)
            return int(I);
    return -1;
}

void TdsStatusPanels::Clear()
{
    FItems.clear();
    Update(nullptr);
}

void TdsStatusPanels::Assign(const TdsStatusPanels &Source)
{
    // Self-assignment returns early, since FItems.clear() would otherwise empty the source being
    // copied.
    if (&Source == this)
        return;
    FItems.clear();
    for (const auto &Item : Source.FItems)
        Add()->Assign(*Item);
    // Each Add already repaints; this call covers an empty source, where the clear alone would
    // leave the old parts on screen.
    Update(nullptr);
}

void TdsStatusPanels::Update(TdsStatusPanel *Item)
{
    if (!FStatusBar)
        return;
    if (Item)
        FStatusBar->UpdatePanel(IndexOf(Item));
    else
        FStatusBar->update();
}

TdsStatusBar::TdsStatusBar(QWidget *Parent) : QStatusBar(Parent), FPanels(this)
{
    // The grip starts off, and ValidateSizeGrip enables it only where it fits.
    setFixedHeight(20);
    setSizeGripEnabled(false);
    SyncToSystemFont();
}

void TdsStatusBar::SetSimpleText(const QString &Value)
{
    if (FSimpleText == Value)
        return;
    FSimpleText = Value;
    // The simple text is shown only in simple mode, so in panel mode no repaint is needed.
    if (FSimplePanel)
        update();
}

void TdsStatusBar::SetSimplePanel(bool Value)
{
    if (FSimplePanel == Value)
        return;
    FSimplePanel = Value;
    update();
}

void TdsStatusBar::SetSizeGrip(bool Value)
{
    if (FSizeGrip == Value)
        return;
    FSizeGrip = Value;
    ValidateSizeGrip();
}

void TdsStatusBar::SetUseSystemFont(bool Value)
{
    if (FUseSystemFont == Value)
        return;
    FUseSystemFont = Value;
    SyncToSystemFont();
}

QRect TdsStatusBar::PanelRect(int Index) const
{
    // In simple mode no panel is shown, so every index gets an empty rectangle.
    if (FSimplePanel)
        return {};
    const QList<QRect> Rects = PartRects();
    // The index must lie within both the panels and the parts; for example, index 3 with three
    // panels gives an empty rectangle.
    return Index >= 0 && Index < FPanels.Count() && Index < Rects.size() ? Rects[Index] : QRect();
}

QList<QRect> TdsStatusBar::PartRects() const
{
    QList<int> Widths;
    // In simple mode no widths are passed, and the simple text is then drawn in the first
    // rectangle.
    if (!FSimplePanel) {
        Widths.reserve(FPanels.Count());
        for (int I = 0; I < FPanels.Count(); ++I)
            Widths.append(FPanels.GetItem(I)->Width());
    }
    // The last part ends where the grip begins.
    int BarWidth = width();
    if (isSizeGripEnabled())
        if (auto *Grip = findChild<QSizeGrip *>(); Grip && Grip->isVisible())
            BarWidth -= Grip->width();
    return TdsStatusBarCore::PartRects(Widths, BarWidth, height());
}

void TdsStatusBar::UpdatePanel(int Index)
{
    const QRect Rect = PanelRect(Index);
    if (!Rect.isEmpty())
        update(Rect);
}

void TdsStatusBar::DrawPanel(QPainter &Painter, const TdsStatusPanel &Panel, const QRect &Rect)
{
    Painter.setFont(Panel.Font());
    // An invalid font colour falls back to the palette's window-text colour.
    Painter.setPen(Panel.FontColor().isValid() ? Panel.FontColor() : palette().color(QPalette::WindowText));
    // Only the horizontal alignment bits are kept; text is always centred vertically on one line.
    Painter.drawText(Rect, int(Panel.Alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine,
                     Panel.Text());
}

void TdsStatusBar::DrawPart(QPainter &Painter, const QRect &Rect, TdsStatusPanelBevel Bevel)
{
    // pbNone draws no frame. pbLowered draws a sunken one-pixel shade and pbRaised a raised one.
    if (Bevel != pbNone)
        qDrawShadePanel(&Painter, Rect, palette(), Bevel == pbLowered, 1);
}

void TdsStatusBar::paintEvent(QPaintEvent *)
{
    QPainter Painter(this);
    // The whole background is filled first, since the bar paints every part itself.
    Painter.fillRect(rect(), palette().color(QPalette::Window));
    const QList<QRect> Rects = PartRects();
    if (FSimplePanel) {
        Painter.setPen(palette().color(QPalette::WindowText));
        Painter.drawText(Rects.first().adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         FSimpleText);
        return;
    }
    for (int I = 0; I < FPanels.Count() && I < Rects.size(); ++I) {
        const TdsStatusPanel &Panel = *FPanels.GetItem(I);
        DrawPart(Painter, Rects[I], Panel.Bevel());
        // Text goes inside the one-pixel frame, and owner-drawn panels are also clipped to that
        // area so their drawing stays off the bevel.
        const QRect Inner = Rects[I].adjusted(1, 1, -1, -1);
        if (Panel.Style() == psOwnerDraw) {
            Painter.save();
            Painter.setClipRect(Inner);
            DrawPanel(Painter, Panel, Inner);
            Painter.restore();
        } else {
            // psText panels use the bar's font and button-text colour, with 2 pixels of padding on
            // each side.
            Painter.setFont(font());
            Painter.setPen(palette().color(QPalette::ButtonText));
            Painter.drawText(Inner.adjusted(2, 0, -2, 0),
                             int(Panel.Alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine,
                             Panel.Text());
        }
    }
}

void TdsStatusBar::ValidateSizeGrip()
{
    const QWidget *Window = window();
    bool Valid = false;
    // When the user turns the grip off, or the bar is itself the window, the grip is disabled.
    if (FSizeGrip && Window != this) {
        // Equal least and largest sizes, or the fixed-size dialog hint, mark a window that cannot
        // be resized.
        const bool Sizeable = Window->minimumSize() != Window->maximumSize()
            && !Window->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
        // The bar's bottom-right corner in window coordinates lets the core tell whether the bar
        // sits in the window's corner.
        const QPoint BottomRight = mapTo(Window, QPoint(width(), height()));
        Valid = TdsStatusBarCore::SizeGripValid(Sizeable, BottomRight, Window->size());
    }
    // The grip is switched, and the bar repainted, only when the result differs from the current
    // state.
    if (Valid != isSizeGripEnabled()) {
        setSizeGripEnabled(Valid);
        update();
    }
}

void TdsStatusBar::SyncToSystemFont()
{
    if (!FUseSystemFont)
        return;
    // The tooltip font serves as the system font.
    setFont(QToolTip::font());
    update();
}

void TdsStatusBar::resizeEvent(QResizeEvent *Event)
{
    QStatusBar::resizeEvent(Event);
    ValidateSizeGrip();
}

void TdsStatusBar::moveEvent(QMoveEvent *Event)
{
    QStatusBar::moveEvent(Event);
    ValidateSizeGrip();
}

void TdsStatusBar::showEvent(QShowEvent *Event)
{
    QStatusBar::showEvent(Event);
    ValidateSizeGrip();
}

void TdsStatusBar::changeEvent(QEvent *Event)
{
    QStatusBar::changeEvent(Event);
    // An application font change brings the bar's font back in step while UseSystemFont is on.
    if (Event->type() == QEvent::ApplicationFontChange)
        SyncToSystemFont();
}
