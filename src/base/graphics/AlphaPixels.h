// Blending, keying and smoothing of 32-bit pixels. Alpha is straight unless a name says otherwise.
// The routines that take a bitmap leave one of another pixel format alone.
#pragma once

#include "base/graphics/Colors.h"
#include "platform/gui/Bitmap.h"

#include <optional>
#include <vector>

class TCanvas;

// Blends by BlendPixels onto what the canvas holds. A bitmap without alpha is drawn plainly, and on a printer every
// bitmap is drawn without blending.
void DrawAlphaBitmap(TCanvas& canvas, int x, int y, const TBitmap& bitmap);

// The pixels under a rectangle of a canvas on a bitmap of that scale, when all of them are opaque: the blends here then
// work on them with their own arithmetic, and PutGround puts them back, opaque. Nothing on a widget, a printer or a
// see-through control, where Qt composites.
std::optional<TBitmap> ReadGround(const TCanvas& canvas, const TRect& rect, int scale);
void PutGround(TCanvas& canvas, int x, int y, TBitmap ground);

// Moves all four bytes of each target pixel towards the source pixel by its alpha / 256.
void BlendPixels(std::span<const TPixel> source, std::span<TPixel> target);
// The same, with the result in the upper layer.
void AlphaBlendOver(std::span<TPixel> pixels, std::span<const TPixel> background);

// Copies with the alpha, as much as lies inside both bitmaps. They must have the same scale.
void CopyBitmap32Rect(TBitmap& target, int x, int y, const TRect& sourceRect, const TBitmap& source);

enum class AlphaSource
{
    Alpha,
    Gray
};
// Only between bitmaps of the same size.
void CopyAlphaChannel(TBitmap& target, const TBitmap& source, AlphaSource from);

void SetBitmapAlpha(TBitmap& bitmap, std::uint8_t alpha);
// Pixels with an alpha below the limit become the colour, opaque.
void FillLowAlpha32(TBitmap& bitmap, TColor color, int limit);
void ScaleLowAlpha32(TBitmap& bitmap, int limit, double factor);
void OpaqueNonBlack32(TBitmap& bitmap);
void ClearBitmap32(TBitmap& bitmap);
void PremultiplyAlpha32(TBitmap& bitmap);
// Spares the key colour.
void GrayBitmap32(TBitmap& bitmap);

// Pixels near one of the colours become transparent and all others opaque. Each colour carries its tolerance, see
// ColorWithAlpha.
void SetTransparentColors32(TBitmap& bitmap, const std::vector<TColor>& colors);
// The same for a bottom-up buffer, whose lowest 60 rows can be keyed by the first colour alone.
void MakeColorsTransparentRows(std::span<TPixel> pixels, int width, bool lowRowsFirstColourOnly,
                               const std::vector<TColor>& colors);

// A light blur of the colours.
void SmoothPixels32(std::span<TPixel> pixels, int width);
// Fades visible pixels by their number of transparent neighbours; with quarter, the faded ones to a quarter of that.
void SmoothAlphaEdges32(std::span<TPixel> pixels, int width, bool quarter);
