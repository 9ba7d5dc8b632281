/*
 * Breaks text into lines by Chinese typesetting rules, fits a memo's text into its box by stepping
 * the font down, and lays a report's bands out on prepared pages. NextBreak finds each line's end,
 * Wrap collects the lines with their widths, and FitText and TextHeight build on Wrap. Prepare
 * runs one TPageFlow over every visible layout into a single output, so page numbers run on across
 * layouts, and only then fills in [TotalPages#].
 */
#include "UdsReportPaginator.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Widths are sums of floating-point advances: equal ones must compare equal.
constexpr double Tolerance = 1e-6;

// No line may open with a closing mark nor end with an opening one; a tick box is treated like an
// opening mark and keeps the word after it.
const QString ClosingMarks = u"。，、；：？！）》」』〉】〕］”’.,;:?!)]"_s;
const QString OpeningMarks = u"（《「『〈【〔［“‘(["_s;
const QString TickBoxes = u"☐□☑☒"_s;

bool IsBlank(QChar Char)
{
    return Char == u' ' || Char == u'\x3000';
}

bool IsTickBox(QChar Char)
{
    return TickBoxes.contains(Char);
}

// Latin letters, digits and signs: a run of them is one word.
bool IsLatin(QChar Char)
{
    return Char.unicode() < 0x2E80 && !IsBlank(Char) && !IsTickBox(Char);
}

// Inside the word that follows a tick box ("☐ 实际成本"): the box keeps it whole.
// Chinese words have no blanks around them, so a word is taken as four characters at most.
bool InTickedWord(QStringView Text, qsizetype At)
{
    constexpr qsizetype WordLength = 4;
    // Example with "☐ 实际成本率": before 际 the walk back passes 实 and the blank and meets the box, so
    // there is no break; before 率 it stops four characters back at 实, which is no box, so a break
    // is allowed.
    if (!Text[At].isLetterOrNumber() || !Text[At - 1].isLetterOrNumber())
        return false;
    qsizetype Pos = At - 1;
    while (Pos >= 0 && Text[Pos].isLetterOrNumber() && At - Pos < WordLength)
        --Pos;
    while (Pos >= 0 && IsBlank(Text[Pos]))
        --Pos;
    return Pos >= 0 && IsTickBox(Text[Pos]);
}

bool CanBreakBefore(QStringView Text, qsizetype At)
{
    const QChar Char = Text[At];
    if (Char.isLowSurrogate() || IsBlank(Char) || ClosingMarks.contains(Char))
        return false;
    qsizetype Prior = At - 1;
    while (Prior >= 0 && IsBlank(Text[Prior]))
        --Prior;
    if (Prior < 0 || OpeningMarks.contains(Text[Prior]) || IsTickBox(Text[Prior]))
        return false;
    // Blanks stand between the two characters, so the break falls on them, as between two Latin
    // words in "Net total".
    if (Prior < At - 1)
        return true;
    // Adjacent characters with no blank: Latin next to Latin never breaks, and Chinese next to
    // anything may, unless it is inside a ticked word.
    return !(IsLatin(Text[Prior]) && IsLatin(Char)) && !InTickedWord(Text, At);
}

qsizetype SkipBlanks(QStringView Text, qsizetype At)
{
    while (At < Text.size() && IsBlank(Text[At]))
        ++At;
    return At;
}

QStringView TrimmedEnd(QStringView Line)
{
    while (!Line.isEmpty() && IsBlank(Line.back()))
        Line.chop(1);
    return Line;
}

bool IsOneCharacter(QStringView Text)
{
    return Text.size() == 1 || (Text.size() == 2 && Text[0].isHighSurrogate());
}

} // namespace

// The last break within Width after Start, or the end when the rest fits; a
// line holds one character at least.
qsizetype TdsTextMeasurer::NextBreak(QStringView Text, qsizetype Start, const TdsReportFont &Font, double Width) const
{
    double LineWidth = 0;
    qsizetype Allowed = -1;
    qsizetype At = Start;
    while (At < Text.size()) {
        const qsizetype Step = Text[At].isHighSurrogate() && At + 1 < Text.size() ? 2 : 1;
        // Allowed is checked before this character's width is added, so the break just before the
        // overflowing character counts.
        if (At > Start && CanBreakBefore(Text, At))
            Allowed = At;
        // Blanks at the end of a line are dropped, so they may reach past it.
        LineWidth += TextWidth(Text.mid(At, Step), Font);
        // The first character is never tested, so a line holds at least one. Example: width 10 and
        // breakable characters 3 wide each give running widths 3, 6, 9 and then 12 at index 3,
        // where Allowed is 3, so three characters fit.
        if (At > Start && !IsBlank(Text[At]) && LineWidth > Width + Tolerance)
            return Allowed > Start ? Allowed : At;
        At += Step;
    }
    // Every return lies past Start, which keeps Wrap's loop moving forward.
    return At;
}

