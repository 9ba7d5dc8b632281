#include "UdsBusyFormCore.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int Margin = 16;

} // namespace

std::optional<TdsBusyContent> TdsBusyFormCore::Content(quint8 Kind)
{
    static const TdsBusyContent Contents[LastKind + 1] = {
        {{48, 48}, 0, 0, 0},     // the still picture
        {{48, 45}, 8, 200, 1},   // loading data
        {{324, 72}, 45, 100, 2}, // communicating
        {{100, 70}, 4, 500, 1},  // transferring
        {{260, 40}, 17, 100, 2}, // copying files
        {{272, 60}, 33, 100, 2}, // downloading
        {{272, 60}, 34, 100, 2}, // uploading
        {{271, 48}, 23, 100, 2}, // scanning
    };
    if (Kind > LastKind)
        return std::nullopt;
    return Contents[Kind];
}

QString TdsBusyFormCore::ShownText(const QString &Text, quint8 Suffix)
{
    switch (Suffix) {
    case 1:
        return Text + u" ..."_s;
    case 2:
        return Text + u", 请稍候..."_s;
    default:
        return Text;
    }
}

TdsBusyLayout TdsBusyFormCore::Arrange(int Layout, QSize ContentSize, bool ShowGauge, bool ShowCancel)
{
    TdsBusyLayout Result;
    if (Layout == 2) {
        Result.Label = {Margin, Margin};
        Result.Content = {Margin, Result.Label.y() + Margin};
        Result.Window = {ContentSize.width() + 2 * Result.Content.x(),
                         Result.Content.y() + ContentSize.height() + Result.Label.y()};
        return Result;
    }
    Result.GaugeVisible = ShowGauge;
    Result.CancelVisible = ShowCancel;
    Result.Content = {Margin, Margin};
    Result.Label = {Result.Content.x() + ContentSize.width() + Margin,
                    Result.Content.y() + ContentSize.height() / 2 - 8};
    Result.Window = {Result.Label.x() + GaugeSize.width() + 20, ContentSize.height() + 2 * Result.Content.y()};
    if (ShowGauge) {
        Result.Label.setY(Result.Content.y() + (ContentSize.height() - 20 - GaugeSize.height()) / 2);
        Result.Gauge = {Result.Label.x(), Result.Label.y() + 20};
    }
    if (ShowCancel) {
        Result.Label.ry() += 10;
        if (ShowGauge)
            Result.Gauge.ry() += 10;
        // Right-aligned with the gauge, whose left is the label's.
        Result.Cancel = {Result.Label.x() + GaugeSize.width() - CancelSize.width(),
                         (Result.Label.y() - CancelSize.height()) / 2};
    }
    return Result;
}

QPoint TdsBusyFormCore::CentredOn(QSize ScreenSize, QSize Size)
{
    return {(ScreenSize.width() - Size.width()) / 2, (ScreenSize.height() - Size.height()) / 2};
}
