#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the status bar's parts lie; the bar paints into these rectangles.
class TdsStatusBarCore
{
public:
    TdsStatusBarCore() = delete;

    static constexpr int MaxParts = 128;
    static constexpr int PartGap = 2;   // between two parts
    static constexpr int TopBorder = 2; // above every part

    // Right edge of each part: the running sum of the widths, -1 for the last part,
    // which reaches the bar's right end; one -1 part when there are no panels.
    static QList<int> PartEdges(const QList<int> &Widths);
    // Parts laid out over [0, BarWidth) x [0, BarHeight); an empty Widths gives the
    // one part of a bar without panels, which is also the simple mode's part.
    static QList<QRect> PartRects(const QList<int> &Widths, int BarWidth, int BarHeight);
    // A grip makes sense only on a sizeable window, with the bar in the bottom-right
    // corner of the window's client area (BarBottomRight exclusive, in client coordinates).
    static bool SizeGripValid(bool WindowSizeable, QPoint BarBottomRight, QSize ClientSize);
};