QStringList TdsTextMeasurer::WrapLines(const QString &Text, const TdsReportFont &Font, double Width,
                                       bool WordWrap) const
{
    QList<double> Widths;
    return Wrap(Text, Font, Width, WordWrap, Widths);
}

QStringList TdsTextMeasurer::Wrap(const QString &Text, const TdsReportFont &Font, double Width, bool WordWrap,
                                  QList<double> &Widths) const
{
    QStringList Lines;
    const auto Add = [&](const QString &Line, double LineWidth) {
        Lines << Line;
        Widths << LineWidth;
    };
    QString Plain = Text;
    Plain.remove(QLatin1Char('\r'));
    // A tab would be drawn at a tab stop, far past the field: it prints as a blank.
    Plain.replace(QLatin1Char('\t'), QLatin1Char(' '));
    for (const QString &Paragraph : Plain.split(QLatin1Char('\n'))) {
        const QStringView View(Paragraph);
        const double Whole = TextWidth(View, Font);
        // When WordWrap is off, such a line may still be wider than Width; FitText then steps the
        // font down, and PlaceLines chops whatever still overflows.
        if (!WordWrap || Whole <= Width + Tolerance) {
            Add(Paragraph, Whole);
            continue;
        }
        qsizetype Start = 0;
        while (Start < View.size()) {
            qsizetype Break = NextBreak(View, Start, Font, Width);
            // Example: in "ABCDE", four characters fit, so the break falls before the lone E. The
            // nearest earlier break is before D, and "DE" fits, so the lines become "ABC" and
            // "DE". Only that nearest break is tried.
            if (Break < View.size() && IsOneCharacter(View.mid(SkipBlanks(View, Break)))) {
                // A last line of one character takes its neighbour along.
                for (qsizetype Earlier = Break - 1; Earlier > Start; --Earlier)
                    if (CanBreakBefore(View, Earlier)) {
                        if (TextWidth(View.mid(Earlier), Font) <= Width + Tolerance)
                            Break = Earlier;
                        break;
                    }
            }
            // A line ended by a break drops its trailing blanks; the paragraph's last line is kept
            // as it is.
            const QString Line = Break >= View.size() ? View.mid(Start).toString()
                                                      : TrimmedEnd(View.mid(Start, Break - Start)).toString();
            Add(Line, TextWidth(Line, Font));
            if (Break >= View.size())
                break;
            Start = SkipBlanks(View, Break);
        }
    }
    return Lines;
}

TdsFittedText TdsTextMeasurer::FitText(const TdsReportElement &Element) const
{
    const QRectF Inner = Element.Rect.adjusted(Element.GapX, Element.GapY, -Element.GapX, -Element.GapY);
    // A font already smaller than dsMinFittedFontHeight is never enlarged, because the floor is
    // then its own height.
    const double Floor = std::min(Element.Font.Height, dsMinFittedFontHeight);
    TdsFittedText Fitted;
    Fitted.Font = Element.Font;
    QStringList Lines;
    QList<double> Widths;
    for (;;) {
        // Spacing shrinks with the font: 4 units at height 20 become 3 at height 15.
        Fitted.LineSpacing = Element.LineSpacing * Fitted.Font.Height / Element.Font.Height;
        Widths.clear();
        Lines = Wrap(Element.Text, Fitted.Font, Inner.width(), Element.WordWrap, Widths);
        const double Count = double(Lines.size());
        const bool Fits =
            Count * LineHeight(Fitted.Font) + (Count - 1) * Fitted.LineSpacing <= Inner.height() + Tolerance
            && *std::max_element(Widths.begin(), Widths.end()) <= Inner.width() + Tolerance;
        if (Fits || Fitted.Font.Height <= Floor)
            break;
        // Each step goes to the next whole height below: 10.5 becomes 10 and 12 becomes 11, never
        // going under Floor. Each step rewraps the text, since a smaller font changes the breaks.
        Fitted.Font.Height = std::max(Floor, std::ceil(Fitted.Font.Height) - 1);
    }
    Fitted.Lines = PlaceLines(Lines, Widths, Element, Fitted.Font, Fitted.LineSpacing);
    Fitted.Clipped = Fitted.Lines.size() < Lines.size();
    for (qsizetype Index = 0; !Fitted.Clipped && Index < Fitted.Lines.size(); ++Index)
        Fitted.Clipped = Fitted.Lines.at(Index).Text != Lines.at(Index);
    return Fitted;
}

