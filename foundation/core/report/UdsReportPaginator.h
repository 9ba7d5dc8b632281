#pragma once

#include "UdsReportModel.h"

#include <QStringView>

// Where one line of a memo goes: its text and the box its glyphs take.
struct TdsTextLine
{
    QString Text;
    QRectF Box;
};

// A memo's text fitted into its rectangle: the font it prints in (stepped down
// from the element's when the text needs it) and its lines, all inside the box.
struct TdsFittedText
{
    TdsReportFont Font;
    double LineSpacing = 0;
    QList<TdsTextLine> Lines;
    bool Clipped = false; // even the smallest font could not hold all of it
};

// Smallest height a memo's font is stepped down to (6 pt) before the text is clipped.
constexpr double dsMinFittedFontHeight = 8;

// How wide and high text comes out. The renderer measures with real fonts;
// tests give fixed figures so that page breaks are known in advance.
class TdsTextMeasurer
{
public:
    virtual ~TdsTextMeasurer() = default;
    virtual double LineHeight(const TdsReportFont &Font) const = 0;
    virtual double TextWidth(QStringView Text, const TdsReportFont &Font) const = 0;

    // Lines of Text within Width, a tab taken as a blank: breaks at line feeds and, when wrapping, where
    // Chinese typesetting allows one (blanks at a break dropped, no line opened
    // by closing or ended by opening punctuation, a tick box kept with its word,
    // no last line of one character, Latin words whole while the line holds them).
    QStringList WrapLines(const QString &Text, const TdsReportFont &Font, double Width, bool WordWrap) const;
    // Height of the element's text in its rectangle's width, inner gaps included.
    double TextHeight(const TdsReportElement &Element, const QString &Text) const;
    // The element's text inside its rectangle less the inner gaps: wrapped when
    // WordWrap, else one line per paragraph; the font stepped down until it fits
    // (not below dsMinFittedFontHeight); only then clipped to the box.
    TdsFittedText FitText(const TdsReportElement &Element) const;

private:
    qsizetype NextBreak(QStringView Text, qsizetype Start, const TdsReportFont &Font, double Width) const;
    // WrapLines, with each line's width added to Widths.
    QStringList Wrap(const QString &Text, const TdsReportFont &Font, double Width, bool WordWrap,
                     QList<double> &Widths) const;
    QList<TdsTextLine> PlaceLines(const QStringList &Lines, const QList<double> &Widths,
                                  const TdsReportElement &Element, const TdsReportFont &Font, double LineSpacing) const;
};

// Lays a report's bands out on pages and resolves the page tokens.
class TdsReportPaginator
{
public:
    explicit TdsReportPaginator(const TdsTextMeasurer &Measurer) : FMeasurer(Measurer) {}

    TdsPreparedReport Prepare(const TdsReport &Report) const;

private:
    const TdsTextMeasurer &FMeasurer;
};
