#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

struct TdsPreparedReport;

// Reading PDFs back through poppler-utils, as a user's viewer would.
bool HasPdfTools();
int PdfPageCount(const QString &FileName);    // -1 when pdfinfo cannot read it
QString PdfPageSize(const QString &FileName); // e.g. "595 x 842 pts (A4)"
QString PdfText(const QString &FileName);     // pdftotext -layout
// qpdf --check finds the file sound; Report holds what it said.
bool QpdfFindsNoFault(const QString &FileName, QString *Report = nullptr);
// pdftoppm of every page, at Dpi dots per inch.
bool PdfRendersToPng(const QString &FileName, const QString &Prefix, int Dpi = 50);

// A word as pdftotext -bbox-layout places it: page from 1, box in points from
// the page's top-left.
struct TPdfWord
{
    int Page = 0;
    QRectF Box;
    QString Text;
};
QList<TPdfWord> PdfWords(const QString &FileName);
// The words that lie in no text or cell element of their page that holds them,
// each with its place; layout units are 1/96 inch, the words' boxes points.
QStringList WordsOutsideTheirCells(const TdsPreparedReport &Report, const QList<TPdfWord> &Words);
