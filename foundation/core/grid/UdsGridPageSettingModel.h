#pragma once

#include "UdsPrinters.h"
#include "UdsTypes.h"

#include <QChar>

// Paper, orientation and margins of a grid's printout as the page setup edits them.
struct TdsPageSettings
{
    qint32 PaperSize = 9; // Windows paper number: 8 A3, 9 A4, 256 custom
    TPrinterOrientation Orientation = poPortrait;
    double MarginLeft = 1; // centimetres
    double MarginRight = 1;
    double MarginTop = 1;
    double MarginBottom = 1;

    bool operator==(const TdsPageSettings &) const = default;
};

// The rules of the page setup dialog, without its window.
class TdsGridPageSettingModel
{
public:
    TdsGridPageSettingModel(const TdsPageSettings &Settings, QList<TdsPaperInfo> Papers);

    // What a paper change shows: the size in centimetres and the margin limit.
    struct TPaperView
    {
        QString WidthText;
        QString HeightText;
        double MaxMargin = 0;
    };

    const TdsPageSettings &Settings() const { return FSettings; }
    // The papers offered: the printer's, the custom size left out.
    const QList<TdsPaperInfo> &Papers() const { return FPapers; }
    // The entry of the opened paper, -1 when the printer does not know it.
    int OpenedPaperIndex() const;
    // The size boxes before the first paper change: what a paper without an entry is taken as.
    QString InitialWidthText() const;
    QString InitialHeightText() const;
    // The paper of entry Index (or, for -1, the custom size of the two boxes) in that orientation.
    TPaperView ChangePaper(int Index, const QString &WidthText, const QString &HeightText,
                           TPrinterOrientation Orientation);
    double MaxMargin() const { return FMaxMargin; }

    // Centimetres from millimetres: two decimals when there is a fraction, else whole.
    static QString SizeText(double Millimetres);
    // The smaller size, rounded (halves to even), divided by 3 without remainder.
    static double MaxMarginFor(const QString &WidthText, const QString &HeightText);
    // Copy, Backspace, Cut, digits, and one point that does not stand first.
    static bool AcceptsMarginKey(QChar Key, const QString &Text, int CaretPos);
    // A margin box left: no number is 1, above the limit is the limit, at most two decimals.
    static QString NormalisedMargin(const QString &Text, double MaxMargin);
    static QString MarginText(double Value);

    // OK: the four margin texts are normalised first, then read; the paper is the one
    // chosen last, and stays the opened one when the printer knows no entry for it.
    TdsPageSettings Accept(const QString &Left, const QString &Right, const QString &Top, const QString &Bottom,
                           TPrinterOrientation Orientation) const;

private:
    TdsPageSettings FSettings;
    QList<TdsPaperInfo> FPapers;
    double FMaxMargin = 0;
    int FCurrentPaper = 0;
};
