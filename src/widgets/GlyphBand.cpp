#include "widgets/GlyphBand.h"

#include "base/images/Cursors.h"
#include "platform/gui/Mouse.h"

namespace {

constexpr int BandHeight = 16;
constexpr int GlyphGap = 4;

} // namespace

void TGlyphBand::SetGlyph(Glyph id, const TBitmap& bitmap)
{
    if (bitmap.IsEmpty())
        glyphs_.erase(id);
    else
        glyphs_[id] = bitmap;
    resize(glyphs_.empty() ? 0 : GlyphRect(glyphs_.rbegin()->first).Right, BandHeight);
    Invalidate();
}

TRect TGlyphBand::GlyphRect(Glyph id) const
{
    int left = 0;
    for (const auto& [glyph, bitmap] : glyphs_) {
        if (glyph == id)
            return TRect::Bounds(left, 0, bitmap.Width(), BandHeight);
        left += bitmap.Width() + GlyphGap;
    }
    return {};
}

Glyph TGlyphBand::HitTest(int x) const
{
    for (const auto& [glyph, bitmap] : glyphs_) {
        if (GlyphRect(glyph).Contains({x, 0}))
            return glyph;
    }
    return Glyph::None;
}

void TGlyphBand::Paint()
{
    for (const auto& [glyph, bitmap] : glyphs_)
        Canvas().Draw(GlyphRect(glyph).Left, (BandHeight - bitmap.Height()) / 2, bitmap);
}

void TGlyphBand::mouseMoveEvent(QMouseEvent* event)
{
    const bool overGlyph = HitTest(MousePoint(*event).X) != Glyph::None;
    setCursor(overGlyph ? GetProgramCursor(ProgramCursor::Link) : QCursor(Qt::ArrowCursor));
}

void TGlyphBand::mousePressEvent(QMouseEvent* event)
{
    const Glyph glyph = HitTest(MousePoint(*event).X);
    if (event->button() == Qt::LeftButton && glyph != Glyph::None && OnGlyphClick)
        OnGlyphClick(glyph);
}
