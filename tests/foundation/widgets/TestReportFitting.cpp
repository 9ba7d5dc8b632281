/*
 * Checks report text layout against TFixedTextMeasurer, in which, going by the cases, each
 * character is as wide as the font height, so widths and breaks can be worked out by hand. The
 * first test gives WrapLines a string, a width and a wrap flag, and compares the lines it returns.
 * The other two build a TdsReportElement, call FitText, and check the chosen font, the lines, the
 * clip flag and where each line's box lands. FitText is expected to wrap first, then shrink the
 * font, then clip whatever still does not fit.
 */
#include "TFixedTextMeasurer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every character 10 units wide and every line 10 high.
TdsReportFont Font10()
{
    // Only Height is set and the other font fields keep their defaults; the fitting tests
    // overwrite Height with each case's size.
    TdsReportFont Font;
    Font.Height = 10;
    return Font;
}

// Builds the expected line list from UTF-16 literals so cases can be written inline; an empty
// literal gives a list holding one empty string, which is what an empty text is expected to wrap
// to.
QStringList Lines(std::initializer_list<const char16_t *> Texts)
{
    QStringList Result;
    for (const auto *Text : Texts)
        Result << QString::fromUtf16(Text);
    return Result;
}

} // namespace

TEST(ReportWrap, BreaksWhereChineseTypesettingAllows)
{
    const TFixedTextMeasurer Measurer;
    // At width 30 three characters fit on a line, so seven characters would leave one alone on the
    // last line; the expected split is therefore three, two, two. Likewise fourteen characters at
    // width 130 fit thirteen on the first line, so the break moves back one to leave two on the
    // last.
    const struct
    {
        const char16_t *Text;
        double Width;
        bool Wrap;
        QStringList Expected;
    } Cases[] = {
        {u"一二三四五六", 30, true, Lines({u"一二三", u"四五六"})},
        {u"一二三四五六七", 30, true, Lines({u"一二三", u"四五", u"六七"})}, // no last line of one character
        {u"检测证明的字号及检测机构名称", 130, true, Lines({u"检测证明的字号及检测机构", u"名称"})},
        {u"一二", 5, true, Lines({u"一", u"二"})},                              // one character a line at least
        {u"ab cdef", 50, true, Lines({u"ab", u"cdef"})},                        // the Latin word moves whole
        {u"abcdefgh", 50, true, Lines({u"abcde", u"fgh"})},                     // no blank: breaks inside
        {u"一二三 四五", 30, true, Lines({u"一二三", u"四五"})},                // the blank at the break dropped
        {u"一二三　　　四五", 30, true, Lines({u"一二三", u"四五"})},           // full-width blanks too
        {u"AB-123    国家版权局", 60, true, Lines({u"AB-123", u"国家版权局"})}, // number, blanks, issuer
        {u"　　一二三四", 40, true, Lines({u"　　一二", u"三四"})},             // a paragraph keeps its indent
        {u"一二三。四五", 30, true, Lines({u"一二", u"三。", u"四五"})},        // no line starts with "。"
        {u"一二三,四", 30, true, Lines({u"一二", u"三,四"})},                   // nor with a half-width comma
        {u"一二三）四五", 30, true, Lines({u"一二", u"三）", u"四五"})},
        {u"一二（三）四五", 30, true, Lines({u"一二", u"（三）", u"四五"})}, // no line ends with "（"
        {u"一二《三》四五", 30, true, Lines({u"一二", u"《三》", u"四五"})},
        {u"按照（☐ 实际成本", 70, true, Lines({u"按照", u"（☐ 实际成本"})},    // the tick box keeps its word
        {u"一☑销售收入二三", 50, true, Lines({u"一", u"☑销售收入", u"二三"})}, // a word of four at most
        {u"一二三☑销售收入", 60, true, Lines({u"一二三", u"☑销售收入"})},
        {u"一二\n三", 100, true, Lines({u"一二", u"三"})},
        {u"一二三四五六七", 30, false, Lines({u"一二三四五六七"})},
        {u"", 30, true, Lines({u""})},
    };
    // On failure the message shows the text and the width, since the table rows have no names.
    for (const auto &C : Cases)
        EXPECT_EQ(Measurer.WrapLines(QString::fromUtf16(C.Text), Font10(), C.Width, C.Wrap), C.Expected)
            << QString::fromUtf16(C.Text).toStdString() << " in " << C.Width;
}

