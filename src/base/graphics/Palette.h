// Finding colours in the palette of an 8-bit picture.
#pragma once

#include "platform/core/Color.h"

#include <array>
#include <vector>

// Entries that a picture does not define are black.
using TPalette = std::array<TColor, 256>;

// The first exact match, or 255.
int PaletteIndexOf(const TPalette& palette, TColor color);

// The nearest palette entry for any colour, worked out on first use for each small cell of the colour cube.
class TInverseColorMap
{
public:
    explicit TInverseColorMap(const TPalette& palette);

    std::uint8_t InverseColorLookup(TColor color);

private:
    TPalette palette_;
    std::vector<std::int16_t> cells_;
};