// The lines placed in the element's inner box by its alignments; what does not
// fit is left off, lines below the box and characters past its right side.
QList<TdsTextLine> TdsTextMeasurer::PlaceLines(const QStringList &Lines, const QList<double> &Widths,
                                               const TdsReportElement &Element, const TdsReportFont &Font,
                                               double LineSpacing) const
{
    const QRectF Inner = Element.Rect.adjusted(Element.GapX, Element.GapY, -Element.GapX, -Element.GapY);
    const double Height = LineHeight(Font);
    const double Total = double(Lines.size()) * Height + double(Lines.size() - 1) * LineSpacing;
    double Y = Inner.top();
    // Vertical alignment applies only when every line fits; otherwise the text starts at the top
    // so that its first lines show.
    if (Total <= Inner.height() + Tolerance) {
        if (Element.VAlign == vaCenter)
            Y += (Inner.height() - Total) / 2;
        else if (Element.VAlign == vaBottom)
            Y += Inner.height() - Total;
    }
    QList<TdsTextLine> Placed;
    for (qsizetype Index = 0; Index < Lines.size(); ++Index) {
        if (Y + Height > Inner.bottom() + Tolerance)
            break;
        QString Shown = Lines.at(Index);
        double Width = Widths.at(Index);
        // Characters come off the end, a surrogate pair at a time, and the line is measured again
        // after each.
        while (Width > Inner.width() + Tolerance && !Shown.isEmpty()) {
            Shown.chop(Shown.size() > 1 && Shown.at(Shown.size() - 2).isHighSurrogate() ? 2 : 1);
            Width = TextWidth(Shown, Font);
        }
        double X = Inner.left();
        if (Element.HAlign == taCenter)
            X += (Inner.width() - Width) / 2;
        else if (Element.HAlign == taRightJustify)
            X += Inner.width() - Width;
        Placed.append({Shown, QRectF(X, Y, Width, Height)});
        Y += Height + LineSpacing;
    }
    return Placed;
}

double TdsTextMeasurer::TextHeight(const TdsReportElement &Element, const QString &Text) const
{
    // Measured in the element's own font, without FitText's stepping down. For example, three
    // lines of height 10 with spacing 2 and GapY 1 give 30 + 4 + 2 = 36.
    const QStringList Lines = WrapLines(Text, Element.Font, Element.Rect.width() - 2 * Element.GapX, Element.WordWrap);
    const double Count = Lines.size();
    return Count * LineHeight(Element.Font) + (Count - 1) * Element.LineSpacing + 2 * Element.GapY;
}

namespace {

// Lays out the pages of one report; page numbers count within it.
class TPageFlow
{
public:
    TPageFlow(const TdsTextMeasurer &Measurer, const TdsReport &Report, TdsPreparedReport &Output)
        : FMeasurer(Measurer), FReport(Report), FOutput(Output)
    {
    }

    void Run(const TdsReportPage &Page);
    void ResolveTotalPages();

private:
    QString ResolvedText(const TdsReportElement &Element, const QStringList *Record, int Line) const;
    double BandHeight(const TdsReportBand &Band, const QStringList *Record, int Line) const;
    void Emit(const TdsReportBand &Band, const QStringList *Record, int Line, double Height);
    void Place(const TdsReportBand *Band, const QStringList *Record = nullptr, int Line = 0, double Reserve = 0);
    void StartPage(bool First);
    void FinishPage();

