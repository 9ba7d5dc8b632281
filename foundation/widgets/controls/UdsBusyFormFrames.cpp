/*
 * Draws each busy kind with QPainter, scaled to the size given. Paint looks up the kind's content
 * in TdsBusyFormCore for its frame count and turns the frame into a phase T running from 0 to 1.
 * Kind 0 is an hourglass, kind 1 a cylinder filling with bars, kinds 2 to 6 a sheet flying between
 * two shapes, and any other kind a magnifier passing over documents. The painter's state is saved
 * and restored around the drawing.
 */
#include "UdsBusyFormFrames.h"

#include "UdsBusyFormCore.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

enum TShape { shComputer, shFolder, shGlobe, shDocument };

const QColor Outline(40, 40, 40);

void DrawDocument(QPainter &P, const QRectF &R)
{
    // The folded corner is a third of the width; with a width of 30, the fold is 10, and ruled
    // lines begin at top plus 12, spaced every 3.
    const qreal Fold = R.width() / 3;
    QPainterPath Path;
    Path.moveTo(R.topLeft());
    Path.lineTo(R.right() - Fold, R.top());
    Path.lineTo(R.right(), R.top() + Fold);
    Path.lineTo(R.bottomRight());
    Path.lineTo(R.bottomLeft());
    Path.closeSubpath();
    P.setPen(QPen(Outline, 1));
    P.setBrush(Qt::white);
    P.drawPath(Path);
    P.setPen(QPen(QColor(120, 120, 160), 1));
    for (qreal Y = R.top() + Fold + 2; Y < R.bottom() - 2; Y += 3)
        P.drawLine(QPointF(R.left() + 2, Y), QPointF(R.right() - 2, Y));
}

void DrawComputer(QPainter &P, const QRectF &R)
{
    // The screen takes the top 68% of the height, the neck 14% below it, and the foot the bottom
    // 18%.
    const QRectF Screen(R.left(), R.top(), R.width(), R.height() * 0.68);
    P.setPen(QPen(Outline, 1));
    P.setBrush(QColor(200, 200, 200));
    P.drawRoundedRect(Screen, 2, 2);
    P.setBrush(QColor(40, 90, 170));
    P.drawRect(Screen.adjusted(3, 3, -3, -3));
    P.setBrush(QColor(170, 170, 170));
    P.drawRect(QRectF(R.center().x() - R.width() / 10, Screen.bottom(), R.width() / 5, R.height() * 0.14));
    P.drawRect(QRectF(R.left() + R.width() / 6, R.bottom() - R.height() * 0.18, R.width() * 2 / 3, R.height() * 0.18));
}

void DrawFolder(QPainter &P, const QRectF &R)
{
    P.setPen(QPen(QColor(150, 110, 20), 1));
    P.setBrush(QColor(240, 200, 80));
    // The tab is 40% wide and 20% high; it overlaps the body, which starts at 15% of the height.
    P.drawRect(QRectF(R.left(), R.top(), R.width() * 0.4, R.height() * 0.2));
    P.drawRect(QRectF(R.left(), R.top() + R.height() * 0.15, R.width(), R.height() * 0.85));
}

void DrawGlobe(QPainter &P, const QRectF &R)
{
    // The ball is a circle of the shorter side, centred; an inner ellipse of half its width stands
    // for the meridian.
    const qreal Side = std::min(R.width(), R.height());
    const QRectF Ball(R.center().x() - Side / 2, R.center().y() - Side / 2, Side, Side);
    P.setPen(QPen(QColor(20, 70, 140), 1));
    P.setBrush(QColor(90, 160, 230));
    P.drawEllipse(Ball);
    P.setBrush(Qt::NoBrush);
    P.drawEllipse(Ball.adjusted(Side / 4, 0, -Side / 4, 0));
    P.drawLine(QPointF(Ball.center().x(), Ball.top()), QPointF(Ball.center().x(), Ball.bottom()));
    P.drawLine(QPointF(Ball.left(), Ball.center().y()), QPointF(Ball.right(), Ball.center().y()));
}

void DrawShape(QPainter &P, TShape Shape, const QRectF &R)
{
    switch (Shape) {
    case shComputer:
        DrawComputer(P, R);
        break;
    case shFolder:
        DrawFolder(P, R);
        break;
    case shGlobe:
        DrawGlobe(P, R);
        break;
    case shDocument:
        DrawDocument(P, R);
        break;
    }
}

// A sheet flies on an arc from the source at the left to the target at the right.
void DrawFlight(QPainter &P, QSize Size, TShape Source, TShape Target, qreal T)
{
    // The side is bounded by the height less a 2-unit margin on each side and by 35% of the width;
    // for a 200x50 size, that is min(46, 70), giving 46.
    const qreal Side = std::min<qreal>(Size.height() - 4, Size.width() * 0.35);
    const QRectF Left(2, 2, Side, Side), Right(Size.width() - 2 - Side, 2, Side, Side);
    DrawShape(P, Source, Left);
    DrawShape(P, Target, Right);
    // The sheet is at least 8 units.
    const qreal Sheet = std::max<qreal>(8, Side * 0.4);
    const qreal FromX = Left.right(), ToX = Right.left() - Sheet;
    // At T 0 the sheet leaves the source's right edge; at T 1 its right side touches the target's
    // left edge.
    const qreal X = FromX + (ToX - FromX) * T;
    // The lift is a sine arch, zero at both ends and at most 80% of the free height at T 0.5; for
    // a height of 50 and a sheet of 18.4, that is 27.6 times 0.8, or 22.08.
    const qreal Lift = (Size.height() - Sheet - 4) * std::sin(T * M_PI) * 0.8;
    DrawDocument(P, QRectF(X, Size.height() - Sheet - 4 - Lift, Sheet * 0.8, Sheet));
}

