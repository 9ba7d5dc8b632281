/*
 * Tests TManagerForm, the list window the other windows build on. They check that the panel, grid
 * and status bar stay in place across resizes, and that the toolbar, close button, report options
 * and print and spreadsheet actions are set up. They check that export and import go through the
 * installed dialog port. The keyboard tests use TKeyedListForm, which adds one tool button of each
 * kind and records each press. They wait for the window to be active before sending keys, because
 * Qt window shortcuts and focus only act in the active window.
 */
#include "TScriptedDialogs.h"
#include "UManagerForm.h"
#include "dsCoolBar.h"
#include "dsGrid.h"
#include "dsPanel.h"
#include "dsStatusBar.h"
#include "dsToolBar.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ManagerForm, GridKeepsAPixelInsideThePanelAndEndsAtTheStatusBarAtEverySize)
{
    TManagerForm Form;
    Form.show();
    // The last size repeats the first, so the layout must come back after a larger size and not
    // only follow growth.
    for (const QSize Size : {QSize(738, 505), QSize(420, 260), QSize(1280, 900), QSize(738, 505)}) {
        Form.setFixedSize(Size);
        // Lets the pending resize and layout events run before any geometry is read.
        QApplication::processEvents();
        const QRect Panel = Form.pnlMain->geometry();
        const QRect Grid = Form.dgdMain->geometry();
        const QRect Status = Form.sbrMain->geometry();
        // QRect::bottom() is top + height - 1, so bottom() + 1 is the first row under the cool
        // bar.
        EXPECT_EQ(Panel.top(), Form.cbrMain->geometry().bottom() + 1) << Size.width();
        EXPECT_EQ(Panel.bottom(), Form.height() - 1) << Size.width();
        // The grid's and status bar's rectangles are in panel coordinates. For a panel 738 wide
        // with the status bar at top 460, the grid must be (1, 1, 736, 459), so its last row is
        // 459, right above the status bar.
        EXPECT_EQ(Grid, QRect(1, 1, Panel.width() - 2, Status.top() - 1)) << Size.width();
        // The status bar spans the full panel width and takes its bottom 20 rows.
        EXPECT_EQ(Status, QRect(0, Panel.height() - 20, Panel.width(), 20)) << Size.width();
    }
}

TEST(ManagerForm, BarsGridAndCloseButtonAreSetUp)
{
    TManagerForm Form;
    EXPECT_EQ(Form.dgdMain->Rows(), 0);
    EXPECT_EQ(Form.tbtnClose->text(), u"　返回　"_s);
    EXPECT_EQ(Form.tbtnClose->size(), QSize(55, 51));
    EXPECT_EQ(Form.tbrMain->iconSize(), QSize(32, 32));
    EXPECT_EQ(Form.tbtnClose->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(Form.dgdMain->ReportOptions.Orientation, poLandscape);
    EXPECT_EQ(Form.dgdMain->ReportOptions.Title, u"默认报表标题"_s);
    EXPECT_TRUE(Form.dgdMain->GridOptionEnabled);
    // The actions are looked up by object name, so a renamed action fails here.
    for (const char *Name : {"actPrintSetup", "actPreview", "actPrint", "actExport", "actImport"})
        EXPECT_NE(Form.findChild<QAction *>(QString::fromLatin1(Name)), nullptr) << Name;

    Form.show();
    // The zero timer fires inside exec()'s own event loop. Clicking before exec() would leave
    // exec() blocking, so the close button must reject the running dialog.
    QTimer::singleShot(0, &Form, [&] { Form.tbtnClose->click(); });
    EXPECT_EQ(Form.exec(), int(QDialog::Rejected));
}

TEST(ManagerForm, ActionsRunTheGridsSpreadsheetWork)
{
    // Created before the form so that every box and file dialog the actions raise is recorded
    // instead of shown.
    TScriptedDialogs Dialogs;
    TManagerForm Form;
    Form.actExport->trigger();
    Form.actImport->trigger();
    // Only the export message is expected. With FileNames empty, import's open-file dialog reads
    // as a cancel and raises no box of its own.
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"没有数据可供导出！"_s});
    EXPECT_EQ(Dialogs.FileDialogFilters, QStringList{u"Microsoft Excel 文件(*.xls *.xlsx)"_s});
}

