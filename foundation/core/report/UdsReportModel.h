#pragma once

#include "UdsTypes.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

// Tokens that the paginator replaces in texts.
inline const QString dsLineToken = QStringLiteral("[Line#]");
inline const QString dsPageToken = QStringLiteral("[Page#]");
inline const QString dsTotalPagesToken = QStringLiteral("[TotalPages#]");

enum TdsVAlign { vaTop, vaCenter, vaBottom };

// Frame sides, combinable.
enum TdsFrameSide { fsNone = 0, fsLeft = 1, fsTop = 2, fsRight = 4, fsBottom = 8, fsAll = 15 };

enum TdsElementKind {
    ekText,      // Text (or the bound record value) inside Rect
    ekRule,      // a thin line from Rect's top-left to its bottom-right
    ekRectangle, // a thin frame around Rect
    ekPicture,   // Picture scaled to fit Rect, aspect kept, centred
    ekCells      // one character of Text centred in each of Cells
};

struct TdsReportElement
{
    TdsElementKind Kind = ekText;
    QString Name;
    QRectF Rect; // from the band's top-left (prepared: from the paper's top-left)
    QString Text;
    int Binding = -1; // index of the master record's value shown instead of Text
    TdsReportFont Font;
    TAlignment HAlign = taLeftJustify;
    TdsVAlign VAlign = vaTop;
    bool WordWrap = true;
    double LineSpacing = 0; // extra units between lines
    double GapX = 2;        // inner text margins, so framed text does not touch its frame
    double GapY = 1;
    int Frame = fsNone;
    bool Stretch = false; // grows with its wrapped text and takes the band's final height
    QByteArray Picture;   // encoded image (BMP, PNG...)
    QList<QRectF> Cells;  // ekCells: cell rectangles, same origin as Rect
};

enum TdsBandKind {
    bkReportTitle,   // once, first on the first page
    bkPageHeader,    // top of every page
    bkColumnHeader,  // before the data, again on every page the data continues on
    bkMasterData,    // once per record of the page's Records
    bkFooter,        // after the last record
    bkReportSummary, // once, after everything else
    bkPageFooter     // bottom of every page
};

struct TdsReportBand
{
    TdsBandKind Kind = bkReportTitle;
    double Height = 0;
    QList<TdsReportElement> Elements;
    TdsReportFont Font; // what elements made for the band start with

    bool IsEmpty() const { return Height <= 0 && Elements.isEmpty(); }
    TdsReportElement &Add(const TdsReportElement &Element);
    TdsReportElement *Find(const QString &Name);
};

struct TdsPaper
{
    double Width = 210; // mm, as the paper stands in portrait
    double Height = 297;
    TPrinterOrientation Orientation = poPortrait;

    double PageWidthMM() const { return Orientation == poLandscape ? Height : Width; }
    double PageHeightMM() const { return Orientation == poLandscape ? Width : Height; }
    bool operator==(const TdsPaper &) const = default;
};

// One page layout: printed as often as its bands need pages.
struct TdsReportPage
{
    QString Name;
    TdsPaper Paper;
    double MarginLeft = 10; // mm
    double MarginTop = 10;
    double MarginRight = 10;
    double MarginBottom = 10;
    bool Visible = true;
    QList<TdsReportBand> Bands;
    QList<QStringList> Records; // the master data band's records

    // The band of that kind, made empty on first use.
    TdsReportBand &Band(TdsBandKind Kind);
    const TdsReportBand *FindBand(TdsBandKind Kind) const;
    double UsableWidth() const; // units between the left and right margins
};

struct TdsReport
{
    QList<TdsReportPage> Pages;
    // Called for every element placed on a page (PageNo counts from 1 within the
    // report), e.g. to load the picture that belongs to that page.
    std::function<void(TdsReportElement &Element, int PageNo)> OnBeforePrint;
};

struct TdsPreparedPage
{
    TdsPaper Paper;
    QList<TdsReportElement> Items; // texts resolved, rectangles from the paper's top-left
};

// Prepared pages; appending another prepared report keeps its own page numbers.
struct TdsPreparedReport
{
    QList<TdsPreparedPage> Pages;

    void Append(const TdsPreparedReport &Other) { Pages += Other.Pages; }
};
