#include "UManagerForm.h"

#include "dsCoolBar.h"
#include "dsGrid.h"
#include "dsPanel.h"
#include "dsStatusBar.h"
#include "dsToolBar.h"

#include <QAction>
#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The keys of a tool button by the picture that says what it does, as on the desktops the
// clerks know; Esc is left alone so that no stray key leaves a list.
QList<QKeySequence> ToolButtonKeys(const QString &Icon)
{
    static const QHash<QString, QList<QKeySequence>> Keys = {
        {u"Find"_s, {QKeySequence(u"Ctrl+F"_s)}},
        {u"Add"_s, {QKeySequence(Qt::Key_Insert), QKeySequence(u"Ctrl+N"_s)}},
        {u"Modify"_s, {QKeySequence(Qt::Key_F2)}},
        {u"Delete"_s, {QKeySequence(Qt::Key_Delete)}},
        {u"Print"_s, {QKeySequence(u"Ctrl+P"_s)}},
        {u"Export"_s, {QKeySequence(u"Ctrl+E"_s)}},
        {u"Import"_s, {QKeySequence(u"Ctrl+I"_s)}},
        {u"Return"_s, {QKeySequence(u"Ctrl+W"_s)}},
    };
    return Keys.value(Icon);
}

// A button of a tool bar for Action: its caption under the picture, its keys in the tool tip,
// reached by Tab like any other control. The keys click the button, so they do what a click
// does however the window listens to it.
QToolButton *PlaceButton(QWidget *Window, TdsToolBar *ToolBar, QAction *Action, const QString &Name,
                         const QString &Icon, int Width)
{
    // Qt trims a caption derived from the text; the ideographic spaces belong to the caption.
    Action->setIconText(Action->text());
    const QList<QKeySequence> Keys = ToolButtonKeys(Icon);
    QStringList KeyNames;
    for (const QKeySequence &Key : Keys)
        KeyNames.append(Key.toString(QKeySequence::NativeText));
    const QString Caption = Action->text().trimmed();
    Action->setToolTip(KeyNames.isEmpty() ? Caption : u"%1 (%2)"_s.arg(Caption, KeyNames.join(u", "_s)));
    auto *Button = qobject_cast<QToolButton *>(ToolBar->widgetForAction(Action));
    Button->setObjectName(Name);
    Button->setFixedSize(Width, 51);
    Button->setFocusPolicy(Qt::TabFocus);
    if (!Keys.isEmpty()) {
        auto *Press = new QAction(Button);
        Press->setShortcuts(Keys);
        QObject::connect(Press, &QAction::triggered, Button, &QToolButton::click);
        Window->addAction(Press);
    }
    return Button;
}

} // namespace

TManagerForm::TManagerForm(QWidget *Parent)
    : TBusinessForm(Parent),
      cbrMain(Named(new TdsCoolBar(this), u"cbrMain"_s)),
      tbrMain(Named(new TdsToolBar, u"tbrMain"_s)),
      tbrPublic(Named(new TdsToolBar, u"tbrPublic"_s)),
      tbtnClose(nullptr),
      pnlMain(Named(new TdsPanel(this), u"pnlMain"_s)),
      sbrMain(Named(new TdsStatusBar(pnlMain), u"sbrMain"_s)),
      dgdMain(Named(new TdsGrid(pnlMain), u"dgdMain"_s)),
      FListGrid(dgdMain)
{
    setWindowTitle(u"ManagerForm"_s);
    resize(738, 505);
    actPrintSetup = CreateAction(u"actPrintSetup"_s, &TManagerForm::actPrintSetupExecute);
    actPreview = CreateAction(u"actPreview"_s, &TManagerForm::actPreviewExecute);
    actPrint = CreateAction(u"actPrint"_s, &TManagerForm::actPrintExecute);
    actExport = CreateAction(u"actExport"_s, &TManagerForm::actExportExecute);
    actImport = CreateAction(u"actImport"_s, &TManagerForm::actImportExecute);
    CreateBars();
    CreateGrid();

    auto *Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(cbrMain);
    Layout->addWidget(pnlMain, 1);
}

