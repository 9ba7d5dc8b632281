/*
 * Tests TdsEdit's input rules at two levels. TdsEditCore's pure functions check single keys, typed
 * strings and pasted text against a kind, a byte limit, a precision and a minus flag, and format
 * text on exit. The TdsEdit widget is then driven through keys, every paste route, a drop, focus
 * changes and Enter. Byte limits count two bytes per Chinese character and one per ASCII
 * character, and a TdsEditState holds the text, the selection start and the selection length.
 */
#include "dsComboBox.h"
#include "dsEdit.h"
#include "dsEditCore.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The arguments take AllowMinus before Precision, while the braces fill TdsEditRules with
// Precision first.
TdsEditRules Rules(TdsEditKind Kind, int MaxLength = 0, bool AllowMinus = true, int Precision = 2)
{
    return {Kind, MaxLength, Precision, AllowMinus};
}

// TdsEditCore's own float limit, which the cases show as 15 bytes.
const TdsEditRules Float = Rules(dekFloat, TdsEditCore::FloatMaxLength);

// Key by key, as a keyboard or an input method delivers characters.
void Type(QWidget *Widget, const QString &Text)
{
    // Each character is a separate click with Key_unknown and the character as text, so the widget
    // takes it through its text path, not a key code.
    for (QChar Character : Text)
        QTest::sendKeyEvent(QTest::Click, Widget, Qt::Key_unknown, QString(Character), Qt::NoModifier);
}

} // namespace

TEST(EditCore, KeyRules)
{
    // Paste, copy and backspace reach AcceptsKey as QChar values in the same slot as typed
    // characters.
    const QChar Paste = TdsEditCore::KeyPaste, Copy = TdsEditCore::KeyCopy, Back = TdsEditCore::KeyBackspace;
    const struct
    {
        const char *Name;
        TdsEditRules Rules;
        const char *Text;
        int SelStart;
        QChar Key;
        bool Expected;
    } Cases[] = {
        {"general takes Chinese", Rules(dekGeneral), "", 0, u'中', true},
        {"letter takes letters", Rules(dekLetter), "", 0, u'a', true},
        {"letter refuses '-'", Rules(dekLetter), "", 0, u'-', false},
        {"letter refuses Chinese", Rules(dekLetter), "", 0, u'中', false},
        {"letter takes paste", Rules(dekLetter), "", 0, Paste, true},
        {"numeric refuses letters", Rules(dekNumeric), "", 0, u'a', false},
        {"numeric refuses '.'", Rules(dekNumeric), "1", 1, u'.', false},
        {"url takes ':'", Rules(dekUrl), "http", 4, u':', true},
        {"url takes '/'", Rules(dekUrl), "http:", 5, u'/', true},
        {"url refuses blank", Rules(dekUrl), "", 0, u' ', false},
        {"float: '.' first is refused", Float, "", 0, u'.', false},
        {"float: '.' after '-'", Float, "-", 1, u'.', true},
        {"float: second '.'", Float, "1.2", 3, u'.', false},
        {"float: second '-'", Float, "-1", 0, u'-', false},
        {"float: '-' only at the start", Float, "12", 1, u'-', false},
        {"float: '-' at the start", Float, "12", 0, u'-', true},
        {"float: '-' refused without AllowMinus", Rules(dekFloat, 15, false), "", 0, u'-', false},
        {"currency as float", Rules(dekCurrency, 15), "", 0, u'.', false},
        {"float: 12 before the point take no digit", Float, "123456789012", 12, u'5', false},
        {"float: nor paste", Float, "123456789012", 12, Paste, false},
        {"float: nor copy", Float, "123456789012", 12, Copy, false},
        {"float: but the point", Float, "123456789012", 12, u'.', true},
        {"float: and backspace", Float, "123456789012", 12, Back, true},
        {"float: 11 before the point take one more", Float, "12345678901", 11, u'5', true},
        {"float: after the point digits run on", Float, "123456789012.1", 14, u'2', true},
    };
    // The cases show the float integer part stops at 12 digits: with 12 and the caret at the end,
    // digits, paste and copy are refused, but the point and backspace still pass. With 11 digits
    // one more is taken, and once past the point digits run on. Currency follows the float rules.
    for (const auto &C : Cases)
        EXPECT_EQ(TdsEditCore::AcceptsKey(C.Rules, C.Key, QString::fromUtf8(C.Text), C.SelStart), C.Expected) << C.Name;
}

