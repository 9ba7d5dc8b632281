/*
 * Runs the system print environment on a machine that has no printers of its own, where only a PDF
 * file printer is listed. It checks that printing then never warns about a missing printer, that
 * the paper list feeds the grid's page-setup form, and that printing asks for a file name and
 * writes a PDF. TScriptedDialogs supplies the file names and answers and records every dialog, so
 * each test can read what the user would have seen.
 */
#include "TPdfTools.h"
#include "TScriptedDialogs.h"
#include "TTestPrinters.h"
#include "UdsGridPageSettingForm.h"
#include "UdsSystemPrinters.h"
#include "dsComboBox.h"
#include "dsEdit.h"
#include "dsGrid.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The system's printers installed as the program installs them, on a machine that has
// none of its own (a desk without a printer, or this test machine).
class SystemPrinters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Machines that list their own printers are skipped, because the file printer would then
        // not be the only one. The environment is installed as the current printers for the test
        // and uninstalled again in TearDown.
        if (!TdsSystemPrintEnvironment::PrintsToFile())
            GTEST_SKIP() << "this machine lists printers of its own";
        TdsPrinters::Install(&Printers);
    }
    void TearDown() override { TdsPrinters::Install(nullptr); }

    TdsSystemPrintEnvironment Printers;
    TScriptedDialogs Dialogs;
};

} // namespace

TEST_F(SystemPrinters, AFilePrinterIsAlwaysThereSoPrintingIsNeverRefused)
{
    EXPECT_EQ(Printers.PrinterNames(), QStringList{u"PDF 文件打印机"_s});
    EXPECT_TRUE(TdsPrinters::CheckPrinter());
    EXPECT_TRUE(Dialogs.Shown.isEmpty());

    // The grid's preview and print reach the output instead of the warning.
    TRecordedReportOutput Output;
    TdsGrid Grid;
    Grid.AddColumn(u"MC"_s, u"名称"_s);
    Grid.SetRows(1);
    Grid.PreviewReport();
    Grid.PrintReport();
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << qPrintable(Dialogs.Texts().join(u'\n'));
    EXPECT_EQ(Output.Previewed.size(), 1);
    EXPECT_EQ(Output.Printed.size(), 1);
}

TEST_F(SystemPrinters, TheFilePrinterOffersTheStandardPapersUnderTheirWindowsNumbers)
{
    const QList<TdsPaperInfo> Papers = Printers.Papers();
    ASSERT_FALSE(Papers.isEmpty());
    // The first paper is the custom size, numbered TdsPrintEnvironment::CustomPaper with zero
    // width and height. No paper number may appear twice; comparing the set's size with the list's
    // size checks this.
    EXPECT_EQ(Papers.first(), (TdsPaperInfo{TdsPrintEnvironment::CustomPaper, u"自定"_s, 0, 0}));
    QList<int> Numbers;
    for (const TdsPaperInfo &Paper : Papers)
        Numbers << Paper.Number;
    EXPECT_EQ(QSet<int>(Numbers.begin(), Numbers.end()).size(), Numbers.size()) << "a number twice";

    // The page setup shows each paper's size upright and limits the margins by it.
    const struct
    {
        int Number;
        const char *Name;
        const char *Width;
        const char *Height;
        double MaxMargin;
    } Cases[] = {
        {9, "A4", "21", "29.70", 7},           {8, "A3", "29.70", "42", 10},
        {11, "A5", "14.80", "21", 5},          {13, "B5 (JIS)", "18.20", "25.70", 6},
        {12, "B4 (JIS)", "25.70", "36.40", 8}, {1, "Letter", "21.59", "27.94", 7},
        {5, "Legal", "21.59", "35.56", 7},
    };
    // For each number, the form shows the paper's name and its upright width and height in
    // centimetres. Whole values appear without decimals and other values with two. OK keeps the
    // same paper number.
    for (const auto &C : Cases) {
        TdsPageSettings Settings;
        Settings.PaperSize = C.Number;
        TdsGridPageSettingForm Form(Settings, Papers);
        EXPECT_EQ(Form.cbxPaper->currentText(), QString::fromUtf8(C.Name)) << C.Number;
        EXPECT_EQ(Form.edtWidth->text(), QString::fromUtf8(C.Width)) << C.Name;
        EXPECT_EQ(Form.edtHeight->text(), QString::fromUtf8(C.Height)) << C.Name;
        EXPECT_EQ(Form.MaxMargin(), C.MaxMargin) << C.Name;
        Form.btnOkClick();
        EXPECT_EQ(Form.Settings().PaperSize, C.Number) << C.Name;
    }
}

TEST_F(SystemPrinters, PrintingToTheFilePrinterAsksForTheFileAndWritesEveryPage)
{
    if (!HasPdfTools())
        GTEST_SKIP() << "poppler-utils missing";
    QTemporaryDir Dir;
    const QString Existing = Dir.filePath(u"已有.pdf"_s);
    QFile File(Existing);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("kept");
    File.close();
    // The three print calls take these file names in order. A name without an extension gets .pdf
    // added. The existing file meets the overwrite question, answered No from Answers. A path in a
    // folder that does not exist fails to save. The fourth call finds no name left, and that acts
    // as a cancel.
    Dialogs.FileNames = {Dir.filePath(u"申请表"_s), Existing, Dir.filePath(u"missing/folder/x.pdf"_s)};
    Dialogs.Answers = {IDNO};

    EXPECT_TRUE(TdsReportPreviewForm::PrintReport(ThreeNamedPages(), nullptr));
    const QString Printed = Dir.filePath(u"申请表.pdf"_s);
    ASSERT_EQ(PdfPageCount(Printed), 3);
    EXPECT_TRUE(PdfText(Printed).contains(u"预览第3页"_s));
    EXPECT_EQ(Dialogs.FileDialogFilters, QStringList{u"PDF 文件 (*.pdf)"_s});
    EXPECT_EQ(Dialogs.SaveDialogCaptions, QStringList{u"打印到 PDF 文件打印机"_s});
    EXPECT_TRUE(Dialogs.Shown.isEmpty());

    // Not replaced on No; a folder that is not there is told; a cancel prints nothing.
    EXPECT_FALSE(TdsReportPreviewForm::PrintReport(ThreeNamedPages(), nullptr));
    // The refused overwrite leaves the file holding the four bytes written above.
    EXPECT_EQ(QFileInfo(Existing).size(), 4);
    EXPECT_FALSE(TdsReportPreviewForm::PrintReport(ThreeNamedPages(), nullptr));
    ASSERT_EQ(Dialogs.Shown.size(), 2);
    EXPECT_EQ(Dialogs.Shown.at(0).Text, u"目标文件“已有.pdf”已经存在，是否将其覆盖？"_s);
    EXPECT_EQ(Dialogs.Shown.at(1).Kind, mkError);
    EXPECT_TRUE(Dialogs.Shown.at(1).Text.startsWith(u"PDF 文件“x.pdf”保存失败："_s));
    EXPECT_FALSE(TdsReportPreviewForm::PrintReport(ThreeNamedPages(), nullptr));
    // The cancelled print adds no dialog.
    EXPECT_EQ(Dialogs.Shown.size(), 2);
}
