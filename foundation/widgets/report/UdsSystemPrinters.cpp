#include "UdsSystemPrinters.h"

#include <QPageSize>
#include <QPrinterInfo>

QStringList TdsSystemPrintEnvironment::PrinterNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QList<TdsPaperInfo> TdsSystemPrintEnvironment::Papers() const
{
    QList<TdsPaperInfo> Result{{CustomPaper, QStringLiteral("自定"), 0, 0}};
    QPrinterInfo Printer = QPrinterInfo::defaultPrinter();
    if (Printer.isNull() && !QPrinterInfo::availablePrinters().isEmpty())
        Printer = QPrinterInfo::availablePrinters().first();
    for (const QPageSize &Size : Printer.supportedPageSizes()) {
        const QSizeF MM = Size.size(QPageSize::Millimeter);
        // Sizes without a Windows number cannot be kept in the report options.
        if (Size.windowsId() > 0 && Size.windowsId() != CustomPaper)
            Result.append({Size.windowsId(), Size.name(), MM.width(), MM.height()});
    }
    return Result;
}
