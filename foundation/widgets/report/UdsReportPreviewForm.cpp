/*
 * Shows a prepared report in a print preview dialog and sends it to the printer, a PDF or a TIFF.
 * The preview widget draws on a high-resolution printer and asks for pages through paintRequested,
 * which PaintPages answers by rendering FReport. The tool bar's actions page, zoom, print and
 * export, and UpdatePageInfo keeps the page label and the paging actions in step with the preview.
 * SaveToFile is the shared file path for the PDF and TIFF exports and for printing to file.
 * TdsReportOutput routes preview and print through an installable output that defaults to this
 * dialog.
 */
#include "UdsReportPreviewForm.h"

#include "UdsBusyForm.h"
#include "UdsDialogs.h"
#include "UdsSystemPrinters.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Asks for a file (Suffix added when the name has none), asks before replacing
// one, then writes it with Save; a failure is told with its reason.
bool SaveToFile(const QString &Caption, const QString &Filter, const QString &Suffix, const QString &Kind,
                const std::function<bool(const QString &, QString *)> &Save)
{
    // An empty name means the user cancelled, and nothing is written.
    QString FileName = TdsDialogs::GetSaveFileName(Caption, QString(), Filter);
    if (FileName.isEmpty())
        return false;
    // The suffix is added only when the name has none: "report" becomes "report.pdf", but
    // "report.txt" stays as typed.
    if (QFileInfo(FileName).suffix().isEmpty())
        FileName += Suffix;
    // The target is taken after the suffix is added, so the overwrite check and both messages use
    // the final name.
    const QFileInfo Target(FileName);
    // Any answer but yes cancels the save, leaving the existing file as it is.
    if (Target.exists()
        && TdsDialogs::Confirm(QStringLiteral("目标文件“%1”已经存在，是否将其覆盖？").arg(Target.fileName()), mkWarning)
            != IDYES)
        return false;
    // Save fills Reason only when it fails; the text is then shown to the user.
    QString Reason;
    if (Save(FileName, &Reason))
        return true;
    TdsDialogs::ShowMessage(QStringLiteral("%1 文件“%2”保存失败：%3\n请检查文件夹是否可写、文件是否已被打开！")
                                .arg(Kind, Target.fileName(), Reason),
                            mkError);
    return false;
}

// Shared by the PDF export and by printing to file.
const QString PdfFilter = QStringLiteral("PDF 文件 (*.pdf)");

} // namespace

