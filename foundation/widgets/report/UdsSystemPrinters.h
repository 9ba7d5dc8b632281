#pragma once

#include "UdsPrinters.h"

// The printers and papers that Qt finds on this system, and after them a file
// printer that writes PDF, so that a desk without a printer still sets up,
// previews and prints its pages (into a file).
class TdsSystemPrintEnvironment : public TdsPrintEnvironment
{
public:
    // The file printer's name as the printers list it.
    static inline const QString FilePrinterName = QStringLiteral("PDF 文件打印机");

    QStringList PrinterNames() const override;
    // The default printer's papers; the file printer's when the system has no printer.
    QList<TdsPaperInfo> Papers() const override;

    // The file printer's papers, the custom size first, as Papers gives them.
    static QList<TdsPaperInfo> FilePrinterPapers();
    // True when printing goes to the file printer: the system lists no printer of its own.
    static bool PrintsToFile();
};
