// Draws and measures course text. For Japanese, Korean, Chinese and Thai, as base/TextSettings.h says, the letters of
// those scripts get a font of their own on the baseline of the canvas's font. Main thread only.
#pragma once

#include "base/TextSettings.h"
#include "platform/gui/Canvas.h"

// Which point of the text lies at the given position; without a flag, its top left corner.
enum class TextAnchor : unsigned
{
    Right = 0x2,
    Center = 0x4,
    Baseline = 0x8
};
using TTextAnchor = TFlags<TextAnchor>;

void UniExtTextOut(TCanvas& canvas, int x, int y, const QString& text, TTextAnchor anchor = {});
TSize UniGetTextExtent(const TFont& font, const QString& text);

void UniCanvasTextOut(TCanvas& canvas, int x, int y, const QString& text);
int UniCanvasTextWidth(const TCanvas& canvas, const QString& text);
int UniCanvasTextHeight(const TCanvas& canvas, const QString& text);

// Returns the height drawn.
int UniDrawText(TCanvas& canvas, const QString& text, const TRect& rect, TTextFormat format = {});
// The room that UniDrawText needs, given that width to break lines in.
TSize UniMeasureText(const TCanvas& canvas, const QString& text, int width, TTextFormat format = {});

struct TFallbackFace
{
    QString Face;           // empty for a language that needs none
    bool OlderFont = false; // its letters look too small or too large at some sizes
};
TFallbackFace GetFallbackFontName(TLanguage language);

// The font that the fallback runs of this text get.
TFont UniChooseFont(TFont font, const QString& text);
