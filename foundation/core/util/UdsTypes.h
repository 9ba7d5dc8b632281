#pragma once

#include <QString>

// The types that the grid, its printout and spreadsheet export, the controls and
// the report engine share, each defined here once.

// Report lengths are units of 1/96 inch; paper sizes and margins are millimetres.
constexpr double dsUnitsPerInch = 96.0;
constexpr double dsUnitsPerMM = dsUnitsPerInch / 25.4;

enum TPrinterOrientation { poPortrait, poLandscape };

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A font described without a display, as printouts name it.
struct TdsReportFont
{
    QString Name = QStringLiteral("宋体");
    double Height = 12; // character height in units, as the forms give it
    bool Bold = false;

    bool operator==(const TdsReportFont &) const = default;
};
