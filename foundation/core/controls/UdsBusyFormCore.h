#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <optional>

// What a kind of busy content shows: the still picture (kind 0) or an animation.
struct TdsBusyContent
{
    QSize FrameSize;
    int Frames = 0; // 0 for the still picture
    int FrameMs = 0;
    int Layout = 0; // 0 picture beside the text, 1 small animation beside it, 2 wide animation under it
};

// Where the parts of the busy window go, in the window's own coordinates.
struct TdsBusyLayout
{
    QSize Window;
    QPoint Content; // the picture or the animation
    QPoint Label;
    QPoint Gauge;
    QPoint Cancel;
    bool GaugeVisible = false;
    bool CancelVisible = false;

    bool operator==(const TdsBusyLayout &) const = default;
};

class TdsBusyFormCore
{
public:
    TdsBusyFormCore() = delete;

    static constexpr int LastKind = 7;
    static constexpr QSize GaugeSize{188, 18};
    static constexpr QSize CancelSize{56, 22};
    static constexpr int DefaultPauseMs = 200;

    // Kinds 0 to 7; none above.
    static std::optional<TdsBusyContent> Content(quint8 Kind);
    // Suffix 1 " ...", 2 ", 请稍候...", any other nothing.
    static QString ShownText(const QString &Text, quint8 Suffix);
    // Layout 2 hides gauge and cancel button whatever was asked.
    static TdsBusyLayout Arrange(int Layout, QSize ContentSize, bool ShowGauge, bool ShowCancel);
    // Top-left that centres a window of Size on a screen of ScreenSize (halves toward zero).
    static QPoint CentredOn(QSize ScreenSize, QSize Size);
};
