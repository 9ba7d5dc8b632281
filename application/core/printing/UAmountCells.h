#pragma once

#include <QString>

#include <optional>

// Amounts on the printed forms stand in ten one-character cells under these units.
inline const QString AmountCellUnits = QStringLiteral("仟佰拾万仟佰拾元角分");
constexpr int AmountCellCount = 10;

// An amount cell of a grid as a number; nothing for an empty or unreadable cell.
std::optional<double> ParseAmount(const QString &CellText);
// "0.00", or empty for an empty cell.
QString FormatAmount(const QString &CellText);
// True when the amount needs more than the ten cells (100,000,000 and above).
bool AmountExceedsCells(double Amount);

// Ten characters, right-aligned in fen with "￥" before the first digit; ten
// blanks for no amount, a negative one or one that needs more than ten cells.
QString AmountToCells(std::optional<double> Amount);
// Each digit as its capital, "￥" as "V" (the mark of the capital row), else a blank.
QString AmountToCapitalCells(const QString &Cells);
