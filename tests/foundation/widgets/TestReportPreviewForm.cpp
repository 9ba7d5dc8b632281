/*
 * Drives TdsReportPreviewForm through its actions, keys and focus, using the three-page report
 * from ThreeNamedPages. TScriptedDialogs answers for the user: going by the tests, FileNames
 * answers the save dialogs in order, Answers answers the yes/no questions, and Shown records each
 * message the form puts up, with its kind and text. Exports are read back with PdfPageCount and
 * PdfText, which need poppler-utils, so the tests that read a PDF skip when those tools are
 * absent. The tests cover paging, export success and failure, overwrite questions, file-name
 * extensions and length, Tab order and shortcuts.
 */
#include "TPdfTools.h"
#include "TScriptedDialogs.h"
#include "TTestPrinters.h"
#include "UdsReportPreviewForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ReportPreviewForm, NavigatesThePagesAndShowsWhereItIs)
{
    TdsReportPreviewForm Form(ThreeNamedPages());
    Form.show();
    EXPECT_EQ(Form.PageCount(), 3);
    EXPECT_EQ(Form.CurrentPage(), 1);
    // On the first page the backward action is disabled, just as the last-page check below expects
    // for the forward action.
    EXPECT_FALSE(Form.actPriorPage->isEnabled());
    Form.actNextPage->trigger();
    EXPECT_EQ(Form.CurrentPage(), 2);
    // The label puts a full-width space between its two parts, and the comparison is exact to the
    // character.
    EXPECT_EQ(Form.lblPage->text(), QStringLiteral("第 2 页　共 3 页"));
    Form.actLastPage->trigger();
    EXPECT_EQ(Form.CurrentPage(), 3);
    EXPECT_FALSE(Form.actNextPage->isEnabled());
    Form.actNextPage->trigger(); // past the end stays on the last page
    EXPECT_EQ(Form.CurrentPage(), 3);
    Form.actFirstPage->trigger();
    EXPECT_EQ(Form.CurrentPage(), 1);
}

TEST(ReportPreviewForm, ExportsEveryPageWithItsOwnPaperOrSaysWhyNot)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing";
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("预览.pdf"));
    TScriptedDialogs Dialogs;
    // The second name points into a folder that does not exist, so the second export must fail and
    // report the failure.
    Dialogs.FileNames = {FileName, Dir.filePath(QStringLiteral("missing/folder/x.pdf"))};
    TdsReportPreviewForm Form(ThreeNamedPages());
    Form.actExportPdf->trigger();
    ASSERT_EQ(PdfPageCount(FileName), 3);
    EXPECT_TRUE(PdfText(FileName).contains(QStringLiteral("预览第3页")));
    // A successful export shows no message at all.
    EXPECT_TRUE(Dialogs.Shown.isEmpty());

    Form.actExportPdf->trigger();
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown.at(0).Kind, mkError);
    // The error names only the file, x.pdf, and not its full path.
    EXPECT_TRUE(Dialogs.Shown.at(0).Text.startsWith(QStringLiteral("PDF 文件“x.pdf”保存失败：")))
        << Dialogs.Shown.at(0).Text.toStdString();

    // Both scripted names are now used up.
    Form.actExportPdf->trigger(); // cancelled: nothing happens
    EXPECT_EQ(Dialogs.Shown.size(), 1);
}

TEST(ReportPreviewForm, ExportOntoAnExistingFileReplacesItOnlyOnYes)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing";
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("已有.pdf"));
    QFile Existing(FileName);
    ASSERT_TRUE(Existing.open(QIODevice::WriteOnly));
    Existing.write("kept");
    Existing.close();
    TScriptedDialogs Dialogs;
    Dialogs.FileNames = {FileName, FileName};
    // The first export is refused and the second is confirmed, each after one overwrite question.
    Dialogs.Answers = {IDNO, IDYES};
    TdsReportPreviewForm Form(ThreeNamedPages());

    Form.actExportPdf->trigger();
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown.at(0).Text, QStringLiteral("目标文件“已有.pdf”已经存在，是否将其覆盖？"));
    ASSERT_TRUE(Existing.open(QIODevice::ReadOnly));
    // Answering no leaves the existing bytes untouched and shows nothing beyond the question.
    EXPECT_EQ(Existing.readAll(), QByteArray("kept"));
    Existing.close();

    Form.actExportPdf->trigger();
    // The yes answer adds only its own question and no error, and the file is replaced by the
    // three-page PDF.
    EXPECT_EQ(Dialogs.Shown.size(), 2);
    EXPECT_EQ(PdfPageCount(FileName), 3);
}

