#include "base/graphics/Colors.h"

#include "platform/core/Numbers.h"

#include <cmath>

namespace {

// Each from 0 to 1.
struct TExactHls
{
    double Hue;
    double Lightness;
    double Saturation;
};

constexpr double HueOfGray = 2.0 / 3;

TExactHls ToHls(TColor color)
{
    const int red = GetRValue(color);
    const int green = GetGValue(color);
    const int blue = GetBValue(color);
    const auto [low, high] = std::minmax({red, green, blue});
    const double lightness = (high + low) / 510.0;
    if (high == low)
        return {HueOfGray, lightness, 0};
    const double range = high - low;
    const double sixths = high == red     ? (green - blue) / range
                          : high == green ? 2 + (blue - red) / range
                                          : 4 + (red - green) / range;
    return {std::fmod(sixths + 6, 6) / 6, lightness, range / (255 - std::abs(high + low - 255))};
}

TColor FromHls(TExactHls hls)
{
    const double spread = hls.Saturation * std::min(hls.Lightness, 1 - hls.Lightness);
    const auto channel = [&](int offset) {
        const double twelfths = std::fmod(offset + (hls.Hue - std::floor(hls.Hue)) * 12, 12);
        return ClampByte(
            Round(255 * (hls.Lightness - spread * std::clamp(std::min(twelfths - 3, 9 - twelfths), -1.0, 1.0))));
    };
    return RGB(channel(0), channel(8), channel(4));
}

} // namespace

int ColorDistance(TColor a, TColor b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

double ColorLightness(TColor color)
{
    return ToHls(color).Lightness;
}

TColor DarkenColor(TColor color, double fraction)
{
    TExactHls hls = ToHls(color);
    hls.Lightness *= 1 - fraction;
    return FromHls(hls);
}

THls ColorRGBToHLS(TColor color)
{
    const TExactHls hls = ToHls(color);
    return {Round(hls.Hue * HlsMax) % HlsMax, Round(hls.Lightness * HlsMax), Round(hls.Saturation * HlsMax)};
}

TColor ColorHLSToRGB(THls hls)
{
    return FromHls({double(hls.Hue) / HlsMax, double(hls.Lightness) / HlsMax, double(hls.Saturation) / HlsMax});
}
