#pragma once

#include "UdsReportRenderer.h"

#include <QDialog>
#include <QPrinter>

#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
class QPrintPreviewWidget;
class QToolBar;

// Where prepared pages go: the preview window and the printer, or a test's recorder.
class TdsReportOutput
{
public:
    virtual ~TdsReportOutput() = default;
    virtual void Preview(const TdsPreparedReport &Report, QWidget *Parent);
    virtual bool Print(const TdsPreparedReport &Report, QWidget *Parent);

    // nullptr restores the windows.
    static void Install(TdsReportOutput *Output);
    static TdsReportOutput &Current();
};

// The print preview of prepared pages: print, PDF and TIFF export, zoom, whole page and
// page navigation. Every page keeps the paper and margins its report laid out.
class TdsReportPreviewForm : public QDialog
{
    Q_OBJECT

public:
    TdsReportPreviewForm(const TdsPreparedReport &Report, QWidget *Parent = nullptr);

    // The system's print dialog, then the chosen pages; failures are reported in a box.
    // Without a printer of the system's own, every page goes to the PDF file printer,
    // which asks for the file's name.
    static bool PrintReport(const TdsPreparedReport &Report, QWidget *Parent);

    int CurrentPage() const;
    int PageCount() const;

    QToolBar *tbrMain = nullptr;
    QPrintPreviewWidget *pvwMain = nullptr;
    QLabel *lblPage = nullptr;
    QAction *actPrint = nullptr;
    QAction *actExportPdf = nullptr;
    QAction *actExportTiff = nullptr;
    QAction *actZoomIn = nullptr;
    QAction *actZoomOut = nullptr;
    QAction *actWholePage = nullptr;
    QAction *actFirstPage = nullptr;
    QAction *actPriorPage = nullptr;
    QAction *actNextPage = nullptr;
    QAction *actLastPage = nullptr;
    QAction *actClose = nullptr;

    void actPrintExecute();
    void actExportPdfExecute();
    void actExportTiffExecute();
    void GoToPage(int PageNo);

protected:
    void keyPressEvent(QKeyEvent *Event) override;

private:
    QAction *AddAction(const QString &Name, const QString &Caption, const QKeySequence &Shortcut);
    void PaintPages(QPrinter *Printer);
    void UpdatePageInfo();

    TdsPreparedReport FReport;
    TdsFontTextMeasurer FMeasurer;
    TdsReportRenderer FRenderer{FMeasurer};
    std::unique_ptr<QPrinter> FPrinter;
};
