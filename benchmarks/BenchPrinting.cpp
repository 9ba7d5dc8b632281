// The whole refund print (the form three times, three product list pages, the
// approval table twice, one continuation page) prepared and rendered to PDF and
// to a 300 dpi TIFF, the PDF again with the longest texts, and one QR barcode of a full product list page made, with
// and without writing its file. The TIFF export's processor time is also set against
// poppler and libtiff making the same G4 file from the PDF of the same pages.
#include "TPrintSamples.h"
#include "UCommon.h"
#include "UFormPrints.h"
#include "UPrintRecords.h"
#include "URefundForms.h"
#include "UdsReportRenderer.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// Writes the sample's QR files once, as the print does before it prepares.
QString ReportDirWithPictures(const QTemporaryDir &Dir, const TRefundPrintData &Data)
{
    const QString ReportDir = Dir.path() + u'/';
    TCommon::SaveQRFiles(ApplicationRecord(Data).Text(), ReportDir + QStringLiteral("tssp.bmp"));
    TCommon::SaveQRFiles(VoucherRecord(Data).Text(), ReportDir + QStringLiteral("jks.bmp"));
    for (int PageNo = 1; PageNo <= ProductListPageCount(int(Data.Products.size())); ++PageNo)
        TCommon::SaveQRFiles(ProductListRecord(Data, PageNo).Text(),
                             ReportDir + QStringLiteral("tsrjcp%1.bmp").arg(PageNo));
    return ReportDir;
}

// Prepares and writes Data's refund print with Save, which must give PageCount pages.
template <typename TSave>
void RefundPrint(benchmark::State &State, const TRefundPrintData &Data, int PageCount, TSave Save)
{
    QTemporaryDir Dir;
    const QString ReportDir = ReportDirWithPictures(Dir, Data);
    const TdsFontTextMeasurer Measurer;
    const TdsReportRenderer Renderer(Measurer);
    for (auto _ : State) {
        const TdsPreparedReport Prepared = PrepareRefundForms(Data, ReportDir, Measurer);
        if (Prepared.Pages.size() != PageCount || !Save(Renderer, Dir.path(), Prepared))
            State.SkipWithError("the refund print did not come out whole");
    }
}

bool SavePdf(const TdsReportRenderer &Renderer, const QString &Folder, const TdsPreparedReport &Prepared)
{
    return Renderer.SavePdf(Folder + QStringLiteral("/refund.pdf"), Prepared);
}

void BM_RefundPrintToPdf(benchmark::State &State)
{
    RefundPrint(State, SampleRefund(17, 3), 9, SavePdf);
}

// Every text as long as its dialog accepts: the fitting wraps and shrinks most of them.
void BM_LongestRefundPrintToPdf(benchmark::State &State)
{
    RefundPrint(State, LongestRefund(4, 3), 7, SavePdf);
}

void BM_RefundPrintToTiff(benchmark::State &State)
{
    RefundPrint(State, SampleRefund(17, 3), 9,
                [](const TdsReportRenderer &Renderer, const QString &Folder, const TdsPreparedReport &Prepared) {
                    return Renderer.SaveTiff(Folder + QStringLiteral("/refund.tif"), Prepared);
                });
}

// User and system time of this process (Who RUSAGE_SELF) or of its ended children.
double CpuSeconds(int Who)
{
    rusage Usage{};
    getrusage(Who, &Usage);
    return double(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec)
        + double(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
}

// The export against `pdftoppm -r 300 -mono -tiff` and `tiffcp -c g4` on the PDF of
// the same nine pages: processor time of each, and ours as a multiple of theirs.
void BM_TiffCpuAgainstPoppler(benchmark::State &State)
{
    for (const auto *Program : {"pdftoppm", "tiffcp"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(Program)).isEmpty()) {
            State.SkipWithError("poppler-utils or libtiff-tools missing");
            return;
        }
    QTemporaryDir Dir;
    const TRefundPrintData Data = SampleRefund(17, 3);
    const TdsFontTextMeasurer Measurer;
    const TdsReportRenderer Renderer(Measurer);
    const TdsPreparedReport Prepared = PrepareRefundForms(Data, ReportDirWithPictures(Dir, Data), Measurer);
    const QString Pdf = Dir.filePath(QStringLiteral("refund.pdf"));
    if (!Renderer.SavePdf(Pdf, Prepared)) {
        State.SkipWithError("no PDF");
        return;
    }
    for (auto _ : State) {
        const double Self = CpuSeconds(RUSAGE_SELF);
        const bool Saved = Renderer.SaveTiff(Dir.filePath(QStringLiteral("refund.tif")), Prepared);
        const double Own = CpuSeconds(RUSAGE_SELF) - Self;
        const double Children = CpuSeconds(RUSAGE_CHILDREN);
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-mono"),
                           QStringLiteral("-tiff"), Pdf, Dir.filePath(QStringLiteral("page"))});
        QStringList Arguments{QStringLiteral("-c"), QStringLiteral("g4")};
        for (const QString &Page : QDir(Dir.path()).entryList({QStringLiteral("page*.tif")}, QDir::Files, QDir::Name))
            Arguments << Dir.filePath(Page);
        Arguments << Dir.filePath(QStringLiteral("poppler.tif"));
        const bool Copied = Arguments.size() == 3 + Prepared.Pages.size()
            && QProcess::execute(QStringLiteral("tiffcp"), Arguments) == 0;
        const double Theirs = CpuSeconds(RUSAGE_CHILDREN) - Children;
        if (!Saved || !Copied)
            State.SkipWithError("a TIFF did not come out whole");
        State.counters["Engine_CPU_s"] = Own;
        State.counters["Poppler_CPU_s"] = Theirs;
        State.counters["Engine_per_Poppler"] = Own / Theirs;
        QFile::remove(Dir.filePath(QStringLiteral("poppler.tif")));
    }
}

void BM_QRPicture(benchmark::State &State)
{
    const TRefundPrintData Data = SampleRefund(8, 0);
    const QString Record = ProductListRecord(Data, 1).Text();
    QTemporaryDir Dir;
    for (auto _ : State)
        if (!TCommon::SaveQRPicture(Record, Dir.path() + QStringLiteral("/tsrjcp1.bmp")))
            State.SkipWithError("no barcode");
}

// The barcode and its bitmap bytes alone, without the file.
void BM_QRBitmap(benchmark::State &State)
{
    const QString Text = TCommon::FrameRecord(ProductListRecord(SampleRefund(8, 0), 1).Text());
    int Status = 0;
    for (auto _ : State)
        benchmark::DoNotOptimize(TCommon::EncodeQRBitmap(Text, Status));
}

} // namespace

BENCHMARK(BM_QRBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefundPrintToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongestRefundPrintToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefundPrintToTiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffCpuAgainstPoppler)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QRPicture)->Unit(benchmark::kMillisecond);
