#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A paper the current printer knows: Windows paper number, name, portrait size in mm.
struct TdsPaperInfo
{
    int Number = 0;
    QString Name;
    double Width = 0;
    double Height = 0;

    bool operator==(const TdsPaperInfo &) const = default;
};

// The printers as printing sees them: programs install the system's
// (TdsSystemPrintEnvironment), tests their own.
class TdsPrintEnvironment
{
public:
    static constexpr int CustomPaper = 256;

    virtual ~TdsPrintEnvironment() = default;
    virtual QStringList PrinterNames() const = 0;
    // The default printer's papers, the custom size "自定" (CustomPaper) first.
    virtual QList<TdsPaperInfo> Papers() const = 0;
};

class TdsPrinters
{
public:
    TdsPrinters() = delete;

    // True when the system lists a printer; else "没有可用的打印机驱动程序！".
    static bool CheckPrinter();

    // nullptr leaves no printer.
    static void Install(const TdsPrintEnvironment *Environment);
    static const TdsPrintEnvironment &Environment();
};
