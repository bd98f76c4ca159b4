// The ways in which stored pictures take on the colours of the current scheme.
#pragma once

#include "base/style/ColorSchemes.h"

class TBitmap;

// The scheme's shade, from the main colour to shade 8, that stands for the lightness of a colour.
TColor SchemeShadeColor(TColor color);
// Every pixel but the magenta ones takes its shade.
void ShadeBitmapByScheme(TBitmap& bitmap);

TColor ShiftColorHls(TColor color, THlsShift tint);
// Fully transparent pixels and all alpha values stay as they are.
void ShiftBitmapHls(TBitmap& bitmap, THlsShift tint);

// The colours in which the score dots are stored.
inline constexpr TColor StoredDotFill = 0xDDE9EF;
inline constexpr TColor StoredDotRing = 0xBFCBD1;
inline constexpr TColor StoredDotEdge = 0x97A3A9;
inline constexpr TColor StoredDotGlow = 0xCEDAE0;
inline constexpr TColor StoredDotGreen = 0x00B900;

// Gives a stored score dot the scheme's shades, and the green one the given colour.
void RecolorScoreDot(TBitmap& bitmap, TColor green = StoredDotGreen);
