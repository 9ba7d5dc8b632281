/*
 * Checks the page setup dialog for grid printouts in two layers. The static helpers of
 * TdsGridPageSettingModel are fed tables of inputs and expected texts. TdsGridPageSettingForm
 * itself is opened by a fixture on a paper number from the test printer list. The form tests set
 * widgets directly, call the handlers (paper click, margin exit, OK) by hand, and read back texts,
 * the margin limit and the stored settings. A last test drives a TdsGrid with no printer and
 * checks that page setup, preview and print each leave nothing but a warning.
 */
#include "TScriptedDialogs.h"
#include "TTestPrinters.h"
#include "UdsGridPageSettingForm.h"
#include "dsComboBox.h"
#include "dsEdit.h"
#include "dsGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <gtest/gtest.h>

TEST(GridPageSettingModel, SizesInCentimetresAndTheMarginLimit)
{
    // Whole centimetres print with no decimals (210 mm gives 21, 420 gives 42). Any other size
    // prints with two decimals, so 297 gives 29.70 and 148.004 comes out as 14.80.
    const struct
    {
        double Millimetres;
        const char *Expected;
    } Sizes[] = {
        {210, "21"}, {297, "29.70"}, {215.9, "21.59"}, {420, "42"}, {148.004, "14.80"},
    };
    for (const auto &C : Sizes)
        EXPECT_EQ(TdsGridPageSettingModel::SizeText(C.Millimetres), QString::fromUtf8(C.Expected)) << C.Millimetres;

    // Each expected limit equals the shorter side rounded to whole centimetres, divided by three
    // and kept whole: 21 gives 7, 30 gives 10, 22 gives 7 and 24 gives 8. Which side is the width
    // makes no difference.
    const struct
    {
        const char *Width;
        const char *Height;
        double Expected;
    } Limits[] = {
        {"21", "29.70", 7},    // A4
        {"29.70", "42", 10},   // A3: 29.7 rounds to 30
        {"42", "29.70", 10},   // lying the same
        {"22.5", "30", 7},     // halves go to the even number: 22
        {"23.5", "30", 8},     // 24
        {"21,59", "27.94", 7}, // a comma reads as the point
    };
    for (const auto &C : Limits)
        EXPECT_EQ(TdsGridPageSettingModel::MaxMarginFor(QString::fromUtf8(C.Width), QString::fromUtf8(C.Height)),
                  C.Expected)
            << C.Width << ' ' << C.Height;
}

TEST(GridPageSettingModel, MarginKeysAndLeavingABox)
{
    // The caret position matters as well as the text: a point is refused at position 0 even when
    // the text has none. Of the control codes, only the paste one is refused.
    const struct
    {
        char16_t Key;
        const char *Text;
        int Caret;
        bool Accepted;
    } Keys[] = {
        {u'7', "", 0, true},    {u'.', "1", 1, true},  {u'.', "1.5", 3, false}, // a second point
        {u'.', "15", 0, false},                                                 // a leading point
        {u'-', "1", 1, false},  {u'a', "1", 1, false}, {22, "1", 1, false},     // Ctrl+V
        {3, "1", 1, true},                                                      // Ctrl+C
        {24, "1", 1, true},                                                     // Ctrl+X
        {8, "1", 1, true},                                                      // Backspace
    };
    for (const auto &C : Keys)
        EXPECT_EQ(TdsGridPageSettingModel::AcceptsMarginKey(QChar(C.Key), QString::fromUtf8(C.Text), C.Caret),
                  C.Accepted)
            << int(C.Key) << ' ' << C.Text;

    // Leaving a box clamps the value to the limit and trims blanks. An empty or blank box becomes
    // 1, a bare trailing point is dropped and at most two decimals are kept (1.234 gives 1.23). 0
    // stays 0, and the same 9 survives when the limit is 10.
    const struct
    {
        const char *Text;
        double Max;
        const char *Expected;
    } Exits[] = {
        {"9", 7, "7"}, {"", 7, "1"},   {"  ", 7, "1"},    {" 2 ", 7, "2"}, {"1.234", 7, "1.23"},
        {"0", 7, "0"}, {"1.", 7, "1"}, {"7.001", 7, "7"}, {"9", 10, "9"},
    };
    for (const auto &C : Exits)
        EXPECT_EQ(TdsGridPageSettingModel::NormalisedMargin(QString::fromUtf8(C.Text), C.Max),
                  QString::fromUtf8(C.Expected))
            << C.Text;
}