TEST(ReportPreviewForm, ExportsAddTheirExtensionToANameTypedWithout)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing";
    QTemporaryDir Dir;
    TScriptedDialogs Dialogs;
    // There are two names without an extension, one for each export kind, and one with a typed
    // .tiff; each export takes the next name in order.
    Dialogs.FileNames = {Dir.filePath(QStringLiteral("报表")), Dir.filePath(QStringLiteral("报表")),
                         Dir.filePath(QStringLiteral("扫描.tiff"))};
    TdsReportPreviewForm Form(ThreeNamedPages());
    Form.actExportPdf->trigger();
    Form.actExportTiff->trigger();
    Form.actExportTiff->trigger(); // a typed extension stays
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
    EXPECT_EQ(PdfPageCount(Dir.filePath(QStringLiteral("报表.pdf"))), 3);
    EXPECT_TRUE(QFileInfo(Dir.filePath(QStringLiteral("报表.tif"))).size() > 0);
    EXPECT_TRUE(QFileInfo(Dir.filePath(QStringLiteral("扫描.tiff"))).size() > 0);
    // No file is written under the bare name; only the names that carry extensions exist.
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath(QStringLiteral("报表"))));
}

TEST(ReportPreviewForm, ExportsTakeANameAsLongAsTheFileSystemTakes)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing";
    QTemporaryDir Dir;
    TdsReportPreviewForm Form(ThreeNamedPages());
    const struct
    {
        QAction *Export;
        QString Extension;
    } Cases[] = {{Form.actExportPdf, u".pdf"_s}, {Form.actExportTiff, u".tif"_s}};
    for (const auto &C : Cases) {
        // 78 汉字 and the extension: 238 bytes, where the file system takes 255.
        const QString Name = QString(78, QChar(0x7A0E)) + C.Extension;
        // Each of the 78 characters takes three UTF-8 bytes, 234 in all, and the four-byte
        // extension brings the total to 238; the assertion guards that arithmetic.
        ASSERT_EQ(Name.toUtf8().size(), 238);
        TScriptedDialogs Dialogs;
        Dialogs.FileNames = {Dir.filePath(Name)};
        C.Export->trigger();
        // On failure, the dialogs' texts are printed to show why the export did not go through.
        EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Texts().join(u'\n').toStdString();
        EXPECT_GT(QFileInfo(Dir.filePath(Name)).size(), 0) << C.Extension.toStdString();
    }
    EXPECT_EQ(PdfPageCount(Dir.filePath(QString(78, QChar(0x7A0E)) + u".pdf"_s)), 3);
    // Exactly two files exist, counting hidden ones, so neither export leaves a temporary or stray
    // file beside its result.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(ReportPreviewForm, TiffExportAsksBeforeReplacingAndTellsWhyAWriteFailed)
{
    // No PDF is read here, so this test runs without poppler-utils.
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("已有.tif"));
    QFile Existing(FileName);
    ASSERT_TRUE(Existing.open(QIODevice::WriteOnly));
    Existing.write("kept");
    Existing.close();
    TScriptedDialogs Dialogs;
    // The second name has no extension and points into a missing folder; the error below names
    // x.tif, so the extension is added before the write fails.
    Dialogs.FileNames = {FileName, Dir.filePath(QStringLiteral("missing/folder/x"))};
    Dialogs.Answers = {IDNO};
    TdsReportPreviewForm Form(ThreeNamedPages());

    Form.actExportTiff->trigger();
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown.at(0).Text, QStringLiteral("目标文件“已有.tif”已经存在，是否将其覆盖？"));
    ASSERT_TRUE(Existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(Existing.readAll(), QByteArray("kept"));
    Existing.close();

    Form.actExportTiff->trigger();
    ASSERT_EQ(Dialogs.Shown.size(), 2);
    EXPECT_EQ(Dialogs.Shown.at(1).Kind, mkError);
    EXPECT_TRUE(Dialogs.Shown.at(1).Text.startsWith(QStringLiteral("TIFF 文件“x.tif”保存失败：")))
        << Dialogs.Shown.at(1).Text.toStdString();
    // The message must run more than 20 characters past the prefix and a line break, so it carries
    // a reason and not only the prefix.
    EXPECT_GT(Dialogs.Shown.at(1).Text.size(), QStringLiteral("TIFF 文件“x.tif”保存失败：\n").size() + 20);
}

