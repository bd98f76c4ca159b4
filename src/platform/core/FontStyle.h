// The style set of a font, with the bits that course files store.
#pragma once

#include "platform/core/Flags.h"

#include <cstdint>

enum class FontStyle : std::uint8_t
{
    Bold = 1,
    Italic = 2,
    Underline = 4,
    StrikeOut = 8,
};
using TFontStyles = TFlags<FontStyle>;
