/*
 * Builds the program's main window and routes every menu entry and tool button to a command looked
 * up by its code. The constructor registers the commands into FCommands, sizes the window to the
 * screen, builds the stacked cool bars and the status bar panels, then reads the menu rows through
 * FUserManageBiz and turns them into Qt menus. Each action keeps its code in data() and calls
 * MenuItem_Click, which runs the command from FCommands under TBusinessForm::Guarded. FMenuItems
 * follows the order of CommandEntries(FMenuTree), so RefreshRights can enable the entries by index
 * from the grants list. A non-spontaneous show loads the taxpayer and applies the rights, and
 * closing asks for confirmation unless a new login was requested.
 */
#include "UMainForm.h"

#include "UBusinessForm.h"
#include "UGlobal.h"
#include "UHelpFile.h"
#include "UTaxpayer.h"
#include "UUserManageBiz.h"
#include "UdsDialogs.h"
#include "UdsStrUtils.h"
#include "dsCoolBar.h"
#include "dsStatusBar.h"
#include "dsToolBar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The client area behind the bars: a quiet gradient with the program's picture.
class TBackground : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Fills the whole client area with a vertical gradient, then draws the program icon at quarter
    // opacity in the lower right corner. The icon's side is half the smaller dimension, capped at
    // 256. For a window 500 wide and 300 high, Side is 150 and the icon's rectangle starts at x =
    // 500 - 150 - 48 = 302 and y = 300 - 150 - 48 = 102.
    void paintEvent(QPaintEvent *) override
    {
        QPainter Painter(this);
        QLinearGradient Gradient(0, 0, 0, height());
        Gradient.setColorAt(0, QColor(0xEE, 0xF3, 0xF9));
        Gradient.setColorAt(1, QColor(0xC8, 0xD8, 0xEA));
        Painter.fillRect(rect(), Gradient);
        const int Side = qMin(256, qMin(width(), height()) / 2);
        // Integer halving means any window whose smaller side is under 64 pixels shows the
        // gradient alone.
        if (Side < 32)
            return;
        // The opacity is set after the fill, so only the icon is faded.
        Painter.setOpacity(0.25);
        QIcon(u":/icons/MORV.svg"_s).paint(&Painter, QRect(width() - Side - 48, height() - Side - 48, Side, Side));
    }
};

// Gives a null icon when no resource exists for the code, so an entry or button without a picture
// shows only its caption.
QIcon CodeIcon(const QString &Code)
{
    const QString FileName = u":/icons/"_s + Code + u".svg"_s;
    return QFile::exists(FileName) ? QIcon(FileName) : QIcon();
}

// One status bar panel. Width is the least width in pixels, and a non-null Widest text can widen
// it.
struct TPanelDefinition
{
    const char16_t *Text;
    Qt::Alignment Alignment;
    TdsStatusPanelBevel Bevel;
    int Width;
    // A panel that shows a field of the current user in blue: the widest text the field takes,
    // so that the panel is at least as wide as any value.
    const char16_t *Widest = nullptr;
};

// User codes are up to 15 letters; user and role names up to 15 bytes of code page 936.
const TPanelDefinition Panels[] = {
    {u"用户代码", Qt::AlignRight, pbNone, 60}, {u"", Qt::AlignHCenter, pbLowered, 45, u"WWWWWWWWWWWWWWW"},
    {u"用户名称", Qt::AlignRight, pbNone, 60}, {u"", Qt::AlignHCenter, pbLowered, 90, u"国国国国国国国W"},
    {u"用户组", Qt::AlignRight, pbNone, 50},   {u"", Qt::AlignHCenter, pbLowered, 90, u"国国国国国国国W"},
    {u"", Qt::AlignHCenter, pbNone, 200},
};

// Room for the lowered bevel and a blank on either side of the text.
constexpr int PanelTextMargin = 10;

} // namespace

// Every member widget is created in the initializer list, so all of them exist before the bars and
// menus are laid out in the body.
TMainForm::TMainForm(QWidget *Parent)
    : QMainWindow(Parent),
      Image1(Named(new TBackground(this), u"Image1"_s)),
      cbrMenu(Named(new TdsCoolBar, u"cbrMenu"_s)),
      MainMenu1(Named(new QMenuBar, u"MainMenu1"_s)),
      cbrMain(Named(new TdsCoolBar, u"cbrMain"_s)),
      tbrMain(Named(new TdsToolBar, u"tbrMain"_s)),
      tbrSystem(Named(new TdsToolBar, u"tbrSystem"_s)),
      sbrMain(Named(new TdsStatusBar(this), u"sbrMain"_s)),
      FUserManageBiz(std::make_unique<TUserManageBiz>())
{
    setObjectName(u"MainForm"_s);
    // The lookup table must be complete before a click can reach MenuItem_Click.
    RegisterMenuCommands(FCommands);

    setWindowTitle(QCoreApplication::applicationName() + u" V"_s + Global().Version);
    setWindowIcon(QIcon(u":/icons/MORV.svg"_s));
    setMinimumSize(508, 338);
    // screen() can be null, and then the window keeps its own geometry.
    if (const QScreen *Screen = screen())
        setGeometry(Screen->availableGeometry());
    // This is undone in the destructor with nullptr.
    TBusinessForm::SetMainWindow(this);

    CreateToolBars();
    CreateStatusBar();
    setCentralWidget(Image1);

    // The menu rows are read once, here. BuildMenu fills FMenuItems, which RefreshRights needs.
    ResultTable Menus;
    FUserManageBiz->OpenMenus(Menus, true);
    FMenuTree = BuildMenuTree(Menus);
    BuildMenu();
}

