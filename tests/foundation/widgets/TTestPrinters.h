/*
 * Test doubles that register themselves with TdsPrinters and TdsReportOutput when constructed and
 * install nullptr when destroyed, so each stands in for the real environment for one scope.
 * ThreeNamedPages builds a small prepared report for them to receive. The destructors clear
 * whatever is installed, so only one of each should be alive at a time.
 */
#pragma once

#include "UdsPrinters.h"
#include "UdsReportPreviewForm.h"

// The printers a test says there are; installed for its lifetime.
class TTestPrintEnvironment : public TdsPrintEnvironment
{
public:
    // The default is a single printer; an empty list makes a machine with no printers.
    explicit TTestPrintEnvironment(QStringList Printers = {QStringLiteral("测试打印机")})
        : Printers(std::move(Printers))
    {
        TdsPrinters::Install(this);
    }
    ~TTestPrintEnvironment() override { TdsPrinters::Install(nullptr); }

    QStringList PrinterNames() const override { return Printers; }
    QList<TdsPaperInfo> Papers() const override { return PaperList; }

    QStringList Printers;
    // The first entry is the custom paper with zero size; the others carry a number, a name and a
    // size such as 210 by 297 for A4.
    QList<TdsPaperInfo> PaperList{{CustomPaper, QStringLiteral("自定"), 0, 0},
                                  {9, QStringLiteral("A4"), 210, 297},
                                  {8, QStringLiteral("A3"), 297, 420},
                                  {11, QStringLiteral("A5"), 148, 210}};
};

// Keeps prepared reports instead of opening the preview or printing.
class TRecordedReportOutput : public TdsReportOutput
{
public:
    TRecordedReportOutput() { TdsReportOutput::Install(this); }
    ~TRecordedReportOutput() override { TdsReportOutput::Install(nullptr); }

    // Reports are appended to the lists, so a test inspects them after the call returns.
    void Preview(const TdsPreparedReport &Report, QWidget *) override { Previewed.append(Report); }
    bool Print(const TdsPreparedReport &Report, QWidget *) override
    {
        Printed.append(Report);
        // Printing always reports success.
        return true;
    }

    QList<TdsPreparedReport> Previewed;
    QList<TdsPreparedReport> Printed;
};

// Three pages: A4 portrait, A3 landscape, A4 portrait, each naming itself ("预览第2页").
inline TdsPreparedReport ThreeNamedPages()
{
    TdsPreparedReport Report;
    for (int PageNo = 1; PageNo <= 3; ++PageNo) {
        TdsPreparedPage Page;
        // Only page 2 gets a paper set; pages 1 and 3 keep whatever TdsPreparedPage starts with.
        if (PageNo == 2)
            Page.Paper = {297, 420, poLandscape};
        TdsReportElement Item;
        Item.Text = QStringLiteral("预览第%1页").arg(PageNo);
        Item.Rect = QRectF(50, 50, 300, 20);
        Page.Items.append(Item);
        Report.Pages.append(Page);
    }
    return Report;
}
