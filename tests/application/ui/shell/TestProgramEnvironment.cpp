/*
 * Checks that constructing TProgramEnvironment makes zh_CN the default locale and loads Chinese
 * texts for Qt's own dialogs and MIME type comments, even when English was the default before.
 */
#include "UProgramEnvironment.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMimeDatabase>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ProgramEnvironment, QtsOwnDialogsSpeakChineseUnderAnySystemLocale)
{
    // Saved and restored at the end so that later tests in the process keep their locale.
    const QLocale Before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    {
        const TProgramEnvironment Environment;
        EXPECT_EQ(QLocale().name(), u"zh_CN"_s);
        const struct
        {
            const char *Context;
            const char *Text;
            const char *Chinese;
        } Cases[] = {
            {"QPlatformTheme", "Cancel", "取消"},
            {"QFileDialog", "Look in:", "查找范围："},
        };
        for (const auto &C : Cases)
            EXPECT_EQ(QCoreApplication::translate(C.Context, C.Text), QString::fromUtf8(C.Chinese)) << C.Text;
        EXPECT_EQ(QMimeDatabase().mimeTypeForName(u"inode/directory"_s).comment(), u"文件夹"_s)
            << "the file dialog's type column";
    }
    QLocale::setDefault(Before);
}
