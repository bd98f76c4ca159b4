#include "base/graphics/Colors.h"
#include "base/graphics/Neighbours.h"
#include "base/graphics/PictureFiles.h"
#include "base/graphics/VekGraphics.h"
#include "base/style/ColorSchemes.h"

#include <cmath>
#include <numbers>

namespace {

template <class Mapping>
void MapColors(TBitmap& bitmap, Mapping map)
{
    for (TPixel& pixel : bitmap.Pixels())
        if (pixel.Color() != KeyColor)
            pixel.SetColor(map(pixel.Color()));
}

// A weight of 256 is all of the second colour.
TColor MixColors(TColor from, TColor to, int weight)
{
    const auto mix = [&](int (*channel)(TColor)) {
        return channel(from) + (channel(to) - channel(from)) * weight / 256;
    };
    return RGB(mix(GetRValue), mix(GetGValue), mix(GetBValue));
}

} // namespace

void FadeBitmapToColor(TBitmap& bitmap, FadeEdge edge, int count, TColor color)
{
    const bool columns = edge == FadeEdge::Left;
    const double lines = double(count) * bitmap.Scale();
    const int length = columns ? bitmap.PixelHeight() : bitmap.PixelWidth();
    for (int line = 0; line < lines && line < (columns ? bitmap.PixelWidth() : bitmap.PixelHeight()); ++line) {
        // The cosine of a third or a half of pi comes out a hair off, which would cost a whole step of weight.
        constexpr double Slack = 1e-9;
        const int weight = int(128 - std::cos(std::numbers::pi * line / lines) * 128 + Slack);
        for (int i = 0; i < length; ++i) {
            TPixel& pixel = columns ? bitmap.ScanLine(i)[line] : bitmap.ScanLine(line)[i];
            pixel.SetColor(MixColors(color, pixel.Color(), weight));
        }
    }
}

void GrayBitmap24(TBitmap& bitmap)
{
    MapColors(bitmap, [](TColor color) {
        const int gray = (30 * GetRValue(color) + 59 * GetGValue(color) + 11 * GetBValue(color)) / 100;
        return RGB(gray, gray, gray);
    });
}

void ReplaceBitmapColors(TBitmap& bitmap, const std::vector<TColor>& from, const std::vector<TColor>& to)
{
    bitmap.SetPixelFormat(pf32bit);
    MapColors(bitmap, [&](TColor color) {
        const auto found = std::ranges::find(from, color);
        return found == from.end() ? color : to.at(found - from.begin());
    });
}

TBitmap CreateSchemeShadedBitmap(const TBitmap& source)
{
    TBitmap shaded = source;
    MapColors(shaded, SchemeDarkShadeColor);
    return shaded;
}

TColor SchemeDarkShadeColor(TColor color)
{
    static constexpr std::pair<double, SchemeColor> Steps[] = {
        {0.8, SchemeColor::Shade5}, {0.6, SchemeColor::Shade6}, {0.4, SchemeColor::Shade7}, {0.2, SchemeColor::Shade8}};
    const double lightness = ColorLightness(color);
    for (const auto& [above, shade] : Steps)
        if (lightness > above)
            return GetSchemeColor(shade);
    return GetSchemeColor(SchemeColor::Shade9);
}

void FlattenBitmapOnColor(TBitmap& bitmap, TColor backColor, TColor whiteTo)
{
    if (whiteTo != clNone)
        ReplaceBitmapColors(bitmap, {clWhite}, {whiteTo});
    TBitmap flat(bitmap.Width(), bitmap.Height(), pf24bit, bitmap.Scale());
    flat.Fill(backColor);
    TCanvas(flat).Draw(0, 0, bitmap);
    bitmap = flat;
}

void SoftenBitmap(TBitmap& bitmap)
{
    if (bitmap.PixelFormat() != pf24bit)
        throw EInvalidGraphic("SoftenBitmap only supports pf24Bit!");
    FilterByNeighbours(bitmap.Pixels(), bitmap.PixelWidth(),
                       [](TPixel& pixel, const TNeighbours& around, bool isOnBorder) {
                           if (!isOnBorder)
                               MixWithNeighbours<12>(pixel, around);
                       });
}

void BlurCorner(TBitmap& bitmap, TColor color)
{
    if (bitmap.PixelFormat() != pf32bit)
        throw EInvalidGraphic("BlurCorner only supports pf32Bit!");
    const int width = bitmap.PixelWidth();
    const int height = bitmap.PixelHeight();
    const auto setInAllCorners = [&](int x, int y, std::uint8_t alpha) {
        if (x < width && y < height)
            for (const int row : {y, height - 1 - y})
                bitmap.ScanLine(row)[x] = bitmap.ScanLine(row)[width - 1 - x] = TPixel::Of(color, alpha);
    };
    setInAllCorners(0, 0, 32);
    setInAllCorners(1, 0, 64);
    setInAllCorners(0, 1, 64);
}