TEST(ReportPreviewForm, TabGoesFromThePagesThroughEveryUsableToolButtonAndBack)
{
    TdsReportPreviewForm Form(ThreeNamedPages());
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    QWidget *Pages = QApplication::focusWidget();
    ASSERT_NE(Pages, nullptr);
    // Focus begins inside the preview widget, and after the nine tool buttons one more Tab must
    // return to that same widget.
    EXPECT_TRUE(Form.pvwMain->isAncestorOf(Pages)) << "the keys start on the pages";
    // On the first page 首页 and 上页 are disabled, so Tab passes them by.
    const QStringList Expected{u"tbtnPrint"_s,    u"tbtnExportPdf"_s, u"tbtnExportTiff"_s,
                               u"tbtnZoomIn"_s,   u"tbtnZoomOut"_s,   u"tbtnWholePage"_s,
                               u"tbtnNextPage"_s, u"tbtnLastPage"_s,  u"tbtnClose"_s};
    QStringList Reached;
    for (qsizetype Press = 0; Press < Expected.size(); ++Press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Reached << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(Reached, Expected);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Pages);

    // Enter and Space press the button that has the focus.
    Form.findChild<QToolButton *>(u"tbtnNextPage"_s)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Form.CurrentPage(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(Form.CurrentPage(), 3);
    // Neither key closed the form.
    EXPECT_TRUE(Form.isVisible());
}

TEST(ReportPreviewForm, ExportsHaveKeysThatTheirToolTipsShowAndNoOtherActionTakes)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing";
    QTemporaryDir Dir;
    TScriptedDialogs Dialogs;
    Dialogs.FileNames = {Dir.filePath(u"键.pdf"_s), Dir.filePath(u"键.tif"_s)};
    TdsReportPreviewForm Form(ThreeNamedPages());
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));

    const struct
    {
        QAction *Action;
        QKeySequence Keys;
        const char *ToolTip;
    } Cases[] = {
        {Form.actExportPdf, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), "导出PDF (Ctrl+Shift+P)"},
        {Form.actExportTiff, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), "导出TIFF (Ctrl+Shift+T)"},
        {Form.actPrint, QKeySequence(QKeySequence::Print), "打印 (Ctrl+P)"},
    };
    for (const auto &C : Cases) {
        EXPECT_EQ(C.Action->shortcut(), C.Keys) << qPrintable(C.Action->objectName());
        EXPECT_EQ(C.Action->toolTip(), QString::fromUtf8(C.ToolTip));
    }
    QSet<QKeySequence> Taken;
    for (const QAction *Action : Form.findChildren<QAction *>())
        if (!Action->shortcut().isEmpty()) {
            // No shortcut may be held by two actions; only actions that have a shortcut are
            // counted.
            EXPECT_FALSE(Taken.contains(Action->shortcut())) << qPrintable(Action->shortcut().toString()) << " twice";
            Taken.insert(Action->shortcut());
        }

    // The keys go to the form itself rather than to a focused button, so they reach the exports
    // through the actions' shortcuts; each export takes the next scripted name.
    QTest::keyClick(&Form, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&Form, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << qPrintable(Dialogs.Texts().join(u'\n'));
    EXPECT_EQ(PdfPageCount(Dir.filePath(u"键.pdf"_s)), 3);
    EXPECT_GT(QFileInfo(Dir.filePath(u"键.tif"_s)).size(), 0);
}
