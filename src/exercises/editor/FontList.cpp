#include "exercises/editor/FontList.h"

#include "base/graphics/TextOutput.h"

#include <map>

namespace {

constexpr float Unmeasured = -1;
// Advances are multiples of 1/64 pixel, so this many in a row have a width that rounding leaves alone.
constexpr int Repeats = 64;
constexpr char32_t ThaiSaraAm = 0x0E33;
constexpr char16_t ThaiKoKai = 0x0E01;

} // namespace

TEditorFont::TEditorFont(const TFont& font) : Font(font), Ascent(font.Ascent()), Descent(font.Descent())
{
    latinAdvances_.fill(Unmeasured);
}

double TEditorFont::Advance(char32_t c) const
{
    float& advance =
        c < latinAdvances_.size() ? latinAdvances_[c] : otherAdvances_.try_emplace(c, Unmeasured).first->second;
    if (advance == Unmeasured)
        advance = float(Measure(c));
    return advance;
}

double TEditorFont::Measure(char32_t c) const
{
    const auto widthOf = [&](const QString& text) {
        return UniGetTextExtent(Font, text.repeated(Repeats)).Width / double(Repeats);
    };
    if (QChar::category(c) == QChar::Mark_NonSpacing)
        return 0;
    const QString text = QString::fromUcs4(&c, 1);
    // Alone, this vowel is drawn on a dotted circle; and a row of f's would be joined in pairs.
    if (c == ThaiSaraAm || c == 'f') {
        const QString before = c == 'f' ? QChar(u'x') : QChar(ThaiKoKai);
        return widthOf(before + text) - widthOf(before);
    }
    return widthOf(text);
}

const TEditorFont& TFontList::SelectFont(const TFont& font)
{
    // The text settings choose the fallback fonts, and with them the advances.
    using TKey = std::tuple<int, unsigned, TColor, TLanguage, bool, bool, QString>;
    static std::map<TKey, TEditorFont> fonts;
    const TTextSettings& settings = TextSettings();
    const TKey key{font.PixelSize,
                   font.Style.Bits(),
                   font.Color,
                   settings.TextLanguage,
                   settings.PreferModernFonts,
                   settings.ForceOwnTextOutput,
                   font.Name};
    return fonts.try_emplace(key, font).first->second;
}

double AverageCharWidth(const TFont& font)
{
    static const QString Letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const TEditorFont& measured = TFontList::SelectFont(font);
    double width = 0;
    for (const QChar letter : Letters)
        width += measured.Advance(letter.unicode());
    return width / Letters.size();
}
