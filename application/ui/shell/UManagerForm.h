#pragma once

#include "UBusinessForm.h"

class QAction;
class QToolButton;
class TdsCoolBar;
class TdsGrid;
class TdsPanel;
class TdsStatusBar;
class TdsToolBar;

// Base of the list windows: a tool bar that the descendants fill, a close
// button, the grid above a status bar, and the grid's page setup, preview,
// print, spreadsheet export and import as actions. Laid over the main
// window's client area (TGlobal::MainRect).
class TManagerForm : public TBusinessForm
{
    Q_OBJECT

public:
    explicit TManagerForm(QWidget *Parent = nullptr);

    TdsCoolBar *cbrMain;
    TdsToolBar *tbrMain;
    TdsToolBar *tbrPublic;
    QToolButton *tbtnClose;
    TdsPanel *pnlMain;
    TdsStatusBar *sbrMain;
    TdsGrid *dgdMain;
    QAction *actPrintSetup;
    QAction *actPreview;
    QAction *actPrint;
    QAction *actExport;
    QAction *actImport;
    // Query target of the descendants.
    ResultTable adsMain;

    void tbtnCloseClick();
    void actPrintSetupExecute();
    void actPreviewExecute();
    void actPrintExecute();
    void actExportExecute();
    void actImportExecute();

protected:
    // A button of tbrMain named Name, its Caption under the picture :/icons/<Icon>.svg.
    QToolButton *AddToolButton(const QString &Name, const QString &Caption, const QString &Icon);
    // The same, running Action.
    QToolButton *AddToolButton(const QString &Name, const QString &Caption, const QString &Icon, QAction *Action);
    // The grid's import; a descendant that writes imported rows wraps it.
    virtual void ImportRows();
    // The list the window's commands act on, which has the focus when the window opens;
    // dgdMain unless a descendant names another.
    TdsGrid *ListGrid() const { return FListGrid; }
    void SetListGrid(TdsGrid *Grid) { FListGrid = Grid; }
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    QAction *CreateAction(const QString &Name, void (TManagerForm::*Handler)());
    void CreateBars();
    void CreateGrid();

    TdsGrid *FListGrid;
};