TMainForm::~TMainForm()
{
    // Undoes the constructor's SetMainWindow(this) before the window is destroyed.
    TBusinessForm::SetMainWindow(nullptr);
}

void TMainForm::CreateToolBars()
{
    // The menu sits in a cool bar of its own, as the other bars do, instead of Qt's menu bar area.
    MainMenu1->setNativeMenuBar(false);
    // Starts from an empty cool bar, so the menu bar ends up as its only band.
    cbrMenu->ClearBands();
    TdsCoolBand *MenuBand = cbrMenu->AddBand();
    MenuBand->SetMinHeight(20);
    MenuBand->SetControl(MainMenu1);

    for (TdsToolBar *Bar : {tbrMain, tbrSystem})
        Bar->setIconSize(QSize(32, 32));
    AddToolButton(tbrMain, u"MS"_s, u"软件产品信息"_s);
    AddToolButton(tbrMain, u"TT"_s, u"退税审批管理"_s);
    AddToolButton(tbrSystem, u"UL"_s, u"重新登录"_s);
    AddToolButton(tbrSystem, u"UX"_s, u"退出系统"_s);
    // tbrMain goes in the first band of cbrMain and tbrSystem in the second, each at least 51
    // pixels high.
    cbrMain->Band(0)->SetControl(tbrMain);
    cbrMain->Band(0)->SetMinHeight(51);
    cbrMain->Band(1)->SetControl(tbrSystem);
    cbrMain->Band(1)->SetMinHeight(51);

    // Both cool bars are stacked without margins or spacing into one widget that becomes the menu
    // widget, above the central Image1.
    auto *Bars = new QWidget;
    auto *Layout = new QVBoxLayout(Bars);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(cbrMenu);
    Layout->addWidget(cbrMain);
    setMenuWidget(Bars);
}

// The button is named "tb" plus the code, as in "tbMS". It is at least 79 pixels wide on tbrMain
// and 55 on tbrSystem. ConnectCommand stores the code, which RefreshRights uses to match tbrMain's
// buttons to menu entries.
void TMainForm::AddToolButton(TdsToolBar *ToolBar, const QString &Code, const QString &Caption)
{
    QAction *Action = ToolBar->addAction(CodeIcon(Code), Caption);
    Action->setToolTip(Caption);
    QWidget *Button = ToolBar->widgetForAction(Action);
    Button->setObjectName(u"tb"_s + Code);
    Button->setMinimumWidth(ToolBar == tbrMain ? 79 : 55);
    ConnectCommand(Action, Code);
}

void TMainForm::CreateStatusBar()
{
    QFont Font(u"宋体"_s);
    Font.setPixelSize(12);
    // The panels are added in array order, so the value panels are items 1, 3 and 5, which
    // RefreshRights writes to.
    for (const TPanelDefinition &Definition : Panels) {
        TdsStatusPanel *Panel = sbrMain->Panels().Add();
        Panel->SetText(QString::fromUtf16(Definition.Text));
        Panel->SetAlignment(Definition.Alignment);
        Panel->SetBevel(Definition.Bevel);
        const int TextWidth =
            Definition.Widest ? QFontMetrics(Font).horizontalAdvance(QString::fromUtf16(Definition.Widest)) : 0;
        // If the widest value measures 150 pixels in the 12-pixel font, a value panel declared 45
        // wide becomes max(45, 160) = 160.
        Panel->SetWidth(std::max(Definition.Width, TextWidth + PanelTextMargin));
        Panel->SetStyle(psOwnerDraw);
        Panel->SetFont(Font);
        // Value panels are blue and caption panels use the window text colour.
        Panel->SetFontColor(Definition.Widest ? QColor(Qt::blue) : palette().color(QPalette::WindowText));
    }
    setStatusBar(sbrMain);
}

// Top-level nodes become menus on the menu bar and are never stored in Entries. Descendants are
// built recursively and their actions are collected by code. FMenuItems is then filled in
// CommandEntries order. If two nodes share a code, insert keeps the last one built.
void TMainForm::BuildMenu()
{
    QHash<QString, QAction *> Entries;
    for (const TMenuNode &Top : FMenuTree) {
        QMenu *Menu = MainMenu1->addMenu(Top.MenuCaption);
        Menu->setObjectName(u"mi"_s + Top.Code);
        for (const TMenuNode &Child : Top.Children)
            BuildSubMenu(Menu, Child, Entries);
    }
    for (const TMenuNode *Entry : CommandEntries(FMenuTree))
        FMenuItems.append(Entries.value(Entry->Code));
}

