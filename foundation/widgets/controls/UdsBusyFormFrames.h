#pragma once

#include <QSize>
#include <QtGlobal>

class QPainter;

// The busy window's picture and animations, drawn rather than loaded.
class TdsBusyFrames
{
public:
    TdsBusyFrames() = delete;

    // Frame Frame of content Kind (0 the still picture) into (0, 0, Size).
    static void Paint(QPainter &Painter, quint8 Kind, int Frame, QSize Size);
};
