/*
 * Runs the poppler-utils programs and qpdf as child processes and turns what they write into page
 * counts, page sizes, text, pass/fail results and word boxes. Every query goes through ToolOutput,
 * which blocks until the program ends, and InfoField picks one "Name: value" line out of pdfinfo's
 * report. PdfWords walks the XML that pdftotext -bbox-layout writes and numbers pages as it meets
 * them. WordsOutsideTheirCells then checks each of those words against the text and cell elements
 * of the matching prepared page, after scaling layout units to points.
 */
#include "TPdfTools.h"

#include "UdsReportModel.h"
#include "UdsReportRenderer.h"

#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// Starts Program, waits up to 120 seconds, and returns what it wrote to standard output as UTF-8;
// standard error is never read. ExitCode gets -1 unless the process is reported as having exited
// normally, and its exit code otherwise.
QString ToolOutput(const QString &Program, const QStringList &Arguments, int *ExitCode = nullptr)
{
    QProcess Process;
    Process.start(Program, Arguments);
    Process.waitForFinished(120000);
    if (ExitCode)
        *ExitCode = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    return QString::fromUtf8(Process.readAllStandardOutput());
}

QString InfoField(const QString &FileName, const QString &Field)
{
    const QString Info = ToolOutput(QStringLiteral("pdfinfo"), {FileName});
    // The field name is put into a pattern anchored at each line start, so "Pages" matches a line
    // like "Pages:   3" and captures "3". The capture is trimmed, and a field that is not there
    // gives an empty string.
    const auto Match =
        QRegularExpression(QStringLiteral("^%1:\\s+(.*)$").arg(Field), QRegularExpression::MultilineOption).match(Info);
    return Match.hasMatch() ? Match.captured(1).trimmed() : QString();
}

} // namespace

bool HasPdfTools()
{
    for (const auto &Program : {QStringLiteral("pdfinfo"), QStringLiteral("pdftotext"), QStringLiteral("pdftoppm")})
        if (QStandardPaths::findExecutable(Program).isEmpty())
            return false;
    return true;
}

int PdfPageCount(const QString &FileName)
{
    bool Ok = false;
    // An empty or non-numeric field fails toInt, so a file pdfinfo cannot read yields -1 rather
    // than 0.
    const int Pages = InfoField(FileName, QStringLiteral("Pages")).toInt(&Ok);
    return Ok ? Pages : -1;
}

QString PdfPageSize(const QString &FileName)
{
    return InfoField(FileName, QStringLiteral("Page size"));
}

QString PdfText(const QString &FileName)
{
    // "-" as the output file sends the text to standard output, where ToolOutput collects it.
    return ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), FileName, QStringLiteral("-")});
}

bool QpdfFindsNoFault(const QString &FileName, QString *Report)
{
    int ExitCode = -1;
    // The verdict rests on the exit code alone; qpdf's printed text only reaches the caller
    // through Report.
    const QString Said = ToolOutput(QStringLiteral("qpdf"), {QStringLiteral("--check"), FileName}, &ExitCode);
    if (Report)
        *Report = Said;
    return ExitCode == 0;
}

bool PdfRendersToPng(const QString &FileName, const QString &Prefix, int Dpi)
{
    int ExitCode = -1;
    // pdftoppm writes image files named from Prefix; its standard output is discarded and only the
    // exit code is checked.
    ToolOutput(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-png"), FileName, Prefix}, &ExitCode);
    return ExitCode == 0;
}

QList<TPdfWord> PdfWords(const QString &FileName)
{
    QList<TPdfWord> Words;
    QXmlStreamReader Reader(
        ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), FileName, QStringLiteral("-")}));
    // Page grows by one at each page element, so words after the first page element get 1, after
    // the second 2, matching TPdfWord's numbering from 1.
    int Page = 0;
    while (!Reader.atEnd()) {
        // Only opening tags matter; end tags, text and other tokens are skipped.
        if (Reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (Reader.name() == u"page")
            ++Page;
        else if (Reader.name() == u"word") {
            const auto Attributes = Reader.attributes();
            const auto Value = [&Attributes](const char *Name) {
                // A missing or non-numeric coordinate attribute reads as 0.
                return Attributes.value(QLatin1String(Name)).toDouble();
            };
            const QRectF Box(QPointF(Value("xMin"), Value("yMin")), QPointF(Value("xMax"), Value("yMax")));
            // readElementText consumes the word's text up to its end tag, so the loop resumes
            // after the word.
            Words.append({Page, Box, Reader.readElementText()});
        }
    }
    return Words;
}