namespace {

// A list window with one tool button of every kind the list windows have, counting presses.
class TKeyedListForm : public TManagerForm
{
public:
    // Each button is named by its icon string, which is the name findChild and the Tab test look
    // it up by.
    TKeyedListForm()
    {
        for (const char *Icon : {"Find", "Add", "Modify", "Delete", "Print", "Export", "Import"}) {
            QToolButton *Button =
                AddToolButton(QString::fromLatin1(Icon), QString::fromLatin1(Icon), QString::fromLatin1(Icon));
            // Listening to the button, as some windows do, the keys must still reach it.
            connect(Button, &QToolButton::clicked, this, [this, Icon] { Pressed.append(QString::fromLatin1(Icon)); });
        }
        // The close button is listened to through its default action and recorded as "Return".
        connect(tbtnClose->defaultAction(), &QAction::triggered, this, [this] { Pressed.append(u"Return"_s); });
    }
    // The names of the pressed buttons in press order, cleared by the tests between cases.
    QStringList Pressed;
};

} // namespace

// Each case sends the key to the focused grid and expects exactly its own button pressed. The same
// key must then do nothing while that button is disabled, and the button's tooltip must show the
// key.
TEST(ManagerForm, EveryToolButtonHasItsDesktopKeyShownInItsToolTip)
{
    const struct
    {
        const char *Button;
        QKeySequence Key;
        const char *ToolTip;
    } Cases[] = {
        {"Find", QKeySequence(u"Ctrl+F"_s), "Find (Ctrl+F)"},
        {"Add", QKeySequence(Qt::Key_Insert), "Add (Ins, Ctrl+N)"},
        {"Add", QKeySequence(u"Ctrl+N"_s), "Add (Ins, Ctrl+N)"},
        {"Modify", QKeySequence(Qt::Key_F2), "Modify (F2)"},
        {"Delete", QKeySequence(Qt::Key_Delete), "Delete (Del)"},
        {"Print", QKeySequence(u"Ctrl+P"_s), "Print (Ctrl+P)"},
        {"Export", QKeySequence(u"Ctrl+E"_s), "Export (Ctrl+E)"},
        {"Import", QKeySequence(u"Ctrl+I"_s), "Import (Ctrl+I)"},
        {"Return", QKeySequence(u"Ctrl+W"_s), "返回 (Ctrl+W)"},
    };
    TKeyedListForm Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    for (const auto &C : Cases) {
        Form.Pressed.clear();
        // Focus returns to the grid each time, because the grid may take keys such as Insert or
        // Delete, and they must still reach the buttons.
        Form.dgdMain->setFocus();
        QTest::keySequence(Form.dgdMain, C.Key);
        EXPECT_EQ(Form.Pressed, QStringList{QString::fromLatin1(C.Button)}) << C.ToolTip;
        // The Return button is tbtnClose, which findChild cannot find by that name, so the
        // disabled check covers only the added buttons.
        if (C.Button != std::string("Return")) {
            Form.Pressed.clear();
            Form.findChild<QToolButton *>(QString::fromLatin1(C.Button))->setEnabled(false);
            QTest::keySequence(Form.dgdMain, C.Key);
            EXPECT_TRUE(Form.Pressed.isEmpty()) << C.ToolTip << ": a disabled button's key does nothing";
            Form.findChild<QToolButton *>(QString::fromLatin1(C.Button))->setEnabled(true);
        }
        // Return's button is reached through the member, and the others by object name.
        QToolButton *Button = C.Button == std::string("Return")
            ? Form.tbtnClose
            : Form.findChild<QToolButton *>(QString::fromLatin1(C.Button));
        ASSERT_NE(Button, nullptr) << C.Button;
        EXPECT_EQ(Button->toolTip(), QString::fromUtf8(C.ToolTip));
    }
}

TEST(ManagerForm, TabLeavesTheGridForTheToolButtonsWhichEnterPressesAndEscapeLeavesOpen)
{
    TKeyedListForm Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    Form.dgdMain->setFocus();
    QStringList Reached;
    // Up to 12 Tab presses allow for other widgets in the focus chain. Collecting stops once all 8
    // buttons (7 added plus close) are reached.
    for (int Press = 0; Press < 12 && Reached.size() < 8; ++Press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (auto *Button = qobject_cast<QToolButton *>(QApplication::focusWidget()))
            if (!Reached.contains(Button->objectName()))
                Reached.append(Button->objectName());
    }
    EXPECT_EQ(Reached.size(), 8) << Reached.join(u' ').toStdString();

    auto *Modify = Form.findChild<QToolButton *>(u"Modify"_s);
    Modify->setFocus();
    // Return on a focused tool button presses it just as a click would.
    QTest::keyClick(Modify, Qt::Key_Return);
    EXPECT_EQ(Form.Pressed, QStringList{u"Modify"_s});

    // Escape sent to the focused button must neither close the window nor press anything more.
    QTest::keyClick(Modify, Qt::Key_Escape);
    EXPECT_TRUE(Form.isVisible());
    EXPECT_EQ(Form.Pressed, QStringList{u"Modify"_s});
}
