#include "dsCoolBarCore.h"

#include <algorithm>

namespace {

int BandHeight(const TdsCoolBandGeometry &Band)
{
    return std::max(Band.MinHeight, Band.ControlHeight);
}

int BandWidth(const TdsCoolBandGeometry &Band)
{
    return std::max(Band.Width, Band.MinWidth + TdsCoolBarCore::GripperWidth);
}

// Index ranges [first, last] of the rows.
QList<std::pair<int, int>> Rows(const QList<TdsCoolBandGeometry> &Bands)
{
    QList<std::pair<int, int>> Result;
    for (int I = 0; I < Bands.size(); ++I) {
        if (I == 0 || Bands[I].Break)
            Result.append({I, I});
        else
            Result.last().second = I;
    }
    return Result;
}

int RowHeight(const QList<TdsCoolBandGeometry> &Bands, int First, int Last)
{
    int Height = 0;
    for (int I = First; I <= Last; ++I)
        Height = std::max(Height, BandHeight(Bands[I]));
    return Height;
}

} // namespace

QList<QRect> TdsCoolBarCore::BandRects(const QList<TdsCoolBandGeometry> &Bands, int BarWidth, int Border)
{
    QList<QRect> Rects(Bands.size());
    const int Right = BarWidth - Border;
    int Top = Border;
    for (const auto &[First, Last] : Rows(Bands)) {
        const int Height = RowHeight(Bands, First, Last);
        int Left = Border;
        for (int I = First; I <= Last; ++I) {
            const int Width = I == Last ? std::max(Right - Left, BandWidth(Bands[I])) : BandWidth(Bands[I]);
            Rects[I] = QRect(Left, Top, Width, Height);
            Left += Width;
        }
        Top += Height + RowGap;
    }
    return Rects;
}

int TdsCoolBarCore::BarHeight(const QList<TdsCoolBandGeometry> &Bands, int Border)
{
    int Height = 0;
    for (const auto &[First, Last] : Rows(Bands))
        Height += RowHeight(Bands, First, Last) + (Height > 0 ? RowGap : 0);
    return Height + 2 * Border;
}