TEST(EditCore, TypedTextCountsGBKBytes)
{
    const struct
    {
        const char *Name;
        TdsEditRules Rules;
        TdsEditState State;
        const char *Typed;
        bool Expected;
    } Cases[] = {
        {"Chinese up to the limit", Rules(dekGeneral, 10), {u"中文中文"_s, 4, 0}, "中", true},
        {"one byte short", Rules(dekGeneral, 10), {u"中文中文a"_s, 5, 0}, "中", false},
        {"the selection makes room", Rules(dekGeneral, 10), {u"中文中文a"_s, 4, 1}, "中", true},
        {"no limit", Rules(dekGeneral), {u"中文中文中文"_s, 6, 0}, "中", true},
        {"float ends at 15", Float, {u"123456789012.12"_s, 15, 0}, "3", false},
        {"an input method's commit is checked per character", Rules(dekNumeric, 4), {QString(), 0, 0}, "12a", false},
    };
    // "中文中文a" is 9 bytes, so another 中 makes 11, over 10; selecting the 'a' frees one byte and 10
    // fits. A committed "12a" is refused whole because of its 'a'.
    for (const auto &C : Cases)
        EXPECT_EQ(TdsEditCore::AcceptsTyped(C.Rules, C.State, QString::fromUtf8(C.Typed)), C.Expected) << C.Name;
}

TEST(EditCore, PasteFilter)
{
    const struct
    {
        const char *Name;
        TdsEditRules Rules;
        TdsEditState State;
        const char *Pasted;
        const char *Expected;
    } Cases[] = {
        {"letter refuses '-'", Rules(dekLetter), {}, "ab-c", ""},
        {"letter takes letters and digits", Rules(dekLetter), {}, "ab1", "ab1"},
        {"numeric refuses letters", Rules(dekNumeric), {}, "12a", ""},
        {"url keeps any text", Rules(dekUrl), {}, "ftp://a-b", "ftp://a-b"},
        {"cut to the bytes of an empty edit", Rules(dekGeneral, 10), {}, "中文中文中文", "中文中文中"},
        {"cut to the bytes left", Rules(dekGeneral, 10), {u"abcdefgh"_s, 8, 0}, "中文", "中"},
        {"a character is never split", Rules(dekGeneral, 10), {u"abcdefghi"_s, 9, 0}, "中", ""},
        {"the selection's bytes are free", Rules(dekGeneral, 10), {u"abcdefghij"_s, 0, 5}, "中文中文", "中文"},
        {"float: a number", Float, {}, "12.5", "12.5"},
        {"float: a negative number", Float, {}, "-5", "-5"},
        {"float: no negative without AllowMinus", Rules(dekFloat, 15, false), {}, "-5", ""},
        {"float: a minus inside the text", Float, {u"12"_s, 2, 0}, "-5", ""},
        {"float: a second point", Float, {u"1.5"_s, 3, 0}, ".2", ""},
        {"float: an exponent", Float, {}, "1e3", ""},
        {"float: blanks around", Float, {}, " 1234.56 ", "1234.56"},
        {"float: ideographic blanks around",
         Float,
         {},
         "\u3000"
         "12\u3000",
         "12"},
        {"float: group separators", Float, {}, "1,234.56", "1234.56"},
        {"float: groups of a million", Float, {}, "2,000,000", "2000000"},
        {"float: a full-width yuan sign",
         Float,
         {},
         "\uFFE5"
         "1,234.56",
         "1234.56"},
        {"float: a yen sign and blanks", Float, {}, " \u00A5 1234.56 ", "1234.56"},
        {"float: a sign after the minus",
         Float,
         {},
         "-\uFFE5"
         "5",
         "-5"},
        {"float: a minus after the sign", Float, {}, "\uFFE5-5", "-5"},
        {"float: a separator out of place", Float, {}, "12,34.5", ""},
        {"float: a separator in the decimals", Float, {}, "1.234,5", ""},
        {"float: a blank inside the number", Float, {}, "12 34", ""},
        {"float: a sign at the end", Float, {}, "12\uFFE5", ""},
        {"float: two minus signs", Float, {}, "-\uFFE5-5", ""},
        {"float: full-width digits", Float, {}, "\uFF11\uFF12", ""},
        {"float: separators over the bytes left", Float, {u"1"_s, 1, 0}, "1,234", "1234"},
        {"general: separators kept", Rules(dekGeneral), {}, " 1,234 ", " 1,234 "},
        {"numeric: separators refused", Rules(dekNumeric), {}, "1,234", ""},
        {"float: 13 digits before the point", Float, {}, "1234567890123", ""},
        {"float: the decimals cut to the bytes", Float, {}, "3.14159265358979", "3.1415926535897"},
        {"float: over the whole selection", Float, {u"-12.5"_s, 0, 5}, "7", "7"},
    };
    // Text is cut to the bytes left, never splitting a character: "abcdefgh" uses 8 of 10 bytes,
    // so only 中 of "中文" fits, and "abcdefghi" leaves 1 byte, too few for any. Float pastes lose
    // outer blanks, currency signs and well-placed group separators before counting, so "1" plus
    // "1,234" fits as "1234". They are refused whole if anything is left out of place. Decimals
    // are cut to the limit: "3.14159265358979" keeps 15 bytes.
    for (const auto &C : Cases)
        EXPECT_EQ(TdsEditCore::FilterPaste(C.Rules, C.State, QString::fromUtf8(C.Pasted)),
                  QString::fromUtf8(C.Expected))
            << C.Name;
}

