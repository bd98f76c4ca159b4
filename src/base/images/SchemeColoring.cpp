#include "base/images/SchemeColoring.h"

#include "base/graphics/Colors.h"
#include "base/graphics/VekGraphics.h"
#include "platform/gui/Bitmap.h"

#include <algorithm>

TColor SchemeShadeColor(TColor color)
{
    using enum SchemeColor;
    constexpr std::pair<double, SchemeColor> steps[] = {{0.84, Main},   {0.70, Shade3}, {0.56, Shade4},
                                                        {0.42, Shade5}, {0.28, Shade6}, {0.14, Shade7}};
    const double lightness = ColorLightness(color);
    for (const auto& [above, shade] : steps)
        if (lightness > above)
            return GetSchemeColor(shade);
    return GetSchemeColor(Shade8);
}

void ShadeBitmapByScheme(TBitmap& bitmap)
{
    bitmap.SetPixelFormat(pf32bit);
    for (TPixel& pixel : bitmap.Pixels())
        if (pixel.Color() != clFuchsia)
            pixel.SetColor(SchemeShadeColor(pixel.Color()));
}

TColor ShiftColorHls(TColor color, THlsShift tint)
{
    THls hls = ColorRGBToHLS(color);
    if (tint.Hue != THlsShift::KeepHue)
        hls.Hue = tint.Hue;
    hls.Lightness = std::clamp(hls.Lightness + tint.LightnessShift, 0, HlsMax);
    hls.Saturation = std::clamp(hls.Saturation + tint.SaturationShift, 0, HlsMax);
    return ColorHLSToRGB(hls);
}

void ShiftBitmapHls(TBitmap& bitmap, THlsShift tint)
{
    if (tint.IsNone())
        return;
    bitmap.SetPixelFormat(pf32bit);
    for (TPixel& pixel : bitmap.Pixels())
        if (pixel.Alpha > 0)
            pixel.SetColor(ShiftColorHls(pixel.Color(), tint));
}

void RecolorScoreDot(TBitmap& bitmap, TColor green)
{
    ReplaceBitmapColors(bitmap, {StoredDotFill, StoredDotRing, StoredDotGreen},
                        {GetSchemeColor(SchemeColor::Shade3), GetSchemeColor(SchemeColor::Shade6), green});
}
