#include "widgets/VPPanel.h"

#include <algorithm>

namespace {

constexpr int SegmentWidth = 4;
constexpr int SegmentGap = 2;
constexpr int Border = 2;
constexpr int AmberFrom = 70;
constexpr int RedFrom = 90;
constexpr TColor Green = 0x4B9D2A;
constexpr TColor Amber = 0x00A9F2;
constexpr TColor Red = 0x433DDC;
constexpr TColor Unlit = 0xE8E4E0;
constexpr TColor Frame = 0xC0C0C0;

} // namespace

TVPPanel::TVPPanel(QWidget* parent) : TCustomControl(parent)
{
    SetColor(clWhite);
}

void TVPPanel::SetLevel(int level)
{
    level = std::clamp(level, 0, FullLevel);
    if (std::exchange(level_, level) != level)
        Invalidate();
}

int TVPPanel::SegmentCount() const
{
    return std::max((width() - 2 * Border + SegmentGap) / (SegmentWidth + SegmentGap), 1);
}

int TVPPanel::LitSegments() const
{
    return level_ * SegmentCount() / FullLevel;
}

void TVPPanel::Paint()
{
    TCanvas& canvas = Canvas();
    canvas.FrameRect(ClientRect(), Frame);
    const int count = SegmentCount();
    const int lit = LitSegments();
    for (int i = 0; i < count; ++i) {
        const int percent = (i + 1) * FullLevel / count;
        const TColor color = i >= lit ? Unlit : percent > RedFrom ? Red : percent > AmberFrom ? Amber : Green;
        const int left = Border + i * (SegmentWidth + SegmentGap);
        canvas.FillRect({left, Border, left + SegmentWidth, height() - Border}, color);
    }
}
