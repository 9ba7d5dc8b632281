#pragma once

#include "UdsExcelUtils.h"

#include <QByteArray>
#include <QByteArrayView>

// The two file formats behind TdsExcelUtils::ReadFirstSheet. Both raise EdsError
// with a message for the user.
class TdsXlsxReader
{
public:
    TdsXlsxReader() = delete;
    static TdsSheet Read(const QString &FileName, const TdsSheetLimits &Limits, const std::function<void()> &Tick);
};

// Runs the reader program (ds-xls-reader) beside the running program on the file and
// takes the cells it streams back: a crash, a limit, a time-out or a malformed stream
// of the reader makes the file invalid.
class TdsXlsReader
{
public:
    TdsXlsReader() = delete;
    static TdsSheet Read(const QString &FileName, const TdsSheetLimits &Limits, const std::function<void()> &Tick);
    static TdsSheet ReadWith(const QString &Program, const QString &FileName, const TdsSheetLimits &Limits,
                             const std::function<void()> &Tick);
    static QString ReaderProgram();
};

// The parent's side of the reader's stream (UdsXlsFrames.h): every frame is checked
// before its cell is taken.
class TdsXlsCellStream
{
public:
    enum TState { csReading, csComplete, csMalformed, csTooManyCells, csTooMuchText };

    explicit TdsXlsCellStream(qsizetype MaxCells, qsizetype MaxTextChars = TdsSheetLimits().MaxTextChars)
        : FMaxCells(MaxCells), FMaxTextChars(MaxTextChars)
    {
    }
    // Takes the bytes that arrived; the frames they complete become cells.
    TState Feed(QByteArrayView Bytes);
    TState State() const { return FState; }
    // The sheet once the stream is complete.
    TdsSheet TakeSheet();

private:
    qsizetype FMaxCells;
    qsizetype FMaxTextChars;
    TState FState = csReading;
    QByteArray FPending;
    TdsSheet FSheet;
    bool FHasSize = false;
    quint32 FRows = 0;
    quint32 FCols = 0;
    qint64 FLast = -1; // row * FCols + column of the last cell
    quint32 FFrames = 0;

    qsizetype TakeFrame(QByteArrayView Bytes);
    qsizetype TakeCell(char Kind, QByteArrayView Bytes);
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
    static QString TooMuchTextMessage(const QString &FileName, qsizetype MaxTextChars);
    static QString TooLargeMessage(const QString &FileName);
};