namespace {

// Each test gets its own TTestPrintEnvironment, whose paper list feeds every form the fixture
// opens. A test may append to Printers.PaperList before calling Open.
class GridPageSettingForm : public ::testing::Test
{
protected:
    // Opens the form on the given paper number and orientation with a top margin of 1.5 and the
    // other margins at their defaults, so tests can tell the one set margin from the rest.
    std::unique_ptr<TdsGridPageSettingForm> Open(int PaperSize, TPrinterOrientation Orientation = poPortrait)
    {
        TdsPageSettings Settings;
        Settings.PaperSize = PaperSize;
        Settings.Orientation = Orientation;
        Settings.MarginTop = 1.5;
        return std::make_unique<TdsGridPageSettingForm>(Settings, Printers.Papers());
    }

    // Selects a paper by its shown name, then calls the click handler directly, the way a user's
    // choice would reach the form.
    static void Choose(TdsGridPageSettingForm &Form, const QString &Paper)
    {
        Form.cbxPaper->setCurrentIndex(Form.cbxPaper->findText(Paper));
        Form.cbxPaperClick();
    }

    TTestPrintEnvironment Printers;
};

} // namespace

TEST_F(GridPageSettingForm, OpensOnThePaperWithItsSizeMarginsAndLimit)
{
    auto Form = Open(9, poLandscape);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("页面设置"));
    EXPECT_EQ(Form->cbxPaper->findText(QStringLiteral("自定")), -1);
    EXPECT_EQ(Form->cbxPaper->currentText(), QStringLiteral("A4"));
    // The size is worked out before the orientation is shown: upright.
    EXPECT_EQ(Form->edtWidth->text(), QStringLiteral("21"));
    EXPECT_EQ(Form->edtHeight->text(), QStringLiteral("29.70"));
    EXPECT_TRUE(Form->rbtnLandscape->isChecked());
    EXPECT_EQ(Form->edtMarginLeft->text(), QStringLiteral("1"));
    EXPECT_EQ(Form->edtMarginTop->text(), QStringLiteral("1.5"));
    // A4 gives a limit of 7, so the 9 typed below is pulled back to 7 when the box is left. Paper
    // 8 opens with the A3 limit of 10.
    EXPECT_EQ(Form->MaxMargin(), 7);
    Form->edtMarginLeft->setText(QStringLiteral("9"));
    Form->edtMarginLeftExit(Form->edtMarginLeft);
    EXPECT_EQ(Form->edtMarginLeft->text(), QStringLiteral("7"));

    EXPECT_EQ(Open(8)->MaxMargin(), 10);
}

TEST_F(GridPageSettingForm, AnotherPaperStartsAgainFromTheOpenedMargins)
{
    // Changing the paper discards the edited left margin and returns to the margins the form
    // opened with. The landscape choice made before it is kept, so width and height come out
    // swapped.
    auto Form = Open(9);
    Form->edtMarginLeft->setText(QStringLiteral("3"));
    Form->rbtnLandscape->setChecked(true);
    Choose(*Form, QStringLiteral("A3"));
    EXPECT_EQ(Form->edtMarginLeft->text(), QStringLiteral("1"));
    EXPECT_EQ(Form->edtWidth->text(), QStringLiteral("42")); // lying
    EXPECT_EQ(Form->edtHeight->text(), QStringLiteral("29.70"));
    EXPECT_EQ(Form->MaxMargin(), 10);
}

