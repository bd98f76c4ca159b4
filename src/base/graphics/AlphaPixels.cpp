#include "base/graphics/AlphaPixels.h"

#include "base/graphics/Neighbours.h"
#include "platform/core/Numbers.h"
#include "platform/gui/Canvas.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

using TFourPixels = std::uint32_t __attribute__((vector_size(16)));
using TLanes = std::uint16_t __attribute__((vector_size(16)));

// Even and odd bytes are worked apart, each in a 16-bit lane.
void BlendUpToFour(const TPixel* source, TPixel* target, std::size_t count)
{
    TLanes s{};
    TLanes t{};
    std::memcpy(&s, source, count * sizeof(TPixel));
    std::memcpy(&t, target, count * sizeof(TPixel));
    const TFourPixels alphas = TFourPixels(s) >> 24;
    const auto alpha = TLanes(alphas | alphas << 16);
    const TLanes rest = 256 - alpha;
    const TLanes even = (t & 0xFF) * rest + (s & 0xFF) * alpha;
    const TLanes odd = (t >> 8) * rest + (s >> 8) * alpha;
    const TLanes result = even >> 8 | (odd & 0xFF00);
    std::memcpy(static_cast<void*>(target), &result, count * sizeof(TPixel));
}

std::span<TPixel> AlphaPixelsOf(TBitmap& bitmap)
{
    return bitmap.PixelFormat() == pf32bit ? bitmap.Pixels() : std::span<TPixel>();
}

bool AreBoth32Bit(const TBitmap& a, const TBitmap& b)
{
    return a.PixelFormat() == pf32bit && b.PixelFormat() == pf32bit && a.Scale() == b.Scale();
}

} // namespace

void DrawAlphaBitmap(TCanvas& canvas, int x, int y, const TBitmap& bitmap)
{
    if (bitmap.PixelFormat() == pf32bit && canvas.IsPrinter()) {
        TBitmap unblended = bitmap;
        SetBitmapAlpha(unblended, 255);
        return canvas.Draw(x, y, unblended);
    }
    std::optional<TBitmap> ground;
    if (bitmap.PixelFormat() == pf32bit)
        ground = ReadGround(canvas, bitmap.Bounds().Offset(x, y), bitmap.Scale());
    if (!ground)
        return canvas.Draw(x, y, bitmap);
    BlendPixels(bitmap.Pixels(), ground->Pixels());
    PutGround(canvas, x, y, std::move(*ground));
}

std::optional<TBitmap> ReadGround(const TCanvas& canvas, const TRect& rect, int scale)
{
    // Only a canvas on a bitmap gives a colour for a pixel, and then for one inside the bitmap.
    const TPoint probes[] = {rect.TopLeft(),
                             rect.Center(),
                             {rect.Right - 1, rect.Top},
                             {rect.Left, rect.Bottom - 1},
                             {rect.Right - 1, rect.Bottom - 1}};
    const bool onBitmap = std::ranges::any_of(probes, [&](TPoint at) { return canvas.Pixel(at.X, at.Y) != clNone; });
    if (!onBitmap || canvas.Scale() != scale || rect.IsEmpty())
        return std::nullopt;
    TBitmap ground = canvas.Snapshot(rect);
    if (ground.PixelFormat() == pf32bit &&
        std::ranges::any_of(std::as_const(ground).Pixels(), [](TPixel pixel) { return pixel.Alpha != 255; }))
        return std::nullopt;
    ground.SetPixelFormat(pf32bit);
    ground.TransparentColor = clNone;
    return ground;
}

void PutGround(TCanvas& canvas, int x, int y, TBitmap ground)
{
    SetBitmapAlpha(ground, 255);
    canvas.WithPainter([&](QPainter& painter) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(x, y), ground.Image());
    });
}

void BlendPixels(std::span<const TPixel> source, std::span<TPixel> target)
{
    const std::size_t count = std::min(source.size(), target.size());
    std::size_t done = 0;
    for (; done + 4 <= count; done += 4)
        BlendUpToFour(&source[done], &target[done], 4);
    if (done < count)
        BlendUpToFour(&source[done], &target[done], count - done);
}

void AlphaBlendOver(std::span<TPixel> pixels, std::span<const TPixel> background)
{
    std::vector<TPixel> result(background.begin(), background.begin() + std::min(pixels.size(), background.size()));
    BlendPixels(pixels, result);
    std::ranges::copy(result, pixels.begin());
}

