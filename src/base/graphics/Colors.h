// Arithmetic on single colours, and the hue, lightness and saturation model.
#pragma once

#include "platform/core/Color.h"

#include <algorithm>

// Marks the transparent pixels of pictures without an alpha channel.
inline constexpr TColor KeyColor = clFuchsia;

constexpr std::uint8_t ClampByte(int value)
{
    return std::uint8_t(std::clamp(value, 0, 255));
}

// A colour with an alpha or a tolerance in its top byte.
constexpr TColor ColorWithAlpha(TColor color, std::uint8_t alpha)
{
    return (color & clWhite) | TColor(alpha) << 24;
}

struct TColorAndAlpha
{
    TColor Color;
    std::uint8_t Alpha;
};
constexpr TColorAndAlpha SplitColorAlpha(TColor value)
{
    return {value & clWhite, std::uint8_t(value >> 24)};
}

// The sum of the three channels' differences.
int ColorDistance(TColor a, TColor b);

// From 0 to 1.
double ColorLightness(TColor color);
// Multiplies the lightness by 1 - fraction.
TColor DarkenColor(TColor color, double fraction);

inline constexpr int HlsMax = 240;

struct THls
{
    int Hue = 0;
    int Lightness = 0;
    int Saturation = 0;

    constexpr bool operator==(const THls&) const = default;
};
THls ColorRGBToHLS(TColor color);
TColor ColorHLSToRGB(THls hls);
