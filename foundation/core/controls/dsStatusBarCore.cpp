/*
 * Computes status bar geometry from panel widths. PartEdges turns the widths into running right
 * edges, capped at MaxParts. PartRects lays rectangles over those edges with a gap and a top
 * border, and SizeGripValid decides whether a grip belongs.
 */
#include "dsStatusBarCore.h"

#include <algorithm>

QList<int> TdsStatusBarCore::PartEdges(const QList<int> &Widths)
{
    const qsizetype Count = std::min<qsizetype>(Widths.size(), MaxParts);
    if (Count == 0)
        return {-1};
    QList<int> Edges;
    Edges.reserve(Count);
    int Right = 0;
    // The last width is never summed; the last part always stretches to the bar's end.
    for (qsizetype I = 0; I + 1 < Count; ++I) {
        Right += Widths[I];
        Edges.append(Right);
    }
    Edges.append(-1);
    return Edges;
}

QList<QRect> TdsStatusBarCore::PartRects(const QList<int> &Widths, int BarWidth, int BarHeight)
{
    QList<QRect> Rects;
    int Left = 0;
    for (int Edge : PartEdges(Widths)) {
        // Example: Widths {50, 30} on a bar 200 wide give edges {50, -1} and parts x 0..50 and
        // 52..200. An edge past the bar is clipped to BarWidth, and max keeps each width at zero
        // or more.
        const int Right = std::max(Left, Edge < 0 ? BarWidth : std::min(Edge, BarWidth));
        Rects.append(QRect(Left, TopBorder, Right - Left, std::max(0, BarHeight - TopBorder)));
        // The next part starts after the gap, but never beyond the bar's end, so parts that lie
        // past it get zero width there.
        Left = std::min(Right + PartGap, std::max(BarWidth, Right));
    }
    return Rects;
}

bool TdsStatusBarCore::SizeGripValid(bool WindowSizeable, QPoint BarBottomRight, QSize ClientSize)
{
    return WindowSizeable && BarBottomRight.x() == ClientSize.width() && BarBottomRight.y() == ClientSize.height();
}
