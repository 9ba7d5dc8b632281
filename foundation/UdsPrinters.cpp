#include "UdsPrinters.h"

#include "UdsDialogs.h"

#include <QPageSize>
#include <QPrinterInfo>

namespace {

class TSystemPrintEnvironment : public TdsPrintEnvironment
{
public:
    QStringList PrinterNames() const override { return QPrinterInfo::availablePrinterNames(); }

    QList<TdsPaperInfo> Papers() const override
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
};

TSystemPrintEnvironment SystemEnvironment;
const TdsPrintEnvironment *InstalledEnvironment = &SystemEnvironment;

} // namespace

bool TdsPrinters::CheckPrinter()
{
    if (!Environment().PrinterNames().isEmpty())
        return true;
    TdsDialogs::ShowMessage(QStringLiteral("没有可用的打印机驱动程序！"), mkWarning);
    return false;
}

void TdsPrinters::Install(TdsPrintEnvironment *Environment)
{
    InstalledEnvironment = Environment ? Environment : &SystemEnvironment;
}

const TdsPrintEnvironment &TdsPrinters::Environment()
{
    return *InstalledEnvironment;
}