TEST_F(GridPageSettingForm, OkStoresPaperOrientationAndMarginsHeldToTheLimit)
{
    auto Form = Open(9);
    Choose(*Form, QStringLiteral("A5")); // 14.8 × 21: limit 5
    Form->rbtnLandscape->setChecked(true);
    Form->edtMarginLeft->setText(QStringLiteral("2"));
    Form->edtMarginRight->setText(QStringLiteral("9")); // confirmed by Enter, never left
    Form->edtMarginBottom->setText(QString());
    // The right box still holds 9 because no exit handler ran, so the click itself clamps it to 5
    // and writes that back into the box. The emptied bottom box is stored as 1, and top keeps the
    // 1.5 from Open.
    Form->btnOkClick();
    EXPECT_EQ(Form->result(), QDialog::Accepted);
    const TdsPageSettings Expected{11, poLandscape, 2, 5, 1.5, 1};
    EXPECT_EQ(Form->Settings(), Expected);
    EXPECT_EQ(Form->edtMarginRight->text(), QStringLiteral("5"));
}

TEST_F(GridPageSettingForm, APaperThePrinterDoesNotKnowStaysTheSame)
{
    // An unknown paper number leaves the combo with no selection, yet it shows A4 sizes and the A4
    // limit. Ok keeps the number the form opened with rather than picking a listed paper.
    auto Form = Open(5); // not offered by this printer
    EXPECT_EQ(Form->cbxPaper->currentIndex(), -1);
    EXPECT_EQ(Form->edtWidth->text(), QStringLiteral("21"));
    EXPECT_EQ(Form->MaxMargin(), 7);
    Form->btnOkClick();
    EXPECT_EQ(Form->Settings().PaperSize, 5);

    // Papers are told apart by number, not by name.
    Printers.PaperList.append({77, QStringLiteral("A4"), 200, 280});
    Form = Open(77);
    EXPECT_EQ(Form->cbxPaper->currentIndex(), 3);
    EXPECT_EQ(Form->edtWidth->text(), QStringLiteral("20"));
    Form->btnOkClick();
    EXPECT_EQ(Form->Settings().PaperSize, 77);
}

TEST_F(GridPageSettingForm, MarginBoxesDiscardKeysThatMakeNoMargin)
{
    // Real key presses go through the edit's event handling. Of the seven keys only 2, the first
    // point after it, and 5 are kept; the leading point, the second point, the minus sign and the
    // letter are dropped.
    auto Form = Open(9);
    TdsEdit *Edit = Form->edtMarginTop;
    Edit->setText(QString());
    for (const QString &Text : {QStringLiteral("."), QStringLiteral("2"), QStringLiteral("."), QStringLiteral("5"),
                                QStringLiteral("."), QStringLiteral("-"), QStringLiteral("x")}) {
        QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, Text);
        QApplication::sendEvent(Edit, &Press);
    }
    EXPECT_EQ(Edit->text(), QStringLiteral("2.5"));
}

TEST(GridPageSetting, WithoutAPrinterPageSetupPreviewAndPrintOnlyWarn)
{
    // Dialogs records the texts and kinds shown, and Output records previews and prints. NoPrinter
    // is a print environment built from an empty string list.
    TScriptedDialogs Dialogs;
    TTestPrintEnvironment NoPrinter{QStringList()};
    TRecordedReportOutput Output;
    TdsGrid Grid;
    Grid.AddColumn(QStringLiteral("MC"), QStringLiteral("名称"));
    Grid.SetRows(1);
    Grid.ReportOptions.PaperSize = 8;
    const TdsReportOptions Before = Grid.ReportOptions;
    Grid.ShowPageSetup();
    Grid.PreviewReport();
    Grid.PrintReport();
    // Each action shows one warning with the same text, and the report options stay as they were
    // before page setup.
    EXPECT_EQ(Dialogs.Texts(), QStringList(3, QStringLiteral("没有可用的打印机驱动程序！")));
    EXPECT_EQ(Dialogs.Shown.at(0).Kind, mkWarning);
    EXPECT_EQ(Grid.ReportOptions, Before);
    EXPECT_TRUE(Output.Previewed.isEmpty() && Output.Printed.isEmpty());
}
