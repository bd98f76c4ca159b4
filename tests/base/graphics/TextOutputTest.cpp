#include "base/graphics/TextOutput.h"

#include "support/common/Printers.h"

#include <gtest/gtest.h>

namespace {

TEST(TextOutput, ChoosesTheFallbackFontByTheLettersOfTheText)
{
    const TScopedValue settings(TextSettings(), {.TextLanguage = LANG_UNDEFINED, .PreferModernFonts = false});
    for (const auto& [text, face, size] : {std::tuple{"a 한 漢", "Gulim", 13},
                                           {"漢の", "MS UI Gothic", 13},
                                           {"漢", "SimSun", 13},
                                           {"ไทย", "Tahoma", 12},
                                           {"€", "Arial", 12}}) {
        const TFont font = UniChooseFont(TFont("Arial", 9, FontStyle::Bold), text);
        EXPECT_EQ(font.Name, QString(face));
        EXPECT_EQ(font.PixelSize, size);
        EXPECT_TRUE(font.Style.IsEmpty());
    }
}

TEST(TextOutput, WrapsScriptsWithoutBlanksAndSkipsEmptyLines)
{
    const TScopedValue settings(TextSettings(), {.TextLanguage = LANG_UNDEFINED});
    const TCanvas canvas;
    for (const auto& [text, fitting, lines] : {std::tuple{"a\r\n\r\nb", "aaa", 2},
                                               {"日本語日本語", "日本", 3},
                                               {"日本。", "日本", 2},
                                               {"overlong a", "aa", 1},
                                               {"overlong a\nb", "aa", 2},
                                               {"aa aa", "aa aa", 1},
                                               {"aa aa aa", "aa aa", 2}})
        EXPECT_EQ(UniMeasureText(canvas, text, UniCanvasTextWidth(canvas, fitting), TextFormat::WordBreak).Height,
                  lines * canvas.TextHeight())
            << text;
}

// Given room for the first characters only, the widest line shows where the text was broken.
TEST(TextOutput, BreaksBeforeAnIdeographOnlyWhereItFollowsALetter)
{
    const TScopedValue settings(TextSettings(), {.TextLanguage = LANG_JAPANESE});
    const TCanvas canvas;
    for (const auto& [text, fitting, widest] : {std::tuple{"x「本", "x「", "「本"},
                                                {"x (本", "x (", "(本"},
                                                {"日本」語", "日本", "日本"},
                                                {"x本語", "x本", "x本"}})
        EXPECT_EQ(UniMeasureText(canvas, text, UniCanvasTextWidth(canvas, fitting), TextFormat::WordBreak).Width,
                  UniCanvasTextWidth(canvas, widest))
            << text;
}

// A line keeps the blanks behind its last word, a hyphen at the break starts the next one, and a half line at the
// bottom is still drawn.
TEST(TextOutput, BreaksBehindTheBlanksAndCountsAHalfLine)
{
    const TScopedValue settings(TextSettings(), {.TextLanguage = LANG_JAPANESE});
    TBitmap page(60, 80);
    TCanvas canvas(page);
    const int width = UniCanvasTextWidth(canvas, "ab");
    EXPECT_EQ(UniMeasureText(canvas, "ab-cd", width, TextFormat::WordBreak).Width, UniCanvasTextWidth(canvas, "-cd"));
    EXPECT_EQ(UniMeasureText(canvas, "ab   cd", width, TextFormat::WordBreak).Width,
              UniCanvasTextWidth(canvas, "ab   "));
    const int height = canvas.TextHeight();
    for (const auto& [boxHeight, drawn] : {std::pair{height + height / 2, 2 * height}, {2 * height, 2 * height}})
        EXPECT_EQ(UniDrawText(canvas, "ab ab ab", TRect::Bounds(0, 0, width, boxHeight), TextFormat::WordBreak), drawn);
}

// Its own output is used for Asian languages, and the system's for others. Neither spills sideways; the system's stays
// inside the rectangle, while its own clips each line to the line's box, so that a line begun inside shows whole.
TEST(TextOutput, ClipsItsOwnLinesOneByOne)
{
    const TRect box = TRect::Bounds(10, 10, 30, 10);
    for (const TLanguage language : {LANG_NONE, LANG_JAPANESE})
        for (const auto& [format, clipped] : {std::pair{TTextFormat(), true},
                                              {TextFormat::WordBreak, true},
                                              {TextFormat::SingleLine, true},
                                              {{TextFormat::WordBreak, TextFormat::NoClip}, false}}) {
            const TScopedValue settings(TextSettings(), {.TextLanguage = language});
            TBitmap page(60, 40);
            TCanvas canvas(page);
            canvas.Font = TFont("Arial", 12);
            ASSERT_GT(canvas.TextHeight(), box.Height());
            UniDrawText(canvas, "WWWWWWWWWW W", box, format);
            int inside = 0;
            int sideways = 0;
            int below = 0;
            for (int y = 0; y < page.Height(); ++y)
                for (int x = 0; x < page.Width(); ++x)
                    if (page.Pixel(x, y) != clWhite)
                        ++(box.Contains({x, y}) ? inside : x < box.Left || x >= box.Right ? sideways : below);
            const bool ownLines = language == LANG_JAPANESE && !format.Has(TextFormat::SingleLine);
            EXPECT_GT(inside, 0);
            EXPECT_EQ(sideways > 0, !clipped) << "language " << int(language) << ", format " << format.Bits();
            if (clipped) {
                EXPECT_EQ(below > 0, ownLines) << "language " << int(language) << ", format " << format.Bits();
            }
        }
}

} // namespace
