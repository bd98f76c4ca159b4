#include "base/graphics/VekGraphics.h"

#include "base/graphics/AlphaPixels.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "platform/core/Numbers.h"

namespace {

int Modulo(int value, int divisor)
{
    return (value % divisor + divisor) % divisor;
}

} // namespace

void DrawTiled(const TBitmap& tile, TCanvas& canvas, TPoint origin, const TRect& rect)
{
    if (tile.IsEmpty() || rect.IsEmpty())
        return;
    const auto saved = canvas.Save();
    canvas.IntersectClip(rect);
    for (int y = rect.Top - Modulo(rect.Top + origin.Y, tile.Height()); y < rect.Bottom; y += tile.Height())
        for (int x = rect.Left - Modulo(rect.Left + origin.X, tile.Width()); x < rect.Right; x += tile.Width())
            canvas.Draw(x, y, tile);
}

void DrawFadingLine(TCanvas& canvas, int x, int y, int width, TColor color)
{
    if (width < 1)
        return;
    TBitmap line(width, 1, pf32bit);
    for (int i = 0; TPixel & pixel : line.Pixels())
        pixel = TPixel::Of(color, 255 - MulDiv(i++, 255, std::max(width - 1, 1)));
    DrawAlphaBitmap(canvas, x, y, line);
}

void DrawBarBox(TCanvas& canvas, const TRect& rect, int bandHeight, TColor frameColor, TColor fillColor,
                TColor bandColor, int bottomHeight, TColor bottomColor)
{
    canvas.FillRect(rect, fillColor);
    canvas.FrameRect(rect, frameColor);
    const TRect inside = rect.Inflated(-1, -1);
    canvas.FillRect({inside.Left, inside.Top, inside.Right, inside.Top + bandHeight}, bandColor);
    canvas.FillRect({inside.Left, inside.Bottom - bottomHeight, inside.Right, inside.Bottom}, bottomColor);
}

void DrawTriangleArrow(TCanvas& canvas, const TRect& rect, ArrowDirection direction)
{
    const auto [left, top, right, bottom] = rect;
    const TPoint middle{left + rect.Width() / 2, top + rect.Height() / 2};
    switch (direction) {
    case ArrowDirection::Up:
        return canvas.Polygon({{left, bottom}, {right, bottom}, {middle.X, top}});
    case ArrowDirection::Right:
        return canvas.Polygon({{left, top}, {left, bottom}, {right, middle.Y}});
    case ArrowDirection::Down:
        return canvas.Polygon({{left, top}, {right, top}, {middle.X, bottom}});
    case ArrowDirection::Left:
        return canvas.Polygon({{right, top}, {right, bottom}, {left, middle.Y}});
    }
}

void DrawHeaderBand(TCanvas& canvas, TColor line, TColor start, TColor middle, TColor end, const TRect& rect,
                    int height)
{
    canvas.FillRect({rect.Left, rect.Top, rect.Right, rect.Top + 1}, line);
    canvas.GradientFill({rect.Left, rect.Top + 1, rect.Right, rect.Top + height}, start, middle);
    canvas.GradientFill({rect.Left, rect.Top + height, rect.Right, rect.Bottom}, middle, end);
}

void DrawDefaultHeaderBand(TCanvas& canvas, const TRect& rect)
{
    constexpr TColor Line = 0xC6CDD0;
    constexpr TColor Start = 0x84817D;
    constexpr TColor Middle = 0x6F6C68;
    constexpr TColor End = 0x615C5D;
    constexpr int Height = 39;
    DrawHeaderBand(canvas, Line, Start, Middle, End, rect, Height);
}

void DrawTitleBand(TCanvas& canvas, const TRect& rect, int offset, int bottom)
{
    const TRect band =
        TRect::Bounds(rect.Left, rect.Top + offset, rect.Width(), GetLayoutMetric(LayoutMetric::TitleBandHeight));
    canvas.GradientFill(band, GetSchemeColor(SchemeColor::TitleBandTop), GetSchemeColor(SchemeColor::TitleBandBottom));
    canvas.FillRect({rect.Left, band.Bottom, rect.Right, bottom}, clWhite);
}

TRect GetCheckMarkRect(int x, int y)
{
    const int box = GetLayoutMetric(LayoutMetric::CheckBoxSize);
    const int mark = GetLayoutMetric(LayoutMetric::CheckMarkSize);
    return CenterRectIn(TRect::Bounds(x, y, box, box), {0, 0, mark, mark});
}

TRect CenterRectIn(const TRect& outer, const TRect& inner)
{
    const TPoint margin{(outer.Width() - inner.Width()) / 2, (outer.Height() - inner.Height()) / 2};
    return TRect::Bounds(outer.TopLeft() + margin, inner.Size());
}

TRect KeepRectInside(const TRect& bounds, const TRect& rect)
{
    return TRect::Bounds({std::min(std::max(rect.Left, bounds.Left), bounds.Right - rect.Width()),
                          std::min(std::max(rect.Top, bounds.Top), bounds.Bottom - rect.Height())},
                         rect.Size());
}

TRect FitRectToAspect(const TRect& rect, int aspectWidth, int aspectHeight)
{
    if (rect.IsEmpty() || aspectWidth <= 0 || aspectHeight <= 0)
        return {};
    const std::int64_t width = rect.Width();
    const std::int64_t height = rect.Height();
    if (width * aspectHeight > height * aspectWidth)
        return {0, 0, int(height * aspectWidth / aspectHeight), rect.Height()};
    return {0, 0, rect.Width(), int(width * aspectHeight / aspectWidth)};
}