TEST(ReportFit, TextStaysInsideItsBoxWrappingThenShrinkingThenClipping)
{
    const TFixedTextMeasurer Measurer;
    const struct
    {
        const char *Name;
        const char16_t *Text;
        double Size;
        double Width, Height;
        bool Wrap;
        TAlignment HAlign;
        TdsVAlign VAlign;
        double FontHeight;
        QStringList Expected;
        bool Clipped;
        QRectF FirstBox;
    } Cases[] = {
        {"short", u"一二", 10, 100, 20, true, taLeftJustify, vaTop, 10, Lines({u"一二"}), false, {0, 0, 20, 10}},
        {"right, bottom",
         u"一二",
         10,
         100,
         20,
         true,
         taRightJustify,
         vaBottom,
         10,
         Lines({u"一二"}),
         false,
         {80, 10, 20, 10}},
        {"centred", u"一二", 10, 100, 20, true, taCenter, vaCenter, 10, Lines({u"一二"}), false, {40, 5, 20, 10}},
        {"exact fit",
         u"一二三四五",
         10,
         50,
         10,
         true,
         taLeftJustify,
         vaTop,
         10,
         Lines({u"一二三四五"}),
         false,
         {0, 0, 50, 10}},
        {"wrapped",
         u"一二三四五六",
         10,
         30,
         20,
         true,
         taLeftJustify,
         vaTop,
         10,
         Lines({u"一二三", u"四五六"}),
         false,
         {0, 0, 30, 10}},
        {"wrapped, then shrunk",
         u"一二三四五六七八九",
         10,
         40,
         20,
         true,
         taLeftJustify,
         vaTop,
         8,
         Lines({u"一二三四五", u"六七八九"}),
         false,
         {0, 0, 40, 8}},
        {"one line shrinks",
         u"一二三四五六",
         10,
         50,
         10,
         false,
         taLeftJustify,
         vaCenter,
         8,
         Lines({u"一二三四五六"}),
         false,
         {0, 1, 48, 8}},
        {"clipped below",
         u"一二三四五六七八九十一二三四五六七八九十",
         10,
         40,
         20,
         true,
         taLeftJustify,
         vaCenter,
         8,
         Lines({u"一二三四五", u"六七八九十"}),
         true,
         {0, 0, 40, 8}},
        {"clipped at the side",
         u"一二三四五六七八",
         10,
         50,
         10,
         false,
         taCenter,
         vaTop,
         8,
         Lines({u"一二三四五六"}),
         true,
         {1, 0, 48, 8}},
        {"small font stays",
         u"一二三四五六七八",
         6,
         50,
         10,
         false,
         taLeftJustify,
         vaTop,
         6,
         Lines({u"一二三四五六七八"}),
         false,
         {0, 0, 48, 6}},
    };
    // The element sits at (100, 200) rather than at the origin, so a layout that ignored the
    // element's position would fail; the expected first box is given relative to the element and
    // shifted by the same offset below.
    for (const auto &C : Cases) {
        TdsReportElement Element;
        Element.Text = QString::fromUtf16(C.Text);
        Element.Rect = QRectF(100, 200, C.Width, C.Height);
        // With both gaps zero the whole rectangle is usable, which keeps the numbers plain: in the
        // one line shrinks case, six characters at height 8 take 48 of the 50 units, and centring
        // a height of 8 in 10 puts the top at 1.
        Element.GapX = Element.GapY = 0;
        Element.Font = Font10();
        Element.Font.Height = C.Size;
        Element.WordWrap = C.Wrap;
        Element.HAlign = C.HAlign;
        Element.VAlign = C.VAlign;
        const TdsFittedText Fitted = Measurer.FitText(Element);
        // In the clipped cases the font is still 8 even though the text overflows, so these cases
        // expect shrinking to stop at 8 and clipping to take over; a size that already fits, such
        // as 6 in the small font case, is kept as it is.
        EXPECT_EQ(Fitted.Font.Height, C.FontHeight) << C.Name;
        QStringList Texts;
        for (const auto &Line : Fitted.Lines) {
            Texts << Line.Text;
            // Every line box, clipped or not, must lie inside the element, and its width must
            // equal the measured text, so the boxes hug the text instead of spanning the element.
            EXPECT_TRUE(Element.Rect.contains(Line.Box)) << C.Name << ": " << Line.Text.toStdString();
            EXPECT_DOUBLE_EQ(Line.Box.width(), Measurer.TextWidth(Line.Text, Fitted.Font)) << C.Name;
        }
        EXPECT_EQ(Texts, C.Expected) << C.Name;
        EXPECT_EQ(Fitted.Clipped, C.Clipped) << C.Name;
        // This is an ASSERT and not an EXPECT because first() must not run on an empty list; a
        // failure here ends the whole test, not only this case.
        ASSERT_FALSE(Fitted.Lines.isEmpty()) << C.Name;
        EXPECT_EQ(Fitted.Lines.first().Box, C.FirstBox.translated(100, 200)) << C.Name;
    }
}

TEST(ReportFit, LineSpacingShrinksWithTheFont)
{
    const TFixedTextMeasurer Measurer;
    TdsReportElement Element;
    Element.Text = u"一二三四五六七八九"_s;
    Element.Rect = QRectF(0, 0, 40, 26);
    Element.GapX = Element.GapY = 0;
    Element.Font = Font10();
    Element.LineSpacing = 10; // three lines at 10 need 50; two at 8 with spacing 8 need 24
    const TdsFittedText Fitted = Measurer.FitText(Element);
    EXPECT_EQ(Fitted.Font.Height, 8);
    EXPECT_EQ(Fitted.LineSpacing, 8);
    ASSERT_EQ(Fitted.Lines.size(), 2);
    // The second line starts at 16, which is the first line's height of 8 plus the shrunk spacing
    // of 8.
    EXPECT_EQ(Fitted.Lines.at(1).Box.top(), 16);
}
