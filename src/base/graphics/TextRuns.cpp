#include "base/graphics/TextOutput.h"

#include <algorithm>

namespace {

const QString TranscriptionFace = "DejaVu Sans";

bool HasAnyOf(const QString& text, std::initializer_list<UnicodeBlock> blocks)
{
    return std::ranges::any_of(text, [&](QChar c) { return std::ranges::count(blocks, GetUnicodeBlock(c)) > 0; });
}

TLanguage GuessLanguage(const QString& text)
{
    using enum UnicodeBlock;
    if (HasAnyOf(text, {Thai, Lao}))
        return LANG_THAI;
    if (HasAnyOf(text, {HangulSyllables, HangulJamo, HangulCompatibilityJamo}))
        return LANG_KOREAN;
    if (HasAnyOf(text, {Hiragana, Katakana}))
        return LANG_JAPANESE;
    if (HasAnyOf(text, {CjkUnifiedIdeographs, CjkRadicalsSupplement, CjkSymbolsAndPunctuation, CjkCompatibility,
                        CjkExtensionA, CjkCompatibilityIdeographs}))
        return LANG_CHINESE;
    return HasAnyOf(text, {HalfwidthAndFullwidthForms}) ? LANG_JAPANESE : LANG_NONE;
}

int CorrectedPixelSize(int size, TLanguage language)
{
    if (language == LANG_THAI)
        return size == 23 ? 21 : size == 16 ? 15 : size;
    return size == 13 ? 15 : size == 12 ? 13 : size == 11 ? 12 : size;
}

bool IsTranscription(const QString& text)
{
    using enum UnicodeBlock;
    const qsizetype slashes = text.count('/');
    return slashes > 0 && slashes % 2 == 0 &&
           HasAnyOf(text, {IpaExtensions, SpacingModifierLetters, CombiningDiacriticalMarks});
}

template <class Visit>
void ForEachPiece(const TFont& font, const QString& run, Visit& visit)
{
    if (!TextSettings().ForceOwnTextOutput || !IsTranscription(run))
        return visit(font, run);
    TFont phonetic = font;
    phonetic.Name = TranscriptionFace;
    for (bool slashed = false; const QString& piece : run.split('/')) {
        if (slashed)
            visit(phonetic, QString('/' + piece + '/'));
        else if (!piece.isEmpty())
            visit(font, piece);
        slashed = !slashed;
    }
}

// Calls visit(font, text) for each stretch of the text that has one font.
template <class Visit>
void ForEachRun(const TFont& font, const QString& text, Visit visit)
{
    if (!TextSettings().UsesOwnTextOutput() || text.isEmpty())
        return visit(font, text);
    std::optional<TFont> fallback;
    for (qsizetype start = 0, end = 0; start < text.size(); start = end) {
        while (end < text.size() && IsSameFontClass(text[start], text[end]))
            ++end;
        const bool needsFallback = NeedsFallbackFont(text[start]);
        if (needsFallback && !fallback)
            fallback = UniChooseFont(font, text);
        ForEachPiece(needsFallback ? *fallback : font, text.mid(start, end - start), visit);
    }
}

TFallbackFace ModernOrOlder(const QString& modern, bool installed, const QString& older)
{
    return TextSettings().PreferModernFonts && installed ? TFallbackFace{modern} : TFallbackFace{older, true};
}

} // namespace

TFallbackFace GetFallbackFontName(TLanguage language)
{
    static const QString Meiryo = "Meiryo";
    static const QString Malgun = "Malgun Gothic";
    static const QString YaHei = "Microsoft YaHei";
    static const bool MeiryoInstalled = IsFontInstalled(Meiryo);
    static const bool MalgunInstalled = IsFontInstalled(Malgun);
    static const bool YaHeiInstalled = IsFontInstalled(YaHei);
    switch (language) {
    case LANG_JAPANESE:
        return ModernOrOlder(Meiryo, MeiryoInstalled, QStringLiteral("MS UI Gothic"));
    case LANG_KOREAN:
        return ModernOrOlder(Malgun, MalgunInstalled, QStringLiteral("Gulim"));
    case LANG_CHINESE:
        return ModernOrOlder(YaHei, YaHeiInstalled, QStringLiteral("SimSun"));
    case LANG_THAI:
        return {TextSettings().ThaiFontName, true};
    default:
        return {};
    }
}

TFont UniChooseFont(TFont font, const QString& text)
{
    const TLanguage setting = TextSettings().TextLanguage;
    const TLanguage language = setting == LANG_UNDEFINED ? GuessLanguage(text) : setting;
    const TFallbackFace fallback = GetFallbackFontName(language);
    font.Style.Exclude(FontStyle::Bold);
    if (!fallback.Face.isEmpty())
        font.Name = fallback.Face;
    if (fallback.OlderFont)
        font.PixelSize = CorrectedPixelSize(font.PixelSize, language);
    return font;
}

TSize UniGetTextExtent(const TFont& font, const QString& text)
{
    TSize size;
    ForEachRun(font, text, [&](const TFont& runFont, const QString& run) {
        size = {size.Width + runFont.TextWidth(run), std::max(size.Height, runFont.LineHeight())};
    });
    return size;
}

void UniExtTextOut(TCanvas& canvas, int x, int y, const QString& text, TTextAnchor anchor)
{
    const TFont font = canvas.Font;
    const int baseline = anchor.Has(TextAnchor::Baseline) ? y : y + font.Ascent();
    if (anchor.HasAny({TextAnchor::Center, TextAnchor::Right}))
        x -= UniCanvasTextWidth(canvas, text) / (anchor.Has(TextAnchor::Center) ? 2 : 1);

    const auto saved = canvas.Save();
    // One background for all runs, whose fonts differ in height.
    if (const TColor background = std::exchange(canvas.TextBackground, clNone); background != clNone)
        canvas.FillRect(TRect::Bounds(x, baseline - font.Ascent(), UniCanvasTextWidth(canvas, text), font.LineHeight()),
                        background);
    ForEachRun(font, text, [&](const TFont& runFont, const QString& run) {
        canvas.Font = runFont;
        canvas.TextOut(x, baseline - runFont.Ascent(), run);
        x += runFont.TextWidth(run);
    });
}

void UniCanvasTextOut(TCanvas& canvas, int x, int y, const QString& text)
{
    UniExtTextOut(canvas, x, y, text);
}

int UniCanvasTextWidth(const TCanvas& canvas, const QString& text)
{
    return UniGetTextExtent(canvas.Font, text).Width;
}

int UniCanvasTextHeight(const TCanvas& canvas, const QString& text)
{
    return UniGetTextExtent(canvas.Font, text).Height;
}
