// The row of small buttons in the dictionary viewer's title band.
#pragma once

#include "platform/gui/Control.h"

#include <functional>
#include <map>

// From left to right.
enum class Glyph : std::uint8_t
{
    None,
    MyWords,
    Accent,
    MaleVoice,
    FemaleVoice
};

class TGlyphBand : public TCustomControl
{
public:
    using TCustomControl::TCustomControl;

    // The band takes the size of its glyphs. An empty bitmap removes one.
    void SetGlyph(Glyph id, const TBitmap& bitmap);
    // Empty for a glyph that the band does not have.
    TRect GlyphRect(Glyph id) const;
    Glyph HitTest(int x) const;

    std::function<void(Glyph)> OnGlyphClick;

protected:
    void Paint() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::map<Glyph, TBitmap> glyphs_;
};
