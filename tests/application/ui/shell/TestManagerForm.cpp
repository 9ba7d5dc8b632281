#include "TScriptedDialogs.h"
#include "UManagerForm.h"
#include "dsCoolBar.h"
#include "dsGrid.h"
#include "dsPanel.h"
#include "dsStatusBar.h"
#include "dsToolBar.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ManagerForm, GridKeepsAPixelInsideThePanelAndEndsAtTheStatusBarAtEverySize)
{
    TManagerForm Form;
    Form.show();
    for (const QSize Size : {QSize(738, 505), QSize(420, 260), QSize(1280, 900), QSize(738, 505)}) {
        Form.setFixedSize(Size);
        QApplication::processEvents();
        const QRect Panel = Form.pnlMain->geometry();
        const QRect Grid = Form.dgdMain->geometry();
        const QRect Status = Form.sbrMain->geometry();
        EXPECT_EQ(Panel.top(), Form.cbrMain->geometry().bottom() + 1) << Size.width();
        EXPECT_EQ(Panel.bottom(), Form.height() - 1) << Size.width();
        EXPECT_EQ(Grid, QRect(1, 1, Panel.width() - 2, Status.top() - 1)) << Size.width();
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
    for (const char *Name : {"actPrintSetup", "actPreview", "actPrint", "actExport", "actImport"})
        EXPECT_NE(Form.findChild<QAction *>(QString::fromLatin1(Name)), nullptr) << Name;

    Form.show();
    QTimer::singleShot(0, &Form, [&] { Form.tbtnClose->click(); });
    EXPECT_EQ(Form.exec(), int(QDialog::Rejected));
}

TEST(ManagerForm, ActionsRunTheGridsSpreadsheetWork)
{
    TScriptedDialogs Dialogs;
    TManagerForm Form;
    Form.actExport->trigger();
    Form.actImport->trigger();
    EXPECT_EQ(Dialogs.Texts(), QStringList{u"没有数据可供导出！"_s});
    EXPECT_EQ(Dialogs.FileDialogFilters, QStringList{u"Microsoft Excel 文件(*.xls *.xlsx)"_s});
}
