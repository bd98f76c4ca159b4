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
                                               {"overlong a", "aa", 2}})
        EXPECT_EQ(UniMeasureText(canvas, text, UniCanvasTextWidth(canvas, fitting), TextFormat::WordBreak).Height,
                  lines * canvas.TextHeight())
            << text;
}

} // namespace
