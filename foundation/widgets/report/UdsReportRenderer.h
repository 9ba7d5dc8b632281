#pragma once

#include "UdsPdfTextLayer.h"
#include "UdsReportPaginator.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QPageLayout>

class QPainter;
class QPagedPaintDevice;

// Measures with the fonts the renderer draws with, so page breaks match the print.
class TdsFontTextMeasurer : public TdsTextMeasurer
{
public:
    double LineHeight(const TdsReportFont &Font) const override;
    double TextWidth(QStringView Text, const TdsReportFont &Font) const override;

private:
    const QFontMetricsF &Metrics(const TdsReportFont &Font) const;
    mutable QHash<QString, QFontMetricsF> FMetrics;
    mutable QHash<QString, double> FLineHeights;
};

// Draws prepared pages on any painter device: printer, PDF writer, image.
class TdsReportRenderer
{
public:
    explicit TdsReportRenderer(const TdsTextMeasurer &Measurer);

    // The Windows font names of the layouts resolved to the fonts that Debian ships.
    static void InstallFontSubstitutions();
    // A font of Font.Height pixels: under a painter scaled to units it is that many units high.
    // Bold takes BoldFamily's bold face; with none it stays regular here: see Emboldened.
    static QFont MakeFont(const TdsReportFont &Font);
    // The family whose real bold face prints Name in bold: the family Name resolves
    // to, else the first of its substitutes, else a bold of the nearest style;
    // empty when no such face is installed.
    static QString BoldFamily(const QString &Name);
    // What a blank of Font is wider than its face's own: a bold face standing in
    // for the layout's family keeps that family's blanks, which the layouts are
    // spaced with (a CJK face's own blank is less than half as wide).
    static double BlankWidening(const TdsReportFont &Font);
    // True when Font asks for bold and no bold face stands for its family: the
    // renderer then strokes the glyphs' outlines, as Qt's own synthetic bold
    // draws every glyph twice, a fraction of a point apart, in a PDF.
    static bool Emboldened(const TdsReportFont &Font);
    // Ascent and descent by which Font's lines are laid out: a bold face standing in
    // for the layout's family keeps that family's, as the layouts are sized by them
    // (a CJK bold face's own are about a third taller) and its glyphs stay inside them.
    struct TLineMetrics
    {
        double Ascent;
        double Descent;
    };
    static TLineMetrics LineMetrics(const TdsReportFont &Font);
    static QPageLayout PageLayout(const TdsPaper &Paper);

    // The painter maps one unit to 1/96 inch from the paper's top-left corner.
    void RenderPage(QPainter &Painter, const TdsPreparedPage &Page) const;
    // Pages FromPage..ToPage counted from 1 (0: to the end), each with its own paper;
    // a printer is put in full-page mode, as the layouts carry their own margins.
    // False when the device cannot be painted on. A PDF printed to a file has its
    // text layer mended there (see TdsPdfTextLayer).
    bool Render(QPagedPaintDevice &Device, const TdsPreparedReport &Report, int FromPage = 1, int ToPage = 0) const;
    // Error, when given, receives the reason of a failure.
    bool SavePdf(const QString &FileName, const TdsPreparedReport &Report, QString *Error = nullptr) const;
    // Every page as one black-and-white page of a multi-page TIFF (CCITT G4) at
    // Dpi, each with its own paper; the file is replaced only when all is written.
    bool SaveTiff(const QString &FileName, const TdsPreparedReport &Report, double Dpi = TiffDpi,
                  QString *Error = nullptr) const;
    QImage RenderImage(const TdsPreparedPage &Page, double Dpi, QImage::Format Format = QImage::Format_RGB32) const;

    // Fine enough for the forms' QR codes to decode from every page.
    static constexpr double TiffDpi = 300;

private:
    void DrawText(QPainter &Painter, const TdsReportElement &Item) const;
    static void AddFrame(QList<QLineF> &Lines, const QRectF &Rect, int Frame);
    static void DrawLines(QPainter &Painter, QList<QLineF> &Lines);
    void DrawCells(QPainter &Painter, const TdsReportElement &Item, QList<QLineF> &Lines) const;
    void UseFont(QPainter &Painter, const TdsReportFont &Font) const;
    // Text with its baseline's left end at Origin, in the current font.
    void DrawString(QPainter &Painter, const QPointF &Origin, const QString &Text) const;
    void DrawPicture(QPainter &Painter, const TdsReportElement &Item) const;

    struct TResolvedFont
    {
        QFont Font;
        double Ascent;
        double Descent;
        double StrokeWidth; // outline stroke of an emboldened font, else 0
        double BlankWidening;
    };

    const TdsTextMeasurer &FMeasurer;
    // What the painter draws with now; fonts are resolved once per report font.
    mutable QHash<QString, TResolvedFont> FFonts;
    mutable QString FCurrentFont;
    mutable TResolvedFont FCurrent;
    // What was drawn on a PDF writer, to name its glyphs in the text layer by.
    mutable TdsPdfTextLayer FTextLayer;
    mutable QHash<QByteArray, QImage> FPictures; // decoded, by their bytes, for one rendering
};