TdsReportPreviewForm::TdsReportPreviewForm(const TdsPreparedReport &Report, QWidget *Parent)
    : QDialog(Parent), FReport(Report), FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("TdsReportPreviewForm"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(900, 700);

    tbrMain = new QToolBar(this);
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actPrint = AddAction(QStringLiteral("actPrint"), QStringLiteral("打印"), QKeySequence::Print);
    actExportPdf = AddAction(QStringLiteral("actExportPdf"), QStringLiteral("导出PDF"),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    actExportTiff = AddAction(QStringLiteral("actExportTiff"), QStringLiteral("导出TIFF"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    tbrMain->addSeparator();
    actZoomIn = AddAction(QStringLiteral("actZoomIn"), QStringLiteral("放大"), QKeySequence::ZoomIn);
    actZoomOut = AddAction(QStringLiteral("actZoomOut"), QStringLiteral("缩小"), QKeySequence::ZoomOut);
    actWholePage = AddAction(QStringLiteral("actWholePage"), QStringLiteral("整页"), QKeySequence());
    tbrMain->addSeparator();
    actFirstPage = AddAction(QStringLiteral("actFirstPage"), QStringLiteral("首页"), QKeySequence(Qt::Key_Home));
    actPriorPage = AddAction(QStringLiteral("actPriorPage"), QStringLiteral("上页"), QKeySequence(Qt::Key_PageUp));
    actNextPage = AddAction(QStringLiteral("actNextPage"), QStringLiteral("下页"), QKeySequence(Qt::Key_PageDown));
    actLastPage = AddAction(QStringLiteral("actLastPage"), QStringLiteral("末页"), QKeySequence(Qt::Key_End));
    lblPage = new QLabel(tbrMain);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setContentsMargins(8, 0, 8, 0);
    tbrMain->addWidget(lblPage);
    tbrMain->addSeparator();
    actClose = AddAction(QStringLiteral("actClose"), QStringLiteral("关闭"), QKeySequence());

    // The preview's printer cannot change paper while it draws: it starts with the report's.
    FPrinter->setFullPage(true);
    if (!FReport.Pages.isEmpty())
        FPrinter->setPageLayout(TdsReportRenderer::PageLayout(FReport.Pages.first().Paper));
    pvwMain = new QPrintPreviewWidget(FPrinter.get(), this);
    pvwMain->setObjectName(QStringLiteral("pvwMain"));
    pvwMain->setViewMode(QPrintPreviewWidget::SinglePageView);

    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(tbrMain);
    Layout->addWidget(pvwMain, 1);

    // The preview draws pages only through this signal, so every updatePreview call re-renders the
    // report into the preview's printer.
    connect(pvwMain, &QPrintPreviewWidget::paintRequested, this, &TdsReportPreviewForm::PaintPages);
    // Re-rendering can change the page count, so the label and the paging actions are refreshed
    // each time.
    connect(pvwMain, &QPrintPreviewWidget::previewChanged, this, &TdsReportPreviewForm::UpdatePageInfo);
    connect(actPrint, &QAction::triggered, this, &TdsReportPreviewForm::actPrintExecute);
    connect(actExportPdf, &QAction::triggered, this, &TdsReportPreviewForm::actExportPdfExecute);
    connect(actExportTiff, &QAction::triggered, this, &TdsReportPreviewForm::actExportTiffExecute);
    // The lambdas call zoomIn and zoomOut with their default factor instead of passing triggered's
    // checked flag on as the factor.
    connect(actZoomIn, &QAction::triggered, pvwMain, [this] { pvwMain->zoomIn(); });
    connect(actZoomOut, &QAction::triggered, pvwMain, [this] { pvwMain->zoomOut(); });
    connect(actWholePage, &QAction::triggered, pvwMain, &QPrintPreviewWidget::fitInView);
    connect(actFirstPage, &QAction::triggered, this, [this] { GoToPage(1); });
    // Prior and next may step off either end of the report; GoToPage clamps the number.
    connect(actPriorPage, &QAction::triggered, this, [this] { GoToPage(CurrentPage() - 1); });
    connect(actNextPage, &QAction::triggered, this, [this] { GoToPage(CurrentPage() + 1); });
    connect(actLastPage, &QAction::triggered, this, [this] { GoToPage(PageCount()); });
    connect(actClose, &QAction::triggered, this, &QDialog::reject);

    // The page info is set once here as well, so the label is filled before any previewChanged
    // arrives.
    pvwMain->fitInView();
    pvwMain->updatePreview();
    UpdatePageInfo();
    // The keys act on the pages first; Tab goes on to the tool bar.
    if (auto *View = pvwMain->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        View->setFocus();
}

QAction *TdsReportPreviewForm::AddAction(const QString &Name, const QString &Caption, const QKeySequence &Shortcut)
{
    // The caption is the button's text, since the tool bar shows text only.
    QAction *Action = tbrMain->addAction(Caption);
    Action->setObjectName(Name);
    Action->setShortcut(Shortcut);
    // The tooltip names the shortcut only when there is one, e.g. "放大 (Ctrl++)".
    if (!Shortcut.isEmpty())
        Action->setToolTip(QStringLiteral("%1 (%2)").arg(Caption, Shortcut.toString(QKeySequence::NativeText)));
    // A tool bar's buttons take no focus by themselves; here Tab reaches each one, named after its action.
    QWidget *Button = tbrMain->widgetForAction(Action);
    // The button takes its action's name with "act" replaced: "actPrint" gives "tbtnPrint".
    Button->setObjectName(QStringLiteral("tbtn") + Name.mid(3));
    Button->setFocusPolicy(Qt::TabFocus);
    return Action;
}

void TdsReportPreviewForm::keyPressEvent(QKeyEvent *Event)
{
    // A focused tool button takes Enter as a push button does.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
        if (auto *Button = qobject_cast<QToolButton *>(focusWidget())) {
            Event->accept();
            Button->click();
            return;
        }
    // Every other key, and Enter on anything but a tool button, gets the dialog's usual handling.
    QDialog::keyPressEvent(Event);
}

void TdsReportPreviewForm::PaintPages(QPrinter *Printer)
{
    // Called with the preview's own printer, so every page is drawn on the paper the constructor
    // set.
    FRenderer.Render(*Printer, FReport);
}

int TdsReportPreviewForm::CurrentPage() const
{
    return pvwMain->currentPage();
}

int TdsReportPreviewForm::PageCount() const
{
    return pvwMain->pageCount();
}

void TdsReportPreviewForm::GoToPage(int PageNo)
{
    // The upper bound is at least 1, so an empty preview still gets a valid page: with 3 pages, 0
    // becomes 1 and 5 becomes 3.
    pvwMain->setCurrentPage(std::clamp(PageNo, 1, std::max(1, PageCount())));
    UpdatePageInfo();
}

void TdsReportPreviewForm::UpdatePageInfo()
{
    lblPage->setText(QStringLiteral("第 %1 页　共 %2 页").arg(CurrentPage()).arg(PageCount()));
    // First and prior need a page before the current one; next and last need one after it.
    actFirstPage->setEnabled(CurrentPage() > 1);
    actPriorPage->setEnabled(CurrentPage() > 1);
    actNextPage->setEnabled(CurrentPage() < PageCount());
    actLastPage->setEnabled(CurrentPage() < PageCount());
}

void TdsReportPreviewForm::actPrintExecute()
{
    // Printing goes through the same static path as any other caller, with its own printer and
    // dialog, not the preview's printer.
    PrintReport(FReport, this);
}

void TdsReportPreviewForm::actExportPdfExecute()
{
    SaveToFile(
        QStringLiteral("导出PDF"), PdfFilter, QStringLiteral(".pdf"), QStringLiteral("PDF"),
        [this](const QString &FileName, QString *Reason) { return FRenderer.SavePdf(FileName, FReport, Reason); });
}

void TdsReportPreviewForm::actExportTiffExecute()
{
    SaveToFile(QStringLiteral("导出TIFF"), QStringLiteral("TIFF 文件 (*.tif *.tiff)"), QStringLiteral(".tif"),
               QStringLiteral("TIFF"), [this](const QString &FileName, QString *Reason) {
                   // The wait cursor is held by a local that lives only until SaveTiff returns, so
                   // it covers the TIFF write alone.
                   TdsWaitCursor Cursor;
                   Cursor.Set();
                   return FRenderer.SaveTiff(FileName, FReport, TdsReportRenderer::TiffDpi, Reason);
               });
}

bool TdsReportPreviewForm::PrintReport(const TdsPreparedReport &Report, QWidget *Parent)
{
    // When the system prints to file, no print dialog opens: the report is saved as a PDF by a
    // renderer made here with its own measurer.
    if (TdsSystemPrintEnvironment::PrintsToFile())
        return SaveToFile(QStringLiteral("打印到 %1").arg(TdsSystemPrintEnvironment::FilePrinterName), PdfFilter,
                          QStringLiteral(".pdf"), QStringLiteral("PDF"),
                          [&Report](const QString &FileName, QString *Reason) {
                              const TdsFontTextMeasurer Measurer;
                              return TdsReportRenderer(Measurer).SavePdf(FileName, Report, Reason);
                          });
    QPrinter Printer(QPrinter::HighResolution);
    // A printer that is not valid is reported before any dialog opens.
    if (!Printer.isValid()) {
        TdsDialogs::ShowMessage(QStringLiteral("默认打印机连接异常！"), mkError);
        return false;
    }
    // The dialog's range starts as every page and is limited to the report's page count.
    Printer.setFromTo(1, int(Report.Pages.size()));
    QPrintDialog Dialog(&Printer, Parent);
    Dialog.setMinMax(1, int(Report.Pages.size()));
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    TdsFontTextMeasurer Measurer;
    // All pages passes 1 and 0 as the range; otherwise the pages chosen in the dialog are passed.
    const bool All = Printer.printRange() == QPrinter::AllPages;
    // A failure is reported whether the renderer returns false or the printer ends in its error
    // state.
    if (!TdsReportRenderer(Measurer).Render(Printer, Report, All ? 1 : Printer.fromPage(), All ? 0 : Printer.toPage())
        || Printer.printerState() == QPrinter::Error) {
        TdsDialogs::ShowMessage(QStringLiteral("打印异常，请检查打印机是否连接正确！"), mkError);
        return false;
    }
    return true;
}

namespace {

// The default output, which previews in this dialog and prints through PrintReport.
TdsReportOutput WindowOutput;
TdsReportOutput *InstalledOutput = &WindowOutput;

} // namespace

void TdsReportOutput::Preview(const TdsPreparedReport &Report, QWidget *Parent)
{
    // The dialog is modal, so Preview returns only after it is closed.
    TdsReportPreviewForm Form(Report, Parent);
    Form.exec();
}

bool TdsReportOutput::Print(const TdsPreparedReport &Report, QWidget *Parent)
{
    return TdsReportPreviewForm::PrintReport(Report, Parent);
}

void TdsReportOutput::Install(TdsReportOutput *Output)
{
    // A null output restores the default window output.
    InstalledOutput = Output ? Output : &WindowOutput;
}

TdsReportOutput &TdsReportOutput::Current()
{
    // Never null, since Install always replaces a null output with the default.
    return *InstalledOutput;
}
