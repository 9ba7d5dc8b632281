/*
 * Keeps the one print environment that printing asks for printers and papers. Until Install gives
 * another, a built-in one reports no printers and only the custom paper, so CheckPrinter warns the
 * user and returns false.
 */
#include "UdsPrinters.h"

#include "UdsDialogs.h"

namespace {

// Until a program installs the system's printers (the widget library has them),
// printing sees none.
class TNoPrintEnvironment : public TdsPrintEnvironment
{
public:
    QStringList PrinterNames() const override { return {}; }
    QList<TdsPaperInfo> Papers() const override { return {{CustomPaper, QStringLiteral("自定"), 0, 0}}; }
};

TNoPrintEnvironment NoEnvironment;
const TdsPrintEnvironment *InstalledEnvironment = &NoEnvironment;

} // namespace

bool TdsPrinters::CheckPrinter()
{
    if (!Environment().PrinterNames().isEmpty())
        return true;
    TdsDialogs::ShowMessage(QStringLiteral("没有可用的打印机驱动程序！"), mkWarning);
    return false;
}

void TdsPrinters::Install(const TdsPrintEnvironment *Environment)
{
    // A null pointer falls back to the built-in empty environment, so Environment never
    // dereferences null.
    InstalledEnvironment = Environment ? Environment : &NoEnvironment;
}

const TdsPrintEnvironment &TdsPrinters::Environment()
{
    return *InstalledEnvironment;
}
