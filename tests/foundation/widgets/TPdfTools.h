#pragma once

#include <QString>

// Reading PDFs back through poppler-utils, as a user's viewer would.
bool HasPdfTools();
int PdfPageCount(const QString &FileName);       // -1 when pdfinfo cannot read it
QString PdfPageSize(const QString &FileName);    // e.g. "595 x 842 pts (A4)"
QString PdfText(const QString &FileName);        // pdftotext -layout
bool PdfRendersToPng(const QString &FileName, const QString &Prefix);  // pdftoppm of every page
