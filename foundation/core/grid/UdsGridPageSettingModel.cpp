/*
 * Keeps the opened page settings and the printer's papers without the custom size, tracks the
 * paper last chosen and the margin limit it allows, and builds the final settings on OK. Paper
 * sizes come in millimetres and are shown in centimetres. FMaxMargin starts at 0 and is set only
 * by ChangePaper, so Accept without a prior ChangePaper clamps every positive margin to 0.
 */
#include "UdsGridPageSettingModel.h"

#include "UdsMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The size boxes accept a comma for the decimal point as well.
double SizeValue(const QString &Text)
{
    double Value = 0;
    QString Plain = Text.trimmed();
    // A comma becomes a point, so "21,5" reads as 21.5; a text that does not parse gives 0.
    return TdsMath::TryStrToFloat(Plain.replace(QLatin1Char(','), QLatin1Char('.')), Value) ? Value : 0;
}

double MarginValue(const QString &Text)
{
    double Value = 0;
    // A margin that does not parse, an empty box included, counts as 1.
    return TdsMath::TryStrToFloat(Text.trimmed(), Value) ? Value : 1;
}

} // namespace

TdsGridPageSettingModel::TdsGridPageSettingModel(const TdsPageSettings &Settings, QList<TdsPaperInfo> Papers)
    : FSettings(Settings), FCurrentPaper(Settings.PaperSize)
{
    // Papers is taken by value, so its entries are moved rather than copied.
    for (auto &Paper : Papers)
        if (Paper.Number != TdsPrintEnvironment::CustomPaper)
            FPapers.append(std::move(Paper));
}

int TdsGridPageSettingModel::OpenedPaperIndex() const
{
    for (int Index = 0; Index < FPapers.size(); ++Index)
        if (FPapers.at(Index).Number == FSettings.PaperSize)
            return Index;
    return -1;
}

QString TdsGridPageSettingModel::InitialWidthText() const
{
    // Paper 8 starts the boxes at 29.70 by 42.00, any other paper at 21.00 by 29.70.
    return FSettings.PaperSize == 8 ? QStringLiteral("29.70") : QStringLiteral("21.00");
}

QString TdsGridPageSettingModel::InitialHeightText() const
{
    return FSettings.PaperSize == 8 ? QStringLiteral("42.00") : QStringLiteral("29.70");
}

TdsGridPageSettingModel::TPaperView TdsGridPageSettingModel::ChangePaper(int Index, const QString &WidthText,
                                                                         const QString &HeightText,
                                                                         TPrinterOrientation Orientation)
{
    double Width = 0;
    double Height = 0;
    if (Index >= 0 && Index < FPapers.size()) {
        const TdsPaperInfo &Paper = FPapers.at(Index);
        FCurrentPaper = Paper.Number;
        Width = Paper.Width;
        Height = Paper.Height;
    } else {
        // No entry chosen: the boxes give the size, and the opened paper stays.
        FCurrentPaper = FSettings.PaperSize;
        // The boxes hold centimetres, so "21" becomes 210 millimetres, and SizeText turns that
        // back into "21".
        Width = SizeValue(WidthText) * 10;
        Height = SizeValue(HeightText) * 10;
    }
    if (Orientation == poLandscape)
        std::swap(Width, Height);
    TPaperView View{SizeText(Width), SizeText(Height), 0};
    // Stored as well, because Accept clamps the margins with the limit of the last paper change.
    View.MaxMargin = FMaxMargin = MaxMarginFor(View.WidthText, View.HeightText);
    return View;
}

QString TdsGridPageSettingModel::SizeText(double Millimetres)
{
    // 297 millimetres gives 29.7 and so "29.70"; 210 gives 21, which is whole and shown as "21".
    const double Centimetres = TdsMath::RoundDecimal(Millimetres / 10, 2);
    if (Centimetres == std::floor(Centimetres))
        return TdsMath::FloatToStrGeneral(Centimetres);
    return TdsMath::FormatFloat(QStringLiteral("0.00"), Centimetres);
}

double TdsGridPageSettingModel::MaxMarginFor(const QString &WidthText, const QString &HeightText)
{
    const double Smaller = std::min(SizeValue(WidthText), SizeValue(HeightText));
    // The integer division is meant: the largest margin is a whole third of the smaller side.
    return double(qint64(std::nearbyint(Smaller)) / 3); // NOLINT(bugprone-integer-division)
}

bool TdsGridPageSettingModel::AcceptsMarginKey(QChar Key, const QString &Text, int CaretPos)
{
    if (Key == QChar(3) || Key == QChar(8) || Key == QChar(24))
        return true;
    if (Key >= QLatin1Char('0') && Key <= QLatin1Char('9'))
        return true;
    // A point is refused when the text already has one or the caret stands at the start.
    return Key == QLatin1Char('.') && !Text.contains(QLatin1Char('.')) && CaretPos > 0;
}

QString TdsGridPageSettingModel::NormalisedMargin(const QString &Text, double MaxMargin)
{
    // An empty box becomes "1", and "9" with a limit of 7 becomes "7".
    return TdsMath::FormatFloat(QStringLiteral("0.##"), std::min(MarginValue(Text), MaxMargin));
}

QString TdsGridPageSettingModel::MarginText(double Value)
{
    return TdsMath::FloatToStrGeneral(Value);
}

TdsPageSettings TdsGridPageSettingModel::Accept(const QString &Left, const QString &Right, const QString &Top,
                                                const QString &Bottom, TPrinterOrientation Orientation) const
{
    TdsPageSettings Result = FSettings;
    Result.PaperSize = FCurrentPaper;
    Result.Orientation = Orientation;
    // Each margin is read back from its normalised text, so the stored value is what the box would
    // show after leaving it.
    Result.MarginLeft = MarginValue(NormalisedMargin(Left, FMaxMargin));
    Result.MarginRight = MarginValue(NormalisedMargin(Right, FMaxMargin));
    Result.MarginTop = MarginValue(NormalisedMargin(Top, FMaxMargin));
    Result.MarginBottom = MarginValue(NormalisedMargin(Bottom, FMaxMargin));
    return Result;
}
