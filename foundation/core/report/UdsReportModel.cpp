/*
 * Lookups of the report layout. Bands and elements are found by a linear search, and the first
 * match by kind or name wins. Band appends an empty band of the asked kind the first time that
 * kind is requested.
 */
#include "UdsReportModel.h"

TdsReportElement &TdsReportBand::Add(const TdsReportElement &Element)
{
    Elements.append(Element);
    return Elements.last();
}

TdsReportElement *TdsReportBand::Find(const QString &Name)
{
    for (auto &Element : Elements)
        if (Element.Name == Name)
            return &Element;
    return nullptr;
}

TdsReportBand &TdsReportPage::Band(TdsBandKind Kind)
{
    for (auto &Band : Bands)
        if (Band.Kind == Kind)
            return Band;
    Bands.append(TdsReportBand{Kind, 0, {}, {}});
    return Bands.last();
}

const TdsReportBand *TdsReportPage::FindBand(TdsBandKind Kind) const
{
    for (const auto &Band : Bands)
        if (Band.Kind == Kind)
            return &Band;
    return nullptr;
}

double TdsReportPage::UsableWidth() const
{
    return (Paper.PageWidthMM() - MarginLeft - MarginRight) * dsUnitsPerMM;
}
