#include "UdsReportPaginator.h"

#include <algorithm>

QStringList TdsTextMeasurer::WrapLines(const QString &Text, const TdsReportFont &Font, double Width,
                                       bool WordWrap) const
{
    QStringList Lines;
    QString Plain = Text;
    Plain.remove(QLatin1Char('\r'));
    for (const QString &Paragraph : Plain.split(QLatin1Char('\n'))) {
        const QStringView View(Paragraph);
        if (!WordWrap || TextWidth(View, Font) <= Width) {
            Lines << Paragraph;
            continue;
        }
        qsizetype Start = 0;
        while (Start < View.size()) {
            const QStringView Rest = View.mid(Start);
            if (TextWidth(Rest, Font) <= Width) {
                Lines << Rest.toString();
                break;
            }
            double LineWidth = 0;
            qsizetype End = Start;
            qsizetype AfterBlank = -1;
            while (End < View.size()) {
                const qsizetype Step = View[End].isHighSurrogate() && End + 1 < View.size() ? 2 : 1;
                const double CharWidth = TextWidth(View.mid(End, Step), Font);
                if (LineWidth + CharWidth > Width && End > Start)
                    break;
                LineWidth += CharWidth;
                End += Step;
                if (View[End - 1] == QLatin1Char(' '))
                    AfterBlank = End;
            }
            // Latin words move whole to the next line when the line holds a blank.
            if (End < View.size() && AfterBlank > Start && View[End] != QLatin1Char(' '))
                End = AfterBlank;
            Lines << View.mid(Start, End - Start).toString();
            Start = End;
        }
    }
    return Lines;
}

double TdsTextMeasurer::TextHeight(const TdsReportElement &Element, const QString &Text) const
{
    const QStringList Lines =
        WrapLines(Text, Element.Font, Element.Rect.width() - 2 * Element.GapX, Element.WordWrap);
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
    void Place(const TdsReportBand *Band, const QStringList *Record = nullptr, int Line = 0,
               double Reserve = 0);
    void StartPage(bool First);
    void FinishPage();

    const TdsTextMeasurer &FMeasurer;
    const TdsReport &FReport;
    TdsPreparedReport &FOutput;
    const TdsReportPage *FPage = nullptr;
    double FY = 0;
    double FBottom = 0;
    bool FInData = false;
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
    return Text.replace(dsPageToken, QString::number(FOutput.Pages.size()));
}

double TPageFlow::BandHeight(const TdsReportBand &Band, const QStringList *Record, int Line) const
{
    double Height = Band.Height;
    for (const auto &Element : Band.Elements)
        if (Element.Stretch && Element.Kind == ekText) {
            const double Needed = FMeasurer.TextHeight(Element, ResolvedText(Element, Record, Line));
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
    FBottom = (FPage->Paper.PageHeightMM() - FPage->MarginBottom) * dsUnitsPerMM
              - (PageFooter ? PageFooter->Height : 0);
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
        Place(Page.FindBand(bkColumnHeader), nullptr, 0, FirstRow);
        FInData = true;
        for (qsizetype Index = 0; Index < Page.Records.size(); ++Index)
            Place(Master, &Page.Records.at(Index), int(Index + 1));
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