TEST(EditCore, ExitFormatting)
{
    const struct
    {
        TdsEditRules Rules;
        const char *Text;
        const char *Expected;
    } Cases[] = {
        {Float, "", "0.00"},
        {Float, "-", "0.00"},
        {Float, "-0", "0.00"},
        {Float, "-0.001", "0.00"},
        {Float, "12.3", "12.30"},
        {Float, "-1.5", "-1.50"},
        {Float, "abc", "0.00"},
        {Float, "1.005", "1.01"}, // halves away from zero on the decimal
        {Rules(dekCurrency, 15, true, 0), "2.5", "3"},
        {Rules(dekFloat, 15, true, 4), "1", "1.0000"},
        {Rules(dekGeneral), "abc", "abc"},
        {Rules(dekNumeric), "", ""},
    };
    // Float exit always shows the precision's decimals; empty text, a lone '-', non-numbers and
    // anything rounding to zero become "0.00" with no minus. Currency with precision 0 rounds 2.5
    // to 3, and general or numeric text is left as typed.
    for (const auto &C : Cases)
        EXPECT_EQ(TdsEditCore::ExitText(C.Rules, QString::fromUtf8(C.Text)), QString::fromUtf8(C.Expected)) << C.Text;
}

TEST(EditCore, PrecisionIsClamped)
{
    const struct
    {
        int Value;
        int Expected;
    } Cases[] = {{-1, 0}, {0, 0}, {2, 2}, {4, 4}, {7, 4}};
    // Precision is held within 0 to 4.
    for (const auto &C : Cases)
        EXPECT_EQ(TdsEditCore::ClampPrecision(C.Value), C.Expected) << C.Value;
}

TEST(Edit, KindPrecisionAndReadOnlyEx)
{
    TdsEdit Edit;
    EXPECT_EQ(Edit.Kind(), dekGeneral);
    EXPECT_EQ(Edit.Precision(), 2);
    EXPECT_TRUE(Edit.AllowMinus());
    EXPECT_TRUE(Edit.EnterAsTab());
    Edit.SetMaxLength(40);
    Edit.SetKind(dekFloat);
    // Switching to float brings a set length of 40 down to 15.
    EXPECT_EQ(Edit.MaxLength(), 15);
    Edit.SetPrecision(7);
    EXPECT_EQ(Edit.Precision(), 4);

    const QColor Base = Edit.palette().color(QPalette::Base);
    Edit.SetReadOnlyEx(true);
    EXPECT_TRUE(Edit.isReadOnly());
    // Read-only also sets a fixed base colour, and leaving it restores the colour from before.
    EXPECT_EQ(Edit.palette().color(QPalette::Base), QColor(0xFF, 0xFB, 0xF0));
    Edit.SetReadOnlyEx(false);
    EXPECT_FALSE(Edit.isReadOnly());
    EXPECT_EQ(Edit.palette().color(QPalette::Base), Base);
}

