#pragma once

#include "UdsReportPaginator.h"

// Every character as wide as the font is high, every line as high: page breaks
// and wraps are known without fonts.
class TFixedTextMeasurer : public TdsTextMeasurer
{
public:
    double LineHeight(const TdsReportFont &Font) const override { return Font.Height; }
    double TextWidth(QStringView Text, const TdsReportFont &Font) const override
    {
        return double(Text.size()) * Font.Height;
    }
};
