#include "TScriptedDialogs.h"
#include "UdsSysUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SysUtils, VersionTextsByKind)
{
    const QString Saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.0.1"));
    EXPECT_EQ(TdsSysUtils::GetAppVersionText(0), QStringLiteral("2.00"));
    EXPECT_EQ(TdsSysUtils::GetAppVersionText(1), QStringLiteral("2.0.0"));
    EXPECT_EQ(TdsSysUtils::GetAppVersionText(2), QStringLiteral("2.0.0.1"));
    EXPECT_EQ(TdsSysUtils::GetAppVersionText(7), QStringLiteral("2.0.0.1"));
    QCoreApplication::setApplicationVersion(Saved);
    for (int Kind : {0, 1, 2})
        EXPECT_EQ(TdsSysUtils::GetFileVersionText(QStringLiteral("/bin/sh"), Kind), QString()) << Kind;
}

class OpenDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
    const QString FileName = Dir.filePath(QStringLiteral("Help.chm"));
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.close();
    TdsSysUtils::OpenDocument(FileName, true);
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0], qMakePair(FileName, true));
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
}

TEST_F(OpenDocumentTest, AFailedOpenerIsToldWithTheFileToOpenByHand)
{
    const QString FileName = Dir.filePath(QStringLiteral("ImportResult.txt"));
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.close();
    TdsSysUtils::SetDocumentOpener([](const QString &, bool) { return false; });
    TdsSysUtils::OpenDocument(FileName, false);
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown[0].Text, QStringLiteral("无法打开文件“%1”，请用能显示它的程序打开该文件。").arg(FileName));
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkError);
}

TEST_F(OpenDocumentTest, AMissingFileIsReportedByName)
{
    TdsSysUtils::OpenDocument(Dir.filePath(QStringLiteral("Help.chm")), true);
    TdsSysUtils::OpenDocument(Dir.path(), false);   // a folder is no document
    EXPECT_TRUE(Opened.isEmpty());
    ASSERT_EQ(Dialogs.Shown.size(), 2);
    EXPECT_EQ(Dialogs.Shown[0].Text, QStringLiteral("帮助文件“Help.chm”不存在！"));
    EXPECT_EQ(Dialogs.Shown[0].Caption, QStringLiteral("提示"));
    EXPECT_EQ(Dialogs.Shown[0].Kind, mkError);
}
