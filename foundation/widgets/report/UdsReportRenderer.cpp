/*
 * Draws prepared report pages with QPainter onto printers, PDF writers and page images, and saves
 * whole reports as PDF or as a multi-page TIFF. Fonts go through MakeFont, BoldFamily, LineMetrics
 * and BlankWidening: BoldFamily caches by family name and BlankWidening by font key for the whole
 * process, and both TdsFontTextMeasurer and the renderer call them, so measuring and drawing
 * agree. RenderPage draws text, cells and pictures in item order but only collects frames and
 * rules, which DrawLines deduplicates and draws last. Render clears the picture cache and the PDF
 * text layer before each run, and the text layer's update is appended to the finished PDF.
 */
#include "UdsReportRenderer.h"

#include "UdsIOUtils.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>

#include <tiffio.h>

#include <algorithm>

namespace {

// Cache key for the measurer's and the renderer's font hashes, built from name, height and a bold
// marker, e.g. "Name|12|b" for a 12-unit bold font. QString::number makes 12 and 12.0 the same
// key, while 12.5 differs.
QString FontKey(const TdsReportFont &Font)
{
    return Font.Name + QLatin1Char('|') + QString::number(Font.Height) + (Font.Bold ? QStringLiteral("|b") : QString());
}

// Measuring, drawing and the bold check must resolve the layouts' font names alike.
void InstallSubstitutionsOnce()
{
    static const bool Substituted = (TdsReportRenderer::InstallFontSubstitutions(), true);
    Q_UNUSED(Substituted);
}

// Width 1.0 in painter units, which is 1/96 inch under RenderPage's scaling. The square cap
// carries each rule half a width past its ends, so frame edges meet at the corners without a
// notch.
QPen ThinPen()
{
    return QPen(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap);
}

} // namespace

// Builds a QFontMetricsF per font key on first use and keeps it. The returned reference points
// into the mutable hash, so callers use it at once rather than across later insertions.
const QFontMetricsF &TdsFontTextMeasurer::Metrics(const TdsReportFont &Font) const
{
    const QString Key = FontKey(Font);
    auto Found = FMetrics.find(Key);
    if (Found == FMetrics.end())
        Found = FMetrics.insert(Key, QFontMetricsF(TdsReportRenderer::MakeFont(Font)));
    return *Found;
}

// The height is the ascent plus the descent of the regular face, with no leading added, because
// LineMetrics clears Bold. A bold line therefore takes the same height as a regular one.
double TdsFontTextMeasurer::LineHeight(const TdsReportFont &Font) const
{
    const auto Found = FLineHeights.constFind(FontKey(Font));
    if (Found != FLineHeights.cend())
        return *Found;
    const TdsReportRenderer::TLineMetrics Line = TdsReportRenderer::LineMetrics(Font);
    return *FLineHeights.insert(FontKey(Font), Line.Ascent + Line.Descent);
}

double TdsFontTextMeasurer::TextWidth(QStringView Text, const TdsReportFont &Font) const
{
    return Metrics(Font).horizontalAdvance(Text.toString())
        + double(Text.count(u' ')) * TdsReportRenderer::BlankWidening(Font);
}

TdsReportRenderer::TdsReportRenderer(const TdsTextMeasurer &Measurer) : FMeasurer(Measurer) {}