TEST(Edit, TextSetByTheProgramIsKeptWhole)
{
    TdsEdit Edit;
    Edit.SetMaxLength(10);
    const QString Twenty = u"一二三四五六七八九十甲乙丙丁戊己庚辛壬癸"_s;
    // Text set by the program is not cut: twenty Chinese characters are 40 bytes against a limit
    // of 10.
    Edit.setText(Twenty);
    EXPECT_EQ(Edit.text(), Twenty);
    EXPECT_EQ(Edit.GetTrimmedText(), Twenty);
}

TEST(Edit, TypedKeysAreFiltered)
{
    TdsEdit Edit;
    Edit.SetKind(dekFloat);
    // 'a' is refused, '-' taken at the start, "1.2" taken, the second '.' refused, '3' taken and
    // the last '-' refused, leaving "-1.23".
    Type(&Edit, u"a-1.2.3-"_s);
    EXPECT_EQ(Edit.text(), u"-1.23"_s);

    TdsEdit Named;
    Named.SetMaxLength(4);
    // 4 bytes hold two Chinese characters, so the third is refused.
    Type(&Named, u"中文字"_s);
    EXPECT_EQ(Named.text(), u"中文"_s);
}

// Qt hands a drop only to a drag it started itself; the test drops directly.
struct TDropTarget : TdsEdit
{
    using TdsEdit::dropEvent;
};

class EditPasteTest : public ::testing::Test
{
protected:
    // Each test starts with 8 bytes of Chinese on the clipboard; ExpectClipboardKept checks that
    // pasting cuts what is inserted without rewriting the clipboard.
    EditPasteTest() { QGuiApplication::clipboard()->setText(u"中文中文"_s); }

    void ExpectClipboardKept() { EXPECT_EQ(QGuiApplication::clipboard()->text(), u"中文中文"_s); }

    TDropTarget Edit;
};

TEST_F(EditPasteTest, EveryRouteGoesThroughTheFilterAndLeavesTheClipboard)
{
    Edit.SetMaxLength(4);
    QTest::keyClick(&Edit, Qt::Key_V, Qt::ControlModifier);
    // The 4-byte limit lets "中文" in from the 8-byte clipboard.
    EXPECT_EQ(Edit.text(), u"中文"_s);
    ExpectClipboardKept();

    Edit.clear();
    QTest::keyClick(&Edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Edit.text(), u"中文"_s);
    ExpectClipboardKept();

    Edit.clear();
    // The caller owns the popup menu; its paste action is found by the object name "edit-paste".
    std::unique_ptr<QMenu> Menu(Edit.CreatePopupMenu());
    QAction *Paste = Menu->findChild<QAction *>(u"edit-paste"_s);
    ASSERT_NE(Paste, nullptr);
    Paste->trigger();
    EXPECT_EQ(Edit.text(), u"中文"_s);
    ExpectClipboardKept();

    Edit.clear();
    QMimeData Dropped;
    Dropped.setText(u"甲乙丙"_s);
    QDropEvent Drop(QPointF(2, 2), Qt::CopyAction, &Dropped, Qt::LeftButton, Qt::NoModifier);
    // Dropped text goes through the same filter, three characters cut to two.
    Edit.dropEvent(&Drop);
    EXPECT_EQ(Edit.text(), u"甲乙"_s);
}

TEST_F(EditPasteTest, RefusedPasteInsertsNothing)
{
    Edit.SetKind(dekLetter);
    // The letter kind refuses the Chinese paste whole, so nothing is inserted.
    QTest::keyClick(&Edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Edit.text(), QString());
    ExpectClipboardKept();
}

