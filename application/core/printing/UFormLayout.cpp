/*
 * Helpers that place the elements of the printed forms. TFormBand turns coordinates and a
 * TFormLook into elements of one band, all in 宋体, and adds rules, frames, pictures and groups of
 * cells. FormPage and BandlessBand give a page whose single title band fills the height between
 * the margins. ReadPicture and PagePictures load picture bytes, the latter once per printed page,
 * and the two date helpers format the fill and stamp dates.
 */
#include "UFormLayout.h"

#include <QFile>

using namespace Qt::StringLiterals;

TdsReportElement &TFormBand::Add(TdsElementKind Kind, const QString &Name, const QRectF &Rect, const QString &Text,
                                 const TFormLook &Look)
{
    TdsReportElement Element;
    Element.Kind = Kind;
    Element.Name = Name;
    Element.Rect = Rect;
    Element.Text = Text;
    Element.Font = {QStringLiteral("宋体"), Look.Size, Look.Bold};
    Element.HAlign = Look.HAlign;
    Element.VAlign = Look.VAlign;
    Element.LineSpacing = Look.LineSpacing;
    // A box one line high keeps its line whole: the fonts here run a little wider
    // than those the positions were made for, and a wrapped line would vanish below.
    Element.WordWrap = Look.WordWrap && Rect.height() >= 2 * Look.Size;
    return FBand.Add(Element);
}

TdsReportElement &TFormBand::Text(const QString &Name, double X, double Y, double W, double H, const QString &Text,
                                  const TFormLook &Look)
{
    return Add(ekText, Name, QRectF(X, Y, W, H), Text, Look);
}

TdsReportElement &TFormBand::Cells(const QString &Name, const QList<QRectF> &Rects, const QString &Text,
                                   const TFormLook &Look)
{
    // Rects must hold at least one cell. The element's frame is the union of the first and last
    // cells, which covers them all when the cells run in order.
    auto &Element = Add(ekCells, Name, Rects.first().united(Rects.last()), Text, Look);
    Element.Cells = Rects;
    return Element;
}

QList<QRectF> TFormBand::Row(const QList<double> &Xs, double Y, double W, double H)
{
    QList<QRectF> Rects;
    for (const double X : Xs)
        Rects << QRectF(X, Y, W, H);
    return Rects;
}

QList<QRectF> TFormBand::Between(const QList<double> &Edges, double Y, double H)
{
    QList<QRectF> Rects;
    // n edges give n - 1 adjacent cells; for example, edges {0, 216, 384} give widths 216 and 168.
    for (qsizetype Index = 1; Index < Edges.size(); ++Index)
        Rects << QRectF(Edges.at(Index - 1), Y, Edges.at(Index) - Edges.at(Index - 1), H);
    return Rects;
}

TdsReportElement &TFormBand::Picture(const QString &Name, double X, double Y, double W, double H)
{
    return Add(ekPicture, Name, QRectF(X, Y, W, H), QString(), {});
}

void TFormBand::Rule(double X1, double Y1, double X2, double Y2)
{
    // A rule is stored as the rectangle from one end point to the other: zero height for a
    // horizontal rule, zero width for a vertical one.
    Add(ekRule, QString(), QRectF(QPointF(X1, Y1), QPointF(X2, Y2)), QString(), {});
}

void TFormBand::HRules(const QList<double> &Ys, double X1, double X2)
{
    for (const double Y : Ys)
        Rule(X1, Y, X2, Y);
}

void TFormBand::VRules(const QList<double> &Xs, double Y1, double Y2)
{
    for (const double X : Xs)
        Rule(X, Y1, X, Y2);
}

void TFormBand::Rectangle(double X, double Y, double W, double H)
{
    Add(ekRectangle, QString(), QRectF(X, Y, W, H), QString(), {});
}

TdsReportPage FormPage(const QString &Name, double Margin)
{
    TdsReportPage Page;
    Page.Name = Name;
    Page.MarginLeft = Page.MarginTop = Page.MarginRight = Page.MarginBottom = Margin;
    return Page;
}

TdsReportBand &BandlessBand(TdsReportPage &Page)
{
    TdsReportBand &Band = Page.Band(bkReportTitle);
    // The margins are subtracted in millimetres before the result is converted to report units, so
    // the one band covers the whole printable height.
    Band.Height = (Page.Paper.PageHeightMM() - Page.MarginTop - Page.MarginBottom) * dsUnitsPerMM;
    return Band;
}

QByteArray ReadPicture(const QString &FileName)
{
    QFile File(FileName);
    // A missing or unreadable file gives an empty picture rather than an error.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

std::function<void(TdsReportElement &, int)> PagePictures(const QString &ElementName, const QString &FilePattern)
{
    return [ElementName, FilePattern](TdsReportElement &Element, int PageNo) {
        // Elements with any other name are left as they are, so the hook can run on every element
        // of the page.
        if (Element.Name == ElementName)
            Element.Picture = ReadPicture(FilePattern.arg(PageNo - 1));
    };
}

QString FillDateText(const QDate &Date)
{
    return Date.toString(u"yyyy年MM月dd日"_s);
}

QString StampDateText(const QDate &Date)
{
    return Date.toString(u"yyyy 年 MM 月 dd 日"_s);
}