QStringList WordsOutsideTheirCells(const TdsPreparedReport &Report, const QList<TPdfWord> &Words)
{
    // Layout units are 1/96 inch and PDF points 1/72 inch, so 96 units make 72 points; a cell edge
    // at 100 units lies at 75 points.
    constexpr double PointsPerUnit = 72.0 / 96;
    // A quarter point of slack on every side of each cell.
    constexpr double Tolerance = 0.25;
    // pdftotext gives full-width blanks as blanks and splits words at them.
    const auto WithoutBlanks = [](QString Text) {
        // Both the word and the element text lose all whitespace and U+3000, so a word pdftotext
        // split off at a blank is still found inside its element's text.
        return Text.remove(QRegularExpression(QStringLiteral("\\s"))).remove(QChar(0x3000));
    };
    // pdftotext boxes a word by its drawn face's ascent and descent. A bold face
    // standing in for the layout's family has taller ones than the lines are laid
    // out by, while its glyphs stay inside those lines: its box may reach over
    // the cell by the difference, and no further.
    const auto DrawnBox = [](const TdsReportElement &Item) {
        // Both corner and size are scaled, e.g. Rect (50,50,300,20) becomes (37.5,37.5,225,15) in
        // points.
        const QRectF Cell(Item.Rect.topLeft() * PointsPerUnit, Item.Rect.size() * PointsPerUnit);
        const QFontMetricsF Drawn(TdsReportRenderer::MakeFont(Item.Font));
        const TdsReportRenderer::TLineMetrics Line = TdsReportRenderer::LineMetrics(Item.Font);
        // Over and Under are zero when the drawn face is no taller than the layout metrics, so the
        // box only ever grows.
        const double Over = std::max(0.0, Drawn.ascent() - Line.Ascent) * PointsPerUnit;
        const double Under = std::max(0.0, Drawn.descent() - Line.Descent) * PointsPerUnit;
        // The sides grow by Tolerance alone, the top by Tolerance plus Over, the bottom by
        // Tolerance plus Under.
        return Cell.adjusted(-Tolerance, -Tolerance - Over, Tolerance, Tolerance + Under);
    };
    QStringList Outside;
    for (const auto &Word : Words) {
        const QString Text = WithoutBlanks(Word.Text);
        bool Inside = false;
        // Only elements of the word's own page are searched, with Word.Page turned from 1-based
        // into an index.
        for (const auto &Item : Report.Pages.at(Word.Page - 1).Items) {
            // Both tests must hold for the same element: its text contains the word and its grown
            // box contains the word's whole box. A word whose text is in one element but which
            // lies inside another counts as outside.
            if ((Item.Kind == ekText || Item.Kind == ekCells) && WithoutBlanks(Item.Text).contains(Text)
                && DrawnBox(Item).contains(Word.Box)) {
                Inside = true;
                break;
            }
        }
        // Each report line gives the page, the word as pdftotext gave it with its blanks, and the
        // box's left, top, right and bottom in points.
        if (!Inside)
            Outside << QStringLiteral("page %1 %2 at %3,%4-%5,%6")
                           .arg(Word.Page)
                           .arg(Word.Text)
                           .arg(Word.Box.left())
                           .arg(Word.Box.top())
                           .arg(Word.Box.right())
                           .arg(Word.Box.bottom());
    }
    return Outside;
}
