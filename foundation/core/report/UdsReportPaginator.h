#pragma once

#include "UdsReportModel.h"

#include <QStringView>

// How wide and high text comes out. The renderer measures with real fonts;
// tests give fixed figures so that page breaks are known in advance.
class TdsTextMeasurer
{
public:
    virtual ~TdsTextMeasurer() = default;
    virtual double LineHeight(const TdsReportFont &Font) const = 0;
    virtual double TextWidth(QStringView Text, const TdsReportFont &Font) const = 0;

    // Lines of Text within Width: breaks at line feeds and, when wrapping, before
    // the character that would overflow (after the last blank where a line has one).
    QStringList WrapLines(const QString &Text, const TdsReportFont &Font, double Width, bool WordWrap) const;
    // Height of the element's text in its rectangle's width, inner gaps included.
    double TextHeight(const TdsReportElement &Element, const QString &Text) const;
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
