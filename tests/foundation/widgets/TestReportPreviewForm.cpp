#include "TPdfTools.h"
#include "TScriptedDialogs.h"
#include "UdsReportPreviewForm.h"

#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Three pages: A4 portrait, A3 landscape, A4 portrait, each naming itself.
TdsPreparedReport ThreePages()
{
    TdsPreparedReport Report;
    for (int PageNo = 1; PageNo <= 3; ++PageNo) {
        TdsPreparedPage Page;
        if (PageNo == 2)
            Page.Paper = {297, 420, poLandscape};
        TdsReportElement Item;
        Item.Text = QStringLiteral("预览第%1页").arg(PageNo);
        Item.Rect = QRectF(50, 50, 300, 20);
        Page.Items.append(Item);
        Report.Pages.append(Page);
    }
    return Report;
}

} // namespace

TEST(ReportPreviewForm, NavigatesThePagesAndShowsWhereItIs)
{
    TdsReportPreviewForm Form(ThreePages());
    Form.show();
    EXPECT_EQ(Form.PageCount(), 3);
    EXPECT_EQ(Form.CurrentPage(), 1);
    EXPECT_FALSE(Form.actPriorPage->isEnabled());
    Form.actNextPage->trigger();
    EXPECT_EQ(Form.CurrentPage(), 2);
    EXPECT_EQ(Form.lblPage->text(), QStringLiteral("第 2 页　共 3 页"));
    Form.actLastPage->trigger();
    EXPECT_EQ(Form.CurrentPage(), 3);
    EXPECT_FALSE(Form.actNextPage->isEnabled());
    Form.actNextPage->trigger();                 // past the end stays on the last page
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
    Dialogs.FileNames = {FileName, Dir.filePath(QStringLiteral("missing/folder/x.pdf"))};
    TdsReportPreviewForm Form(ThreePages());
    Form.actExportPdf->trigger();
    ASSERT_EQ(PdfPageCount(FileName), 3);
    EXPECT_TRUE(PdfText(FileName).contains(QStringLiteral("预览第3页")));
    EXPECT_TRUE(Dialogs.Shown.isEmpty());

    Form.actExportPdf->trigger();
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown.at(0).Kind, mkError);

    Form.actExportPdf->trigger();                // cancelled: nothing happens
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
    Dialogs.Answers = {IDNO, IDYES};
    TdsReportPreviewForm Form(ThreePages());

    Form.actExportPdf->trigger();
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_EQ(Dialogs.Shown.at(0).Text, QStringLiteral("目标文件“已有.pdf”已经存在，是否将其覆盖？"));
    ASSERT_TRUE(Existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(Existing.readAll(), QByteArray("kept"));
    Existing.close();

    Form.actExportPdf->trigger();
    EXPECT_EQ(Dialogs.Shown.size(), 2);
    EXPECT_EQ(PdfPageCount(FileName), 3);
}