// Bars that fill a cylinder from the bottom, one a frame.
void DrawLoadData(QPainter &P, QSize Size, int Frame, int Frames)
{
    const QRectF Body(6, 6, Size.width() - 12, Size.height() - 12);
    const qreal Lid = Body.height() / 5;
    P.setPen(QPen(Outline, 1));
    P.setBrush(QColor(210, 220, 235));
    P.drawRect(QRectF(Body.left(), Body.top() + Lid / 2, Body.width(), Body.height() - Lid));
    P.drawEllipse(QRectF(Body.left(), Body.bottom() - Lid, Body.width(), Lid));
    P.drawEllipse(QRectF(Body.left(), Body.top(), Body.width(), Lid));
    P.setBrush(QColor(60, 170, 70));
    // The height between the lids is split into Frames bars, so the last frame fills the cylinder.
    // For a 50-unit size with 4 frames: body 38, lid 7.6, inner 22.8, so each bar is 5.7. Paint
    // passes Frames of at least 1.
    const qreal Bar = (Body.height() - 2 * Lid) / Frames;
    for (int I = 0; I <= Frame; ++I)
        P.drawRect(QRectF(Body.left() + 4, Body.bottom() - Lid - (I + 1) * Bar, Body.width() - 8, Bar - 1));
}

// A magnifier passes over a row of documents.
void DrawScan(QPainter &P, QSize Size, qreal T)
{
    const qreal Height = Size.height() - 8;
    const qreal Width = Height * 0.75;
    // Draws as many documents as fit, with 10-unit gaps between them.
    for (qreal X = 4; X + Width <= Size.width() - 4; X += Width + 10)
        DrawDocument(P, QRectF(X, 4, Width, Height));
    const qreal Lens = Height * 0.6;
    // The glass runs from x 4 at T 0 to W-4-1.4L at T 1, which leaves room for the handle reaching
    // 1.25 lens widths right of the glass's left edge.
    const QRectF Glass(4 + (Size.width() - 8 - Lens * 1.4) * T, 4, Lens, Lens);
    P.setPen(QPen(QColor(90, 60, 20), 4, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(Glass.center() + QPointF(Lens * 0.35, Lens * 0.35), Glass.center() + QPointF(Lens * 0.75, Lens * 0.75));
    P.setPen(QPen(Outline, 2));
    P.setBrush(QColor(180, 220, 255, 150));
    P.drawEllipse(Glass);
}

// An hourglass.
void DrawPicture(QPainter &P, QSize Size)
{
    // The hourglass fills the middle half of the width.
    const QRectF R(Size.width() * 0.25, 4, Size.width() * 0.5, Size.height() - 8);
    P.setPen(QPen(QColor(90, 60, 20), 3));
    P.drawLine(R.topLeft(), R.topRight());
    P.drawLine(R.bottomLeft(), R.bottomRight());
    QPainterPath Glass;
    Glass.moveTo(R.left() + 2, R.top() + 2);
    Glass.lineTo(R.right() - 2, R.top() + 2);
    Glass.lineTo(R.center().x() + 2, R.center().y());
    Glass.lineTo(R.right() - 2, R.bottom() - 2);
    Glass.lineTo(R.left() + 2, R.bottom() - 2);
    Glass.lineTo(R.center().x() - 2, R.center().y());
    Glass.closeSubpath();
    P.setPen(QPen(Outline, 1));
    P.setBrush(QColor(225, 240, 250));
    P.drawPath(Glass);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(230, 180, 60));
    // The sand is a triangle above the waist and a heap at the bottom.
    P.drawPolygon(QPolygonF({QPointF(R.left() + 6, R.top() + 8), QPointF(R.right() - 6, R.top() + 8),
                             QPointF(R.center().x(), R.center().y() - 2)}));
    P.drawPolygon(QPolygonF({QPointF(R.center().x(), R.bottom() - 10), QPointF(R.right() - 5, R.bottom() - 3),
                             QPointF(R.left() + 5, R.bottom() - 3)}));
}

} // namespace

void TdsBusyFrames::Paint(QPainter &Painter, quint8 Kind, int Frame, QSize Size)
{
    const auto Content = TdsBusyFormCore::Content(Kind);
    // An unknown kind draws nothing.
    if (!Content)
        return;
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    // max(1, ...) keeps a zero frame count from dividing by zero. T is frame over Frames-1, with
    // frames wrapping by modulo; for 5 frames, frame 2 gives 0.5, and a single frame gives T 0.
    const int Frames = std::max(1, Content->Frames);
    const qreal T = Frames > 1 ? qreal(Frame % Frames) / (Frames - 1) : 0;
    switch (Kind) {
    case 0:
        DrawPicture(Painter, Size);
        break;
    case 1:
        DrawLoadData(Painter, Size, Frame % Frames, Frames);
        break;
    case 2:
        DrawFlight(Painter, Size, shComputer, shComputer, T);
        break;
    case 3:
        DrawFlight(Painter, Size, shDocument, shDocument, T);
        break;
    case 4:
        DrawFlight(Painter, Size, shFolder, shFolder, T);
        break;
    case 5:
        DrawFlight(Painter, Size, shGlobe, shComputer, T);
        break;
    case 6:
        DrawFlight(Painter, Size, shComputer, shGlobe, T);
        break;
    // Kind 7 and any other kind for which content exists draw the scan.
    default:
        DrawScan(Painter, Size, T);
        break;
    }
    Painter.restore();
}