QAction *TManagerForm::CreateAction(const QString &Name, void (TManagerForm::*Handler)())
{
    auto *Action = Named(new QAction(this), Name);
    connect(Action, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
    return Action;
}

void TManagerForm::CreateBars()
{
    for (TdsToolBar *Bar : {tbrMain, tbrPublic})
        Bar->setIconSize(QSize(32, 32));
    QAction *Close = tbrPublic->addAction(QIcon(u":/icons/Return.svg"_s), u"　返回　"_s);
    connect(Close, &QAction::triggered, this, &TManagerForm::tbtnCloseClick);
    tbtnClose = PlaceButton(this, tbrPublic, Close, u"tbtnClose"_s, u"Return"_s, 55);
    cbrMain->Band(0)->SetControl(tbrMain);
    cbrMain->Band(0)->SetMinHeight(51);
    cbrMain->Band(1)->SetControl(tbrPublic);
    cbrMain->Band(1)->SetMinHeight(51);
}

void TManagerForm::CreateGrid()
{
    pnlMain->setFrameShape(QFrame::NoFrame);

    QFont Font(u"宋体"_s, 9);
    dgdMain->setFont(Font);
    dgdMain->SetHeadingHeight(20);
    dgdMain->SetDefaultRowHeight(18);
    dgdMain->Col(0).Width = 36;
    dgdMain->GridOptionEnabled = true;
    dgdMain->ReportOptions.Orientation = poLandscape;
    dgdMain->ColumnsChanged();

    // The grid keeps a pixel inside the panel and ends where the status bar begins.
    auto *Layout = new QVBoxLayout(pnlMain);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    auto *GridLayout = new QVBoxLayout;
    GridLayout->setContentsMargins(1, 1, 1, 0);
    GridLayout->addWidget(dgdMain);
    Layout->addLayout(GridLayout, 1);
    Layout->addWidget(sbrMain);
    dgdMain->SetRows(0);
}

QToolButton *TManagerForm::AddToolButton(const QString &Name, const QString &Caption, const QString &Icon)
{
    QAction *Action = tbrMain->addAction(QIcon(u":/icons/"_s + Icon + u".svg"_s), Caption);
    return PlaceButton(this, tbrMain, Action, Name, Icon, 73);
}

QToolButton *TManagerForm::AddToolButton(const QString &Name, const QString &Caption, const QString &Icon,
                                         QAction *Action)
{
    QToolButton *Button = AddToolButton(Name, Caption, Icon);
    connect(Button->defaultAction(), &QAction::triggered, Action, &QAction::trigger);
    return Button;
}

void TManagerForm::resizeEvent(QResizeEvent *Event)
{
    TBusinessForm::resizeEvent(Event);
    cbrMain->AdjustBands();
}

void TManagerForm::showEvent(QShowEvent *Event)
{
    TBusinessForm::showEvent(Event);
    // The clerk starts in the list, where the arrows, Space and the buttons' keys act on its rows.
    if (!Event->spontaneous())
        FListGrid->setFocus();
}

void TManagerForm::tbtnCloseClick()
{
    reject();
}

void TManagerForm::actPrintSetupExecute()
{
    Guarded([this] { dgdMain->ShowPageSetup(); });
}

void TManagerForm::actPreviewExecute()
{
    Guarded([this] { dgdMain->PreviewReport(); });
}

void TManagerForm::actPrintExecute()
{
    Guarded([this] { dgdMain->PrintReport(); });
}

void TManagerForm::actExportExecute()
{
    Guarded([this] { dgdMain->ExportToExcel(this); });
}

void TManagerForm::actImportExecute()
{
    Guarded([this] { ImportRows(); });
}

void TManagerForm::ImportRows()
{
    dgdMain->ImportFromExcel(this);
}
