#pragma once

#include "UdsExcelUtils.h"

// The two file formats behind TdsExcelUtils::ReadFirstSheet. Both raise EdsError
// with a message for the user.
class TdsXlsxReader
{
public:
    TdsXlsxReader() = delete;
    static TdsSheet Read(const QString &FileName, const TdsSheetLimits &Limits, const std::function<void()> &Tick);
};

class TdsXlsReader
{
public:
    TdsXlsReader() = delete;
    static TdsSheet Read(const QString &FileName, const TdsSheetLimits &Limits, const std::function<void()> &Tick);
};

// Texts shared by both readers.
class TdsSheetTexts
{
public:
    TdsSheetTexts() = delete;
    // Days since the spreadsheet epoch: "yyyy-mm-dd", with " hh:mm:ss" when there is a
    // time of day, or the time alone for a serial below one day.
    static QString SerialToText(double Serial, bool Date1904);
    static QString TooManyCellsMessage(const QString &FileName, qsizetype MaxCells);
    static QString TooLargeMessage(const QString &FileName);
};
