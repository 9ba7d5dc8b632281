#pragma once

#include <QList>
#include <QRect>

// Geometry of one cool-bar band: Width includes the band's gripper, MinWidth and
// MinHeight are the control's least size, ControlHeight what the control asks for.
struct TdsCoolBandGeometry
{
    bool Break = true; // starts a new row (ignored for the first band)
    int MinWidth = 0;
    int MinHeight = 0;
    int Width = 0;
    int ControlHeight = 0;
};

class TdsCoolBarCore
{
public:
    TdsCoolBarCore() = delete;

    static constexpr int GripperWidth = 10;
    static constexpr int RowGap = 2;

    // Band rectangles inside a bar whose client area is BarWidth wide, starting at (Border, Border):
    // each band gets its Width (never less than its gripper and MinWidth), the last band
    // of a row reaches the right end, a row is as high as its highest band.
    static QList<QRect> BandRects(const QList<TdsCoolBandGeometry> &Bands, int BarWidth, int Border);
    // The bar's height for those rows, borders included.
    static int BarHeight(const QList<TdsCoolBandGeometry> &Bands, int Border);
};