void CopyBitmap32Rect(TBitmap& target, int x, int y, const TRect& sourceRect, const TBitmap& source)
{
    if (!AreBoth32Bit(target, source))
        return;
    // The two may be the same.
    const TBitmap unchanged = source; // NOLINT(performance-unnecessary-copy-initialization): see above
    const TPoint shift = TPoint{x, y} - sourceRect.TopLeft();
    const TRect part = sourceRect.Intersected(source.Bounds()).Intersected(target.Bounds().Offset(-shift.X, -shift.Y));
    const int scale = source.Scale();
    for (int row = part.Top * scale; row < part.Bottom * scale; ++row)
        std::ranges::copy(unchanged.ScanLine(row).subspan(part.Left * scale, part.Width() * scale),
                          target.ScanLine(row + shift.Y * scale).begin() + (part.Left + shift.X) * scale);
}

void CopyAlphaChannel(TBitmap& target, const TBitmap& source, AlphaSource from)
{
    if (!AreBoth32Bit(target, source) || target.Size() != source.Size())
        return;
    const std::span<TPixel> pixels = target.Pixels();
    for (std::size_t i = 0; const TPixel pixel : source.Pixels())
        pixels[i++].Alpha = from == AlphaSource::Gray ? (pixel.Red + pixel.Green + pixel.Blue) / 3 : pixel.Alpha;
}

void SetBitmapAlpha(TBitmap& bitmap, std::uint8_t alpha)
{
    for (TPixel& pixel : AlphaPixelsOf(bitmap))
        pixel.Alpha = alpha;
}

void FillLowAlpha32(TBitmap& bitmap, TColor color, int limit)
{
    for (TPixel& pixel : AlphaPixelsOf(bitmap))
        if (pixel.Alpha < limit)
            pixel = TPixel::Of(color);
}

void ScaleLowAlpha32(TBitmap& bitmap, int limit, double factor)
{
    for (TPixel& pixel : AlphaPixelsOf(bitmap))
        if (pixel.Alpha < limit)
            pixel.Alpha = std::uint8_t(std::clamp(pixel.Alpha * factor, 0.0, 255.0));
}

void OpaqueNonBlack32(TBitmap& bitmap)
{
    for (TPixel& pixel : AlphaPixelsOf(bitmap))
        if (pixel.Color() != clBlack)
            pixel.Alpha = 255;
}

void ClearBitmap32(TBitmap& bitmap)
{
    std::ranges::fill(AlphaPixelsOf(bitmap), TPixel{});
}

void PremultiplyAlpha32(TBitmap& bitmap)
{
    for (TPixel& pixel : AlphaPixelsOf(bitmap))
        pixel.SetColor(
            RGB(pixel.Red * pixel.Alpha / 255, pixel.Green * pixel.Alpha / 255, pixel.Blue * pixel.Alpha / 255));
}

void GrayBitmap32(TBitmap& bitmap)
{
    for (TPixel& pixel : AlphaPixelsOf(bitmap))
        if (pixel.Color() != KeyColor)
            pixel.Red = pixel.Green = pixel.Blue = (3 * pixel.Red + 6 * pixel.Green + pixel.Blue) / 10;
}

void SetTransparentColors32(TBitmap& bitmap, const std::vector<TColor>& colors)
{
    MakeColorsTransparentRows(AlphaPixelsOf(bitmap), bitmap.PixelWidth(), false, colors);
}

void MakeColorsTransparentRows(std::span<TPixel> pixels, int width, bool lowRowsFirstColourOnly,
                               const std::vector<TColor>& colors)
{
    constexpr std::size_t LowRows = 60;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const bool firstOnly = lowRowsFirstColourOnly && i <= LowRows * width && !colors.empty();
        const auto matches = [color = pixels[i].Color()](TColor entry) {
            const auto [key, tolerance] = SplitColorAlpha(entry);
            return ColorDistance(color, key) <= tolerance;
        };
        pixels[i].Alpha = std::any_of(colors.begin(), firstOnly ? colors.begin() + 1 : colors.end(), matches) ? 0 : 255;
    }
}

void SmoothPixels32(std::span<TPixel> pixels, int width)
{
    FilterByNeighbours(pixels, width,
                       [](TPixel& pixel, const TNeighbours& around, bool) { MixWithNeighbours<24>(pixel, around); });
}

void SmoothAlphaEdges32(std::span<TPixel> pixels, int width, bool quarter)
{
    constexpr int FadePerNeighbour = 50;
    FilterByNeighbours(pixels, width, [quarter](TPixel& pixel, const TNeighbours& around, bool) {
        if (pixel.Alpha == 0)
            return;
        pixel.Alpha = ClampByte(255 - FadePerNeighbour * int(std::ranges::count(around, 0, &TPixel::Alpha)));
        if (quarter && pixel.Alpha < 255)
            pixel.Alpha = MulDiv(pixel.Alpha, 1, 4);
    });
}