// Substitutes are added only for names that have none yet, so any substitution already set before
// the first font is made stays. The first two names get two candidate families, tried in order;
// the other two names get one.
void TdsReportRenderer::InstallFontSubstitutions()
{
    const QStringList Song{QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC")};
    const QStringList Kai{QStringLiteral("AR PL UKai CN")};
    for (const auto &Name : {QStringLiteral("宋体"), QStringLiteral("SimSun")})
        if (QFont::substitutes(Name).isEmpty())
            QFont::insertSubstitutions(Name, Song);
    for (const auto &Name : {QStringLiteral("楷体"), QStringLiteral("楷体_GB2312")})
        if (QFont::substitutes(Name).isEmpty())
            QFont::insertSubstitutions(Name, Kai);
}

// The pixel size is the rounded height, never below 1: 10.6 becomes 11 and 0.4 becomes 1. When
// Bold is asked for but no bold family exists, the font stays regular, and Emboldened then makes
// DrawString stroke the outlines.
QFont TdsReportRenderer::MakeFont(const TdsReportFont &Font)
{
    InstallSubstitutionsOnce();
    const QString Bold = Font.Bold ? BoldFamily(Font.Name) : QString();
    QFont Result(Bold.isEmpty() ? Font.Name : Bold);
    Result.setPixelSize(std::max(1, qRound(Font.Height)));
    Result.setBold(!Bold.isEmpty());
    // Unhinted outlines measure the same on screen, printer and PDF.
    Result.setHintingPreference(QFont::PreferNoHinting);
    return Result;
}

// Measured on the regular font of the same name and height, so the bold and regular lines of a
// layout share one ascent and descent.
TdsReportRenderer::TLineMetrics TdsReportRenderer::LineMetrics(const TdsReportFont &Font)
{
    TdsReportFont Layout = Font;
    Layout.Bold = false;
    const QFontMetricsF Metrics(MakeFont(Layout));
    return {Metrics.ascent(), Metrics.descent()};
}

// Tries its candidates in order: the family the name really resolves to, then the name's
// substitutes, then, for the two Kai names, the serif family. The first candidate with any style
// of weight DemiBold or more wins. Empty results are cached as well, so a missing bold face is
// only searched for once per name.
QString TdsReportRenderer::BoldFamily(const QString &Name)
{
    InstallSubstitutionsOnce();
    static QHash<QString, QString> Known;
    auto Found = Known.find(Name);
    if (Found == Known.end()) {
        QFont Regular(Name);
        Regular.setPixelSize(12);
        QStringList Families{QFontInfo(Regular).family()};
        Families += QFont::substitutes(Name);
        // No Kai face comes in bold: the serif (Song) bold is the nearest real one,
        // its strokes swelling and tapering as a brush's do, where the sans' stay even.
        if (Name == QStringLiteral("楷体") || Name == QStringLiteral("楷体_GB2312"))
            Families << QStringLiteral("Noto Serif CJK SC");
        QString Bold;
        // The Bold.isEmpty() test keeps the first hit; the loops run on afterwards but change
        // nothing.
        for (const QString &Family : Families)
            for (const QString &Style : QFontDatabase::styles(Family))
                if (Bold.isEmpty() && QFontDatabase::weight(Family, Style) >= QFont::DemiBold)
                    Bold = Family;
        Found = Known.insert(Name, Bold);
    }
    return *Found;
}

// Zero unless a bold family stands in. Otherwise it is the regular face's blank advance minus the
// bold face's, never below 0: a regular blank of 6 and a bold blank of 2.5 give 3.5. When both
// fonts resolve to the same family, the blank already has the layout's width and the widening is
// 0.
double TdsReportRenderer::BlankWidening(const TdsReportFont &Font)
{
    if (!Font.Bold || BoldFamily(Font.Name).isEmpty())
        return 0;
    static QHash<QString, double> Known;
    const QString Key = FontKey(Font);
    auto Found = Known.find(Key);
    if (Found == Known.end()) {
        TdsReportFont Regular = Font;
        Regular.Bold = false;
        const QFont Own = MakeFont(Regular);
        const QFont Stand = MakeFont(Font);
        const double Widening = QFontMetricsF(Own).horizontalAdvance(QLatin1Char(' '))
            - QFontMetricsF(Stand).horizontalAdvance(QLatin1Char(' '));
        Found = Known.insert(Key, QFontInfo(Own).family() == QFontInfo(Stand).family() ? 0 : std::max(0.0, Widening));
    }
    return *Found;
}

bool TdsReportRenderer::Emboldened(const TdsReportFont &Font)
{
    return Font.Bold && BoldFamily(Font.Name).isEmpty();
}

// Builds the layout from the paper's millimetre size with FuzzyMatch, so a size close to a
// standard one takes that standard's id. The margins are zero, since the layouts place their own.
QPageLayout TdsReportRenderer::PageLayout(const TdsPaper &Paper)
{
    const QPageSize Size(QSizeF(Paper.Width, Paper.Height), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(Size, Paper.Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Millimeter);
}

// Frame is a bit set. Each set side bit appends one edge of Rect, so a Frame of 0 adds nothing.
void TdsReportRenderer::AddFrame(QList<QLineF> &Lines, const QRectF &Rect, int Frame)
{
    if (Frame & fsLeft)
        Lines.append(QLineF(Rect.topLeft(), Rect.bottomLeft()));
    if (Frame & fsTop)
        Lines.append(QLineF(Rect.topLeft(), Rect.topRight()));
    if (Frame & fsRight)
        Lines.append(QLineF(Rect.topRight(), Rect.bottomRight()));
    if (Frame & fsBottom)
        Lines.append(QLineF(Rect.bottomLeft(), Rect.bottomRight()));
}

void TdsReportRenderer::DrawLines(QPainter &Painter, QList<QLineF> &Lines)
{
    // Neighbouring cells share their edges: each edge is drawn once, all in one go,
    // which keeps printer and PDF output small.
    const auto Key = [](const QLineF &Line) {
        // Ends are rounded to 1/100 unit, so edges that differ only by floating-point noise count
        // as one. For example, x values of 10.004 and 10.0 both become 1000.
        const auto Round = [](double Value) { return qRound64(Value * 100); };
        auto Ends = std::make_pair(std::make_pair(Round(Line.x1()), Round(Line.y1())),
                                   std::make_pair(Round(Line.x2()), Round(Line.y2())));
        // The smaller end always comes first, so one edge drawn in either direction gives the same
        // key.
        if (Ends.second < Ends.first)
            std::swap(Ends.first, Ends.second);
        return Ends;
    };
    // std::unique only drops equal neighbours, which is why the list is sorted by the same key
    // first.
    std::sort(Lines.begin(), Lines.end(), [&Key](const QLineF &A, const QLineF &B) { return Key(A) < Key(B); });
    Lines.erase(
        std::unique(Lines.begin(), Lines.end(), [&Key](const QLineF &A, const QLineF &B) { return Key(A) == Key(B); }),
        Lines.end());
    // Only a QImage device takes the fill path. Printers, PDF writers and other devices get all
    // the deduplicated lines in one drawLines call.
    if (!dynamic_cast<QImage *>(Painter.device())) {
        Painter.drawLines(Lines);
        return;
    }
    // On a page image level and upright rules are filled as rectangles of the pen's
    // width, square ends included: Qt blends a stroked rule row by row, over its
    // thread pool.
    const double Half = Painter.pen().widthF() / 2;
    QList<QLineF> Slanted;
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    for (const auto &Line : std::as_const(Lines)) {
        if (Line.x1() == Line.x2() || Line.y1() == Line.y2())
            Painter.fillRect(QRectF(Line.p1(), Line.p2()).normalized().adjusted(-Half, -Half, Half, Half),
                             Painter.pen().color());
        else
            Slanted.append(Line);
    }
    Painter.restore();
    Painter.drawLines(Slanted);
}

// Does nothing when the key equals the font set last. RenderPage clears FCurrentFont for every
// page, so the first text of each page sets the painter's font again. On a key's first use, the
// font, the regular ascent and descent, the stroke width and the blank widening are resolved and
// kept. FCurrent then holds the copy that DrawString and DrawCells read.
void TdsReportRenderer::UseFont(QPainter &Painter, const TdsReportFont &Font) const
{
    const QString Key = FontKey(Font);
    if (Key == FCurrentFont)
        return;
    auto Found = FFonts.find(Key);
    if (Found == FFonts.end()) {
        const QFont Made = MakeFont(Font);
        const TLineMetrics Line = LineMetrics(Font);
        // About the stem weight a bold face adds to a regular one.
        const double StrokeWidth = Emboldened(Font) ? Font.Height / 22 : 0;
        Found = FFonts.insert(Key, {Made, Line.Ascent, Line.Descent, StrokeWidth, BlankWidening(Font)});
    }
    Painter.setFont(Found->Font);
    FCurrentFont = Key;
    FCurrent = *Found;
}

// On a PDF engine each drawn run is noted in FTextLayer, whose update Render and SavePdf append to
// the finished file.
void TdsReportRenderer::DrawString(QPainter &Painter, const QPointF &Origin, const QString &Text) const
{
    const bool Pdf = Painter.paintEngine()->type() == QPaintEngine::Pdf;
    const auto Draw = [&](const QPointF &At, const QString &Run) {
        Painter.drawText(At, Run);
        if (Pdf)
            FTextLayer.Note(FCurrent.Font, Run);
    };
    if (FCurrent.BlankWidening <= 0 || !Text.contains(u' ')) {
        Draw(Origin, Text);
    } else {
        // Qt's word spacing passes over blanks among Chinese: each stretch between
        // them is placed on its own, where the measurer counts it.
        const QFontMetricsF Metrics(FCurrent.Font);
        qsizetype Start = 0;
        // Each run starts at the advance of all the text before it, blanks included, plus one
        // widening per blank already passed. With a widening of 3, "AB CD" draws "AB" at 0 and
        // "CD" at advance("AB ") + 3, as TextWidth counts it. Consecutive blanks make empty runs,
        // which are skipped but still counted.
        for (qsizetype Blanks = 0; Start < Text.size(); ++Blanks) {
            const qsizetype Blank = Text.indexOf(u' ', Start);
            const qsizetype End = Blank < 0 ? Text.size() : Blank;
            const double X = Metrics.horizontalAdvance(Text.left(Start)) + double(Blanks) * FCurrent.BlankWidening;
            if (End > Start)
                Draw(Origin + QPointF(X, 0), Text.mid(Start, End - Start));
            Start = End + 1;
        }
    }
    // The outline is stroked over the whole text at Origin, without per-run offsets. StrokeWidth
    // is nonzero only for emboldened fonts, whose BlankWidening is always 0, so the split path and
    // the stroke never apply together.
    if (FCurrent.StrokeWidth <= 0)
        return;
    QPainterPath Outline;
    Outline.addText(Origin, FCurrent.Font, Text);
    Painter.strokePath(Outline,
                       QPen(Painter.pen().color(), FCurrent.StrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void TdsReportRenderer::DrawText(QPainter &Painter, const TdsReportElement &Item) const
{
    // Drawn where the fitting placed each line, so the print matches the layout's boxes.
    const TdsFittedText Fitted = FMeasurer.FitText(Item);
    UseFont(Painter, Fitted.Font);
    // Each baseline lies one ascent below the top of its fitted line box.
    for (const auto &Line : Fitted.Lines)
        if (!Line.Text.isEmpty())
            DrawString(Painter, QPointF(Line.Box.left(), Line.Box.top() + FCurrent.Ascent), Line.Text);
}

// Pairs characters with cells by index: extra cells stay empty and extra characters are dropped. A
// character is centred across by its measured width. Its baseline lies (ascent − descent)/2 below
// the cell's centre, which centres the span from ascent to descent; with ascent 10 and descent 2,
// the baseline lies 4 below the centre. Every cell gets its frame, whether it holds a character or
// not.
void TdsReportRenderer::DrawCells(QPainter &Painter, const TdsReportElement &Item, QList<QLineF> &Lines) const
{
    UseFont(Painter, Item.Font);
    const qsizetype Count = std::min(Item.Cells.size(), Item.Text.size());
    for (qsizetype Index = 0; Index < Count; ++Index) {
        const QString Char = Item.Text.mid(Index, 1);
        const QPointF Centre = Item.Cells.at(Index).center();
        const double Width = FMeasurer.TextWidth(Char, Item.Font);
        DrawString(Painter, QPointF(Centre.x() - Width / 2, Centre.y() + (FCurrent.Ascent - FCurrent.Descent) / 2),
                   Char);
    }
    for (const auto &Cell : Item.Cells)
        AddFrame(Lines, Cell, Item.Frame);
}

void TdsReportRenderer::DrawPicture(QPainter &Painter, const TdsReportElement &Item) const
{
    // One image per picture: a PDF then holds the barcode of the form's copies once.
    auto Found = FPictures.find(Item.Picture);
    // Pictures are cached by their bytes, so identical pictures decode once. A picture that fails
    // to decode is cached as a null image and then skipped on every use.
    if (Found == FPictures.end())
        Found = FPictures.insert(Item.Picture, QImage::fromData(Item.Picture));
    const QImage &Image = *Found;
    if (Image.isNull() || Item.Rect.isEmpty())
        return;
    // Fitted inside Rect with the aspect ratio kept, then centred in it. A 200×100 image in a
    // 50×50 rect draws at 50×25, 12.5 units below the rect's top.
    QSizeF Size = Image.size();
    Size.scale(Item.Rect.size(), Qt::KeepAspectRatio);
    QRectF Target(QPointF(), Size);
    Target.moveCenter(Item.Rect.center());
    // Barcodes must keep hard module edges.
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    Painter.drawImage(Target, Image);
}

void TdsReportRenderer::RenderPage(QPainter &Painter, const TdsPreparedPage &Page) const
{
    // Saving and restoring keeps the hints set by DrawPicture and the font set by UseFont from
    // reaching the caller's painter.
    Painter.save();
    FCurrentFont.clear();
    Painter.setPen(ThinPen());
    Painter.setBrush(Qt::NoBrush);
    QList<QLineF> Lines;
    // Text, cells and pictures are drawn in item order, while frames and rules only collect in
    // Lines. All of a page's lines are therefore drawn over its content in one DrawLines call.
    for (const auto &Item : Page.Items) {
        switch (Item.Kind) {
        case ekText:
            DrawText(Painter, Item);
            AddFrame(Lines, Item.Rect, Item.Frame);
            break;
        case ekRule:
            // A rule is its rect's diagonal from top-left to bottom-right: a zero-height rect
            // gives a level rule and a zero-width rect an upright one.
            Lines.append(QLineF(Item.Rect.topLeft(), Item.Rect.bottomRight()));
            break;
        case ekRectangle:
            AddFrame(Lines, Item.Rect, fsAll);
            break;
        case ekPicture:
            DrawPicture(Painter, Item);
            break;
        case ekCells:
            DrawCells(Painter, Item, Lines);
            break;
        }
    }
    // The thin pen equals the painter's default, so setting it alone changes nothing,
    // and Qt's PDF writer keeps judging it by its state at the start, where it fills
    // each rule's outline: through another pen it takes it anew and strokes the rules.
    Painter.setPen(Qt::NoPen);
    Painter.setPen(ThinPen());
    DrawLines(Painter, Lines);
    Painter.restore();
}

bool TdsReportRenderer::Render(QPagedPaintDevice &Device, const TdsPreparedReport &Report, int FromPage,
                               int ToPage) const
{
    // ToPage 0, or a ToPage past the count, means the last page, and a FromPage below 1 means 1.
    // On a 5-page report, From 3 with To 0 renders pages 3 to 5, while From 6 returns false before
    // any painting. An empty report always returns false here.
    const int Last = ToPage > 0 ? std::min<int>(ToPage, Report.Pages.size()) : int(Report.Pages.size());
    const int First = std::max(1, FromPage);
    if (First > Last)
        return false;
    // Printers and the preview keep one paper for a whole job; a PDF takes each page's own.
    bool PaperPerPage = true;
    if (auto *Printer = dynamic_cast<QPrinter *>(&Device)) {
        Printer->setFullPage(true);
        PaperPerPage = Printer->paintEngine()->type() == QPaintEngine::Pdf;
    }
    TdsPaper Paper = Report.Pages.at(First - 1).Paper;
    // The first page's layout is set before the painter begins, so that first page already has its
    // paper.
    if (!Device.pageLayout().isEquivalentTo(PageLayout(Paper)))
        Device.setPageLayout(PageLayout(Paper));
    // Both start empty on each run, so nothing from an earlier report is carried into this one.
    FTextLayer.Clear();
    FPictures.clear();
    QPainter Painter;
    if (!Painter.begin(&Device))
        return false;
    for (int PageNo = First; PageNo <= Last; ++PageNo) {
        const auto &Page = Report.Pages.at(PageNo - 1);
        if (PageNo > First) {
            // Later pages change the layout only when their paper differs, and always before
            // newPage opens the page.
            if (PaperPerPage && !(Page.Paper == Paper)) {
                Paper = Page.Paper;
                Device.setPageLayout(PageLayout(Paper));
            }
            if (!Device.newPage())
                return false;
        }
        // The transform is reset for each page and then scaled so one unit is 1/96 inch at the
        // device's logical DPI; a 600-dpi printer gives a scale of 6.25.
        Painter.resetTransform();
        const double Scale = Device.logicalDpiX() / dsUnitsPerInch;
        Painter.scale(Scale, Device.logicalDpiY() / dsUnitsPerInch);
        RenderPage(Painter, Page);
    }
    if (!Painter.end())
        return false;
    // A PDF printed to a file is mended where it lies.
    auto *Printer = dynamic_cast<QPrinter *>(&Device);
    if (Printer && Printer->outputFormat() == QPrinter::PdfFormat && !Printer->outputFileName().isEmpty()) {
        QFile File(Printer->outputFileName());
        if (!File.open(QIODevice::ReadWrite))
            return false;
        const QByteArray Update = FTextLayer.Update(File.readAll());
        return File.write(Update) == Update.size();
    }
    return true;
}

bool TdsReportRenderer::SavePdf(const QString &FileName, const TdsPreparedReport &Report, QString *Error) const
{
    // Written whole in memory first, as its text layer is mended before it is saved.
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    bool Done = false;
    {
        // The writer lives only in this block, so it is gone before the buffer's bytes are read
        // and extended.
        QPdfWriter Writer(&Buffer);
        Writer.setCreator(QStringLiteral("MORV"));
        Done = Render(Writer, Report);
    }
    QByteArray &Pdf = Buffer.buffer();
    if (!Done) {
        if (Error)
            *Error = QStringLiteral("PDF 页面生成失败");
        return false;
    }
    // The finished bytes plus the update go to the file in a single StringToFile call, whose
    // result is returned.
    Pdf += FTextLayer.Update(Pdf);
    return TdsIOUtils::StringToFile(Pdf, FileName, Error);
}

namespace {

// libtiff writes through these into a buffer in memory.
tsize_t TiffRead(thandle_t Handle, tdata_t Data, tsize_t Size)
{
    // Handle is the QBuffer given to TIFFClientOpen. Reads and writes return QIODevice's byte
    // counts.
    return static_cast<QIODevice *>(Handle)->read(static_cast<char *>(Data), Size);
}

tsize_t TiffWrite(thandle_t Handle, tdata_t Data, tsize_t Size)
{
    return static_cast<QIODevice *>(Handle)->write(static_cast<const char *>(Data), Size);
}

// Whence follows the lseek convention: SEEK_SET takes Offset as it is, SEEK_CUR adds the position
// and SEEK_END adds the size. A failed seek returns toff_t(-1).
toff_t TiffSeek(thandle_t Handle, toff_t Offset, int Whence)
{
    auto *Device = static_cast<QIODevice *>(Handle);
    qint64 Target = qint64(Offset);
    if (Whence == SEEK_CUR)
        Target += Device->pos();
    else if (Whence == SEEK_END)
        Target += Device->size();
    return Device->seek(Target) ? toff_t(Target) : toff_t(-1);
}

// Does nothing, because SaveTiff owns the buffer and reads it after TIFFClose.
int TiffClose(thandle_t)
{
    return 0;
}

toff_t TiffSize(thandle_t Handle)
{
    return toff_t(static_cast<QIODevice *>(Handle)->size());
}

// Returning 0 tells libtiff that no mapping exists, so it reads through TiffRead instead.
int TiffMap(thandle_t, tdata_t *, toff_t *)
{
    return 0;
}

void TiffUnmap(thandle_t, tdata_t, toff_t) {}

// A grey page as 1 bit per pixel, ink (darker than mid-grey) as 1, the first pixel
// in the high bit. Qt's own conversion would go through a colour copy of the page.
QImage Threshold(const QImage &Grey)
{
    QImage Bits(Grey.size(), QImage::Format_Mono);
    Bits.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const int Width = Grey.width();
    for (int Row = 0; Row < Grey.height(); ++Row) {
        const uchar *In = Grey.constScanLine(Row);
        uchar *Out = Bits.scanLine(Row);
        int X = 0;
        // A full byte takes 8 pixels, the first one in the top bit. A pixel below 128 counts as
        // ink, so a value of exactly 128 is paper. A last, partial byte is padded with 0 bits:
        // width 10 gives one full byte, then a byte with pixels 8 and 9 in its top two bits.
        for (; X + 8 <= Width; X += 8) {
            uchar Byte = 0;
            for (int Bit = 0; Bit < 8; ++Bit)
                Byte = uchar(Byte << 1 | (In[X + Bit] < 128));
            *Out++ = Byte;
        }
        if (X < Width) {
            uchar Byte = 0;
            for (int Bit = 0; Bit < 8; ++Bit)
                Byte = uchar(Byte << 1 | (X + Bit < Width && In[X + Bit] < 128));
            *Out = Byte;
        }
    }
    return Bits;
}

// One page: 1 bit per pixel, white as 0, CCITT group 4.
bool WriteTiffPage(TIFF *Tiff, QImage Bits, int PageNo, int PageCount, double Dpi)
{
    TIFFSetField(Tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    // The page number is the 0-based index together with the total, e.g. 0 and 3 for the first of
    // three pages.
    TIFFSetField(Tiff, TIFFTAG_PAGENUMBER, PageNo, PageCount);
    TIFFSetField(Tiff, TIFFTAG_IMAGEWIDTH, uint32_t(Bits.width()));
    TIFFSetField(Tiff, TIFFTAG_IMAGELENGTH, uint32_t(Bits.height()));
    TIFFSetField(Tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(Tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    // MINISWHITE makes 0 bits white, matching Threshold's 1 for ink. The whole page is one strip,
    // and scanlines are written in row order.
    TIFFSetField(Tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(Tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(Tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(Tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(Bits.height()));
    TIFFSetField(Tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(Tiff, TIFFTAG_XRESOLUTION, float(Dpi));
    TIFFSetField(Tiff, TIFFTAG_YRESOLUTION, float(Dpi));
    TIFFSetField(Tiff, TIFFTAG_SOFTWARE, "MORV");
    for (int Row = 0; Row < Bits.height(); ++Row)
        if (TIFFWriteScanline(Tiff, Bits.scanLine(Row), uint32_t(Row), 0) < 0)
            return false;
    // Closing the directory ends this page, so the next page's fields start a new one.
    return TIFFWriteDirectory(Tiff) != 0;
}

} // namespace

bool TdsReportRenderer::SaveTiff(const QString &FileName, const TdsPreparedReport &Report, double Dpi,
                                 QString *Error) const
{
    // libtiff reads back what it wrote while it links the pages: it writes to
    // memory (compressed pages are small), the file gets the whole at once.
    QBuffer Buffer;
    Buffer.open(QIODevice::ReadWrite);
    TIFF *Tiff = TIFFClientOpen(QFile::encodeName(FileName).constData(), "w", &Buffer, TiffRead, TiffWrite, TiffSeek,
                                TiffClose, TiffSize, TiffMap, TiffUnmap);
    FPictures.clear();
    // Fails for an empty report or a failed open, and the loop stops at the first page that cannot
    // be written. Each page is rendered straight to 8-bit grey at Dpi and then thresholded.
    bool Done = Tiff != nullptr && !Report.Pages.isEmpty();
    const int PageCount = int(Report.Pages.size());
    for (int Index = 0; Done && Index < PageCount; ++Index)
        Done = WriteTiffPage(Tiff, Threshold(RenderImage(Report.Pages.at(Index), Dpi, QImage::Format_Grayscale8)),
                             Index, PageCount, Dpi);
    // TIFFClose writes out what libtiff still holds into the buffer before its bytes go to the
    // file. On failure the file is not touched.
    if (Tiff)
        TIFFClose(Tiff);
    if (!Done) {
        if (Error)
            *Error = QStringLiteral("TIFF 页面生成失败");
        return false;
    }
    return TdsIOUtils::StringToFile(Buffer.data(), FileName, Error);
}

QImage TdsReportRenderer::RenderImage(const TdsPreparedPage &Page, double Dpi, QImage::Format Format) const
{
    const double Scale = Dpi / dsUnitsPerInch;
    // The image size follows the paper: millimetres × units per mm × Dpi/96. An A4 width of 210 mm
    // at 300 dpi gives 2480 pixels.
    const QSize Size(qRound(Page.Paper.PageWidthMM() * dsUnitsPerMM * Scale),
                     qRound(Page.Paper.PageHeightMM() * dsUnitsPerMM * Scale));
    QImage Image(Size, Format);
    Image.fill(Qt::white);
    QPainter Painter(&Image);
    // Antialiasing covers the text and slanted lines, while DrawLines turns it off for its level
    // and upright fills.
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setRenderHint(QPainter::TextAntialiasing);
    Painter.scale(Scale, Scale);
    RenderPage(Painter, Page);
    return Image;
}
