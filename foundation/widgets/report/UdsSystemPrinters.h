#pragma once

#include "UdsPrinters.h"

// The printers and papers that Qt finds on this system.
class TdsSystemPrintEnvironment : public TdsPrintEnvironment
{
public:
    QStringList PrinterNames() const override;
    QList<TdsPaperInfo> Papers() const override;
};
