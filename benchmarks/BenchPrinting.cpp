// The whole refund print (the form three times, three product list pages, the
// approval table twice, one continuation page) prepared and rendered to PDF and
// to a 300 dpi TIFF, the PDF again with the longest texts, and one QR barcode of a full product list page made, with
// and without writing its file.
#include "TPrintSamples.h"
#include "UCommon.h"
#include "UFormPrints.h"
#include "UPrintRecords.h"
#include "URefundForms.h"
#include "UdsReportRenderer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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
BENCHMARK(BM_QRPicture)->Unit(benchmark::kMillisecond);