    const TdsTextMeasurer &FMeasurer;
    const TdsReport &FReport;
    TdsPreparedReport &FOutput;
    const TdsReportPage *FPage = nullptr;
    double FY = 0;
    double FBottom = 0;
    // True while the master records print, so that a new page repeats the column header.
    bool FInData = false;
    // Whether the page holds more than its headers; a page without body is never ended to make
    // room for a band.
    bool FPageHasBody = false;
    // Items whose [TotalPages#] waits for the last page: page index, item index.
    QList<std::pair<qsizetype, qsizetype>> FTotalPagesItems;
};

QString TPageFlow::ResolvedText(const TdsReportElement &Element, const QStringList *Record, int Line) const
{
    // Bound values print as they are; only layout texts carry tokens.
    if (Element.Binding >= 0)
        return Record && Element.Binding < Record->size() ? Record->at(Element.Binding) : QString();
    QString Text = Element.Text;
    if (Line > 0)
        Text.replace(dsLineToken, QString::number(Line));
    // StartPage has already appended the current page, so the count is that page's number counting
    // from 1.
    return Text.replace(dsPageToken, QString::number(FOutput.Pages.size()));
}

double TPageFlow::BandHeight(const TdsReportBand &Band, const QStringList *Record, int Line) const
{
    double Height = Band.Height;
    for (const auto &Element : Band.Elements)
        if (Element.Stretch && Element.Kind == ekText) {
            const double Needed = FMeasurer.TextHeight(Element, ResolvedText(Element, Record, Line));
            // A stretching text grows the band to its top plus the larger of its rectangle and its
            // text, and never shrinks it. For example, band height 20 and a text at top 5, 10
            // high, that needs 30 give a band of 35.
            Height = std::max(Height, Element.Rect.top() + std::max(Element.Rect.height(), Needed));
        }
    return Height;
}

void TPageFlow::Emit(const TdsReportBand &Band, const QStringList *Record, int Line, double Height)
{
    auto &Items = FOutput.Pages.last().Items;
    const double Left = FPage->MarginLeft * dsUnitsPerMM;
    for (const auto &Element : Band.Elements) {
        TdsReportElement Item = Element;
        if (Item.Kind == ekText || Item.Kind == ekCells)
            Item.Text = ResolvedText(Element, Record, Line);
        if (Item.Stretch)
            Item.Rect.setHeight(Height - Item.Rect.top());
        const QPointF Offset(Left, FY);
        Item.Rect.translate(Offset);
        for (auto &Cell : Item.Cells)
            Cell.translate(Offset);
        if (FReport.OnBeforePrint)
            FReport.OnBeforePrint(Item, int(FOutput.Pages.size()));
        // Only layout texts are checked, as bound values take no tokens. The index is taken before
        // the append, so it is the new item's index.
        if (Element.Binding < 0 && Element.Text.contains(dsTotalPagesToken))
            FTotalPagesItems.append({FOutput.Pages.size() - 1, Items.size()});
        Items.append(std::move(Item));
    }
    FY += Height;
}

void TPageFlow::Place(const TdsReportBand *Band, const QStringList *Record, int Line, double Reserve)
{
    if (!Band || Band->IsEmpty())
        return;
    const double Height = BandHeight(*Band, Record, Line);
    // A band taller than an empty page still goes on it: it cannot get more room anywhere.
    if (FPageHasBody && FY + Height + Reserve > FBottom) {
        FinishPage();
        StartPage(false);
    }
    Emit(*Band, Record, Line, Height);
    FPageHasBody = true;
}

void TPageFlow::StartPage(bool First)
{
    TdsPreparedPage Prepared;
    Prepared.Paper = FPage->Paper;
    FOutput.Pages.append(Prepared);
    FY = FPage->MarginTop * dsUnitsPerMM;
    const TdsReportBand *PageFooter = FPage->FindBand(bkPageFooter);
    FBottom =
        (FPage->Paper.PageHeightMM() - FPage->MarginBottom) * dsUnitsPerMM - (PageFooter ? PageFooter->Height : 0);
    FPageHasBody = false;
    if (First)
        Place(FPage->FindBand(bkReportTitle));
    // Headers alone do not make a page worth ending: the next band stays with them.
    const bool HasTitle = FPageHasBody;
    Place(FPage->FindBand(bkPageHeader));
    if (FInData)
        Place(FPage->FindBand(bkColumnHeader));
    FPageHasBody = HasTitle;
}

void TPageFlow::FinishPage()
{
    const TdsReportBand *PageFooter = FPage->FindBand(bkPageFooter);
    if (PageFooter && !PageFooter->IsEmpty()) {
        // The footer goes at the fixed foot of the page, whatever room the bands left.
        FY = FBottom;
        Emit(*PageFooter, nullptr, 0, PageFooter->Height);
    }
}

void TPageFlow::Run(const TdsReportPage &Page)
{
    if (!Page.Visible)
        return;
    FPage = &Page;
    FInData = false;
    StartPage(true);
    const TdsReportBand *Master = Page.FindBand(bkMasterData);
    if (Master && !Master->IsEmpty() && !Page.Records.isEmpty()) {
        // The column header never stands alone at the foot of a page.
        const double FirstRow = BandHeight(*Master, &Page.Records.first(), 1);
        // FInData is still false here, so a page break caused by the column header does not place
        // the header twice.
        Place(Page.FindBand(bkColumnHeader), nullptr, 0, FirstRow);
        FInData = true;
        for (qsizetype Index = 0; Index < Page.Records.size(); ++Index)
            Place(Master, &Page.Records.at(Index), int(Index + 1));
        // The footer still counts as data, so a page it starts repeats the column header.
        Place(Page.FindBand(bkFooter));
        FInData = false;
    }
    Place(Page.FindBand(bkReportSummary));
    FinishPage();
}

void TPageFlow::ResolveTotalPages()
{
    const QString Total = QString::number(FOutput.Pages.size());
    for (const auto &[PageIndex, ItemIndex] : FTotalPagesItems)
        FOutput.Pages[PageIndex].Items[ItemIndex].Text.replace(dsTotalPagesToken, Total);
}

} // namespace

TdsPreparedReport TdsReportPaginator::Prepare(const TdsReport &Report) const
{
    TdsPreparedReport Output;
    TPageFlow Flow(FMeasurer, Report, Output);
    for (const auto &Page : Report.Pages)
        Flow.Run(Page);
    Flow.ResolveTotalPages();
    return Output;
}