TEST_F(EditPasteTest, AnAmountWrittenWithSeparatorsReplacesTheValueAndOtherTextLeavesIt)
{
    const struct
    {
        const char *Pasted;
        const char *Shown;
    } Cases[] = {
        {"1,234.56", "1234.56"},
        {"\uFFE5"
         "1,234.56",
         "1234.56"},
        {" 1234.56 ", "1234.56"},
        {"十二元", "0.00"},
        {"1,23", "0.00"},
    };
    // Each case pastes over a fully selected "0.00": a cleaned amount replaces it, and text that
    // is no amount, such as "1,23" with a separator out of place, leaves "0.00".
    Edit.SetKind(dekCurrency);
    for (const auto &C : Cases) {
        Edit.setText(u"0.00"_s);
        Edit.selectAll();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(C.Pasted));
        QTest::keyClick(&Edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Edit.text(), QString::fromUtf8(C.Shown)) << C.Pasted;
    }
}

TEST(Edit, FocusLostToAnotherApplicationIsNoExit)
{
    TdsEdit Edit;
    Edit.SetKind(dekFloat);
    int Entered = 0, Exited = 0;
    QObject::connect(&Edit, &TdsEdit::Entered, [&] { ++Entered; });
    QObject::connect(&Edit, &TdsEdit::Exited, [&] { ++Exited; });
    Edit.setText(u"12.3"_s);

    // Entering by Tab records OldText and emits Entered.
    QFocusEvent TabIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&Edit, &TabIn);
    EXPECT_EQ(Edit.OldText(), u"12.3"_s);
    Edit.setText(u"7"_s);

    QFocusEvent Deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // Losing focus because the window was deactivated neither formats nor emits Exited, and
    // regaining it neither records OldText again nor emits Entered.
    QApplication::sendEvent(&Edit, &Deactivated);
    QFocusEvent Reactivated(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&Edit, &Reactivated);
    EXPECT_EQ(Edit.text(), u"7"_s);
    EXPECT_EQ(Edit.OldText(), u"12.3"_s);
    EXPECT_EQ(Entered, 1);
    EXPECT_EQ(Exited, 0);

    QFocusEvent TabOut(QEvent::FocusOut, Qt::TabFocusReason);
    // A real exit formats "7" as "7.00" and emits Exited once.
    QApplication::sendEvent(&Edit, &TabOut);
    EXPECT_EQ(Edit.text(), u"7.00"_s);
    EXPECT_EQ(Exited, 1);

    Edit.setReadOnly(true);
    Edit.setText(u"1.5"_s);
    // A read-only edit skips exit formatting, so "1.5" stays as set.
    QApplication::sendEvent(&Edit, &TabOut);
    EXPECT_EQ(Edit.text(), u"1.5"_s);
}

TEST(EditAndComboBox, EnterMovesFocusAndNeverPressesTheDefaultButton)
{
    QDialog Dialog;
    auto *Layout = new QVBoxLayout(&Dialog);
    auto *First = new TdsEdit;
    auto *Box = new TdsComboBox;
    auto *Last = new TdsEdit;
    auto *Ok = new QPushButton(u"确定"_s);
    // Ok is the default button and accepts the dialog, so an Enter reaching it would close the
    // dialog with a nonzero result.
    Ok->setDefault(true);
    QObject::connect(Ok, &QPushButton::clicked, &Dialog, &QDialog::accept);
    for (QWidget *Widget : {static_cast<QWidget *>(First), static_cast<QWidget *>(Box), static_cast<QWidget *>(Last),
                            static_cast<QWidget *>(Ok)})
        Layout->addWidget(Widget);
    Dialog.show();
    // Focus and key routing need the dialog to be the active window.
    QApplication::setActiveWindow(&Dialog);
    First->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));

    // Enter moves focus on like Tab, from the edit and from the combo box alike.
    QTest::keyClick(First, Qt::Key_Return);
    EXPECT_TRUE(Box->hasFocus());
    QTest::keyClick(Box, Qt::Key_Return);
    EXPECT_TRUE(Last->hasFocus());

    // With EnterAsTab off, Enter keeps the focus and still does not press the default button: the
    // dialog stays open with result 0.
    Last->SetEnterAsTab(false);
    QTest::keyClick(Last, Qt::Key_Return);
    EXPECT_TRUE(Last->hasFocus());
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_EQ(Dialog.result(), 0);
}
