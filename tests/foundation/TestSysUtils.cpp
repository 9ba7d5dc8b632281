/*
 * Tests the system helpers: the application's and a file's version texts, opening documents, and
 * summing the widths of toolbar buttons. The document fixture puts a recording opener in place of
 * the real one in SetUp and removes it in TearDown. Its scripted dialogs capture any message box
 * instead of showing it, so a test can check both what reached the opener and what the user would
 * have been told.
 */
#include "MorvVersion.h"
#include "TScriptedDialogs.h"
#include "UdsSysUtils.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

TEST(SysUtils, VersionTextsByKind)
{
    const QString Major = QString::number(MORV_VERSION_MAJOR);
    const QString Minor = QString::number(MORV_VERSION_MINOR);
    const QString Patch = QString::number(MORV_VERSION_PATCH);
    // Kind 0 joins minor and patch with no dot between them, while kind 1 puts a dot between every
    // part.
    EXPECT_EQ(TdsSysUtils::GetAppVersionText(0), Major + '.' + Minor + Patch);   // 2.0.0.1 gives 2.00
    EXPECT_EQ(TdsSysUtils::GetAppVersionText(1), Major + '.' + Minor + '.' + Patch);
    EXPECT_EQ(TdsSysUtils::GetAppVersionText(2), QStringLiteral(MORV_VERSION_TEXT));
    // Kind 7 is not a known kind, and it still gives the full version text, the same as kind 2.
    EXPECT_EQ(TdsSysUtils::GetAppVersionText(7), QStringLiteral(MORV_VERSION_TEXT));
    // /bin/sh has no version information, so every kind is expected to give an empty string.
    for (int Kind : {0, 1, 2})
        EXPECT_EQ(TdsSysUtils::GetFileVersionText(QStringLiteral("/bin/sh"), Kind), QString()) << Kind;
}

class OpenDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda captures this, records every call and reports success. It must therefore be
        // removed before the fixture is destroyed, which TearDown does by passing nullptr.
        TdsSysUtils::SetDocumentOpener([this](const QString &FileName, bool Maximized) {
            Opened.append({FileName, Maximized});
            return true;
        });
    }
    void TearDown() override { TdsSysUtils::SetDocumentOpener(nullptr); }

    QList<QPair<QString, bool>> Opened;
    TScriptedDialogs Dialogs;
    QTemporaryDir Dir;
};

TEST_F(OpenDocumentTest, AnExistingFileGoesToTheOpener)
{
    const QString FileName = Dir.filePath("Help.chm");
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.close();
    TdsSysUtils::OpenDocument(FileName, true);
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0], qMakePair(FileName, true));
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

TEST_F(OpenDocumentTest, AMissingFileIsReportedByName)
{
    TdsSysUtils::OpenDocument(Dir.filePath("Help.chm"), true);
    TdsSysUtils::OpenDocument(Dir.path(), false);   // a folder is no document
    EXPECT_TRUE(Opened.isEmpty());
    // Neither call reaches the opener, and each shows one error box. The first box names only the
    // file, not its full path.
    ASSERT_EQ(Dialogs.Shown.size(), 2);
    EXPECT_EQ(Dialogs.Shown[0].Text, QStringLiteral("帮助文件“Help.chm”不存在！"));
    EXPECT_EQ(Dialogs.Shown[0].Caption, QStringLiteral("提示"));
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkError);
}

TEST(SysUtils, ToolBarButtonsWidthCountsVisibleButtons)
{
    QToolBar Bar;
    QAction *First = Bar.addAction(QStringLiteral("新增"));
    Bar.addAction(QStringLiteral("修改"));
    const int Both = TdsSysUtils::GetToolBarButtonsWidth(&Bar);
    // One button's width is its widget's size hint. Hiding that action must take exactly this
    // width off the total, so hidden buttons are not counted.
    const int FirstWidth = Bar.widgetForAction(First)->sizeHint().width();
    EXPECT_GT(FirstWidth, 0);
    EXPECT_GT(Both, FirstWidth);
    First->setVisible(false);
    EXPECT_EQ(TdsSysUtils::GetToolBarButtonsWidth(&Bar), Both - FirstWidth);
}
