#include "base/graphics/Palette.h"

#include <algorithm>

namespace {

constexpr std::int16_t Unknown = -1;

// The eye tells greens apart best and blues worst.
int WeightedDistance(TColor a, TColor b)
{
    const int red = (GetRValue(a) - GetRValue(b)) * 2;
    const int green = (GetGValue(a) - GetGValue(b)) * 3;
    const int blue = GetBValue(a) - GetBValue(b);
    return red * red + green * green + blue * blue;
}

} // namespace

int PaletteIndexOf(const TPalette& palette, TColor color)
{
    return int(std::find(palette.begin(), palette.end() - 1, color & clWhite) - palette.begin());
}

TInverseColorMap::TInverseColorMap(const TPalette& palette) : palette_(palette), cells_(32 * 64 * 32, Unknown) {}

std::uint8_t TInverseColorMap::InverseColorLookup(TColor color)
{
    const int red = GetRValue(color) / 8;
    const int green = GetGValue(color) / 4;
    const int blue = GetBValue(color) / 8;
    std::int16_t& cell = cells_[(red * 64 + green) * 32 + blue];
    if (cell == Unknown) {
        const TColor centre = RGB(red * 8 + 4, green * 4 + 2, blue * 8 + 4);
        const auto distance = [centre](TColor entry) { return WeightedDistance(entry, centre); };
        cell = std::int16_t(std::ranges::min_element(palette_, {}, distance) - palette_.begin());
    }
    return std::uint8_t(cell);
}