// A separator gets its object name and nothing else, and it is not recorded. A node without
// children becomes a plain action. A node with children becomes a submenu whose menuAction carries
// the code and the command.
void TMainForm::BuildSubMenu(QMenu *Parent, const TMenuNode &Node, QHash<QString, QAction *> &Entries)
{
    const QString Name = u"mi"_s + Node.Code;
    if (Node.IsSeparator()) {
        Parent->addSeparator()->setObjectName(Name);
        return;
    }
    QAction *Action;
    if (Node.Children.isEmpty()) {
        Action = Parent->addAction(CodeIcon(Node.Code), Node.MenuCaption);
    } else {
        QMenu *Menu = Parent->addMenu(CodeIcon(Node.Code), Node.MenuCaption);
        Menu->setObjectName(Name);
        Action = Menu->menuAction();
        for (const TMenuNode &Child : Node.Children)
            BuildSubMenu(Menu, Child, Entries);
    }
    Action->setObjectName(Name);
    ConnectCommand(Action, Node.Code);
    Entries.insert(Node.Code, Action);
}

void TMainForm::ConnectCommand(QAction *Action, const QString &Code)
{
    Action->setData(Code);
    // The code is read back from data() at trigger time, not captured by the lambda.
    connect(Action, &QAction::triggered, this, [this, Action] { MenuItem_Click(Action->data().toString()); });
}

QAction *TMainForm::FindMenuItem(const QString &Code) const
{
    // A linear search that returns the first entry holding the code, or nullptr when none holds
    // it.
    for (QAction *Entry : FMenuItems)
        if (Entry->data().toString() == Code)
            return Entry;
    return nullptr;
}

void TMainForm::RefreshRights()
{
    const TUserInfo &User = *Global().UserInfo;
    // Panel indices 1, 3 and 5 are the value panels of code, name and role, in the order of
    // Panels.
    sbrMain->Panels().GetItem(1)->SetText(User.Code);
    sbrMain->Panels().GetItem(3)->SetText(User.Name);
    sbrMain->Panels().GetItem(5)->SetText(User.RoleName);

    QStringList AuthorityCodes;
    // Only roles that use authorities read their list; every other role passes an empty
    // AuthorityCodes to GrantEntries.
    if (RoleUsesAuthorities(User.RoleLevel)) {
        ResultTable Authorities;
        FUserManageBiz->OpenRoleAuthorities(Authorities, User.RoleCode);
        TdsStrUtils::FieldValuesToList(Authorities, u"FMenuCode"_s, AuthorityCodes);
    }
    const QList<bool> Granted = GrantEntries(CommandEntries(FMenuTree), User.RoleLevel, AuthorityCodes);
    for (qsizetype I = 0; I < FMenuItems.size(); ++I)
        FMenuItems[I]->setEnabled(Granted.value(I));
    // This runs after the grants, so a missing help file disables HC even for a role that is
    // granted it.
    if (QAction *Help = FindMenuItem(u"HC"_s); Help && !THelpFile::Exists())
        Help->setEnabled(false);

    // Each tbrMain button follows the enabled state of the menu entry with its code, and a button
    // without one is disabled. tbrSystem is not touched, so logging in anew and leaving the
    // program stay available.
    for (QAction *Button : tbrMain->actions()) {
        const QAction *Entry = FindMenuItem(Button->data().toString());
        Button->setEnabled(Entry && Entry->isEnabled());
    }
}

void TMainForm::MenuItem_Click(const QString &Code)
{
    // A code without a registered command does nothing.
    const TMenuCommands::TCommand *Command = FCommands.Find(Code);
    if (!Command)
        return;
    TBusinessForm::Guarded([&] { (*Command)(*this); });
}

void TMainForm::Relogin()
{
    // The flag is set before close() so that closeEvent accepts without asking.
    FRelogin = true;
    close();
}

void TMainForm::showEvent(QShowEvent *Event)
{
    QMainWindow::showEvent(Event);
    // Only shows caused by the program, such as showMaximized, reload the taxpayer and the rights.
    // A restore from the system does not.
    if (Event->spontaneous())
        return;
    Global().Taxpayer->Load();
    RefreshRights();
}

void TMainForm::resizeEvent(QResizeEvent *Event)
{
    QMainWindow::resizeEvent(Event);
    cbrMain->AdjustBands();
    const int Top = cbrMenu->mapTo(this, QPoint(0, 0)).y();
    // MainRect covers the full width from the top of the menu cool bar down to the top of the
    // status bar, in global coordinates. With cbrMenu at y 0 and the status bar at y 700, it is
    // 700 high.
    Global().MainRect = QRect(mapToGlobal(QPoint(0, Top)), QSize(width(), sbrMain->y() - Top));
}

void TMainForm::closeEvent(QCloseEvent *Event)
{
    // Logging in anew ends the program without asking.
    if (FRelogin || TdsDialogs::Confirm(u"您确定要退出本系统吗？"_s, mkWarning) == IDYES)
        Event->accept();
    else
        Event->ignore();
}
