/*
 * Lists the printers Qt finds on this system, with the file printer's name always appended last.
 * Papers come from the default printer, else the first available printer, else a fixed list of
 * common sizes. Each list starts with the custom-size entry, and a printer's list keeps only sizes
 * that carry a Windows paper number.
 */
#include "UdsSystemPrinters.h"

#include <QPageSize>
#include <QPrinterInfo>

namespace {

// Every list of papers begins with the custom size.
QList<TdsPaperInfo> CustomPaperOnly()
{
    return {{TdsPrintEnvironment::CustomPaper, QStringLiteral("自定"), 0, 0}};
}

TdsPaperInfo PaperOf(const QPageSize &Size, const QString &Name)
{
    const QSizeF MM = Size.size(QPageSize::Millimeter);
    // windowsId is the Windows paper number Qt maps the size to, and the dimensions are in
    // millimetres: A4 gives 210 × 297.
    return {Size.windowsId(), Name, MM.width(), MM.height()};
}

} // namespace

QStringList TdsSystemPrintEnvironment::PrinterNames() const
{
    // The file printer is listed even when the system has printers of its own.
    return QPrinterInfo::availablePrinterNames() << FilePrinterName;
}

QList<TdsPaperInfo> TdsSystemPrintEnvironment::Papers() const
{
    QPrinterInfo Printer = QPrinterInfo::defaultPrinter();
    // A system with printers but no default printer uses the first one listed.
    if (Printer.isNull()) {
        const QList<QPrinterInfo> Printers = QPrinterInfo::availablePrinters();
        if (Printers.isEmpty())
            return FilePrinterPapers();
        Printer = Printers.first();
    }
    QList<TdsPaperInfo> Result = CustomPaperOnly();
    for (const QPageSize &Size : Printer.supportedPageSizes())
        // Sizes without a Windows number cannot be kept in the report options.
        if (Size.windowsId() > 0 && Size.windowsId() != CustomPaper)
            Result.append(PaperOf(Size, Size.name()));
    return Result;
}

QList<TdsPaperInfo> TdsSystemPrintEnvironment::FilePrinterPapers()
{
    // The papers an office prints on here; Qt knows their Windows numbers and sizes.
    static const struct
    {
        QPageSize::PageSizeId Id;
        const char *Name;
    } Sizes[] = {
        {QPageSize::A4, "A4"},
        {QPageSize::A3, "A3"},
        {QPageSize::A5, "A5"},
        {QPageSize::JisB4, "B4 (JIS)"},
        {QPageSize::JisB5, "B5 (JIS)"},
        {QPageSize::Prc16K, "16开"},
        {QPageSize::Prc32K, "32开"},
        {QPageSize::Letter, "Letter"},
        {QPageSize::Legal, "Legal"},
        {QPageSize::Tabloid, "Tabloid"},
        {QPageSize::ExecutiveStandard, "Executive"},
        {QPageSize::Envelope10, "信封 #10"},
        {QPageSize::EnvelopeDL, "信封 DL"},
    };
    QList<TdsPaperInfo> Result = CustomPaperOnly();
    for (const auto &Size : Sizes)
        Result.append(PaperOf(QPageSize(Size.Id), QString::fromUtf8(Size.Name)));
    return Result;
}

bool TdsSystemPrintEnvironment::PrintsToFile()
{
    // True only when Qt lists no printer at all. Printers without a default still count as
    // printers.
    return QPrinterInfo::availablePrinterNames().isEmpty();
}
