// The frames, panels, bands and picture treatments that screens and controls share. clNone means no line or no fill.
// None of the drawing routines changes the canvas's pen, brush or clip.
#pragma once

#include "platform/gui/Canvas.h"

#include <vector>

enum class ButtonState
{
    Flat = 0,
    Pressed = 1,
    Raised = 2
};

struct TButtonColors
{
    TColor Frame = clBlack;
    TColor Face = clNone;
    TColor Shade = clNone;
};

// In the look of the current layout, or as a plain outline on paper.
void DrawButtonFrame(TCanvas& canvas, const TRect& rect, ButtonState state, const TButtonColors& colors);
// A raised one throws its shade one pixel beyond the rectangle.
void DrawClassicButtonFrame(TCanvas& canvas, const TRect& rect, ButtonState state, const TButtonColors& colors);
void DrawFaceLiftButton(TCanvas& canvas, const TRect& rect, ButtonState state);
void DrawRoundedBox(TCanvas& canvas, const TRect& rect, TColor penColor, TColor fillColor);

void DrawShadowedBox(TCanvas& canvas, const TRect& rect, int shadow, TColor color);
// The tail of a bubble, pointing down or else to the left: size is its base, position where its tip lies along it.
void DrawSoftPanel(TCanvas& canvas, const TRect& rect, int size, int position, bool downward);
void DrawRoundedPanel(TCanvas& canvas, const TRect& rect, int headerHeight);
void DrawRoundedPicture(TCanvas& canvas, int x, int y, const TBitmap& picture);

// A tile starts wherever a point plus the origin is a multiple of the tile's size.
void DrawTiled(const TBitmap& tile, TCanvas& canvas, TPoint origin, const TRect& rect);
void DrawPill(TCanvas& canvas, const TRect& rect, TColor ringColor, TColor fillColor, TColor outlineColor);
// Opaque on the left and transparent on the right.
void DrawFadingLine(TCanvas& canvas, int x, int y, int width, TColor color);
void DrawBarBox(TCanvas& canvas, const TRect& rect, int bandHeight, TColor frameColor, TColor fillColor,
                TColor bandColor, int bottomHeight = 0, TColor bottomColor = clNone);

enum class ArrowDirection
{
    Up,
    Right,
    Down,
    Left
};
// With the canvas's pen and brush.
void DrawTriangleArrow(TCanvas& canvas, const TRect& rect, ArrowDirection direction);

// A line along the top, a gradient from start to middle over that height, and one from middle to end below it.
void DrawHeaderBand(TCanvas& canvas, TColor line, TColor start, TColor middle, TColor end, const TRect& rect,
                    int height);
void DrawDefaultHeaderBand(TCanvas& canvas, const TRect& rect);
// The scheme's title gradient at that offset from the top, and white from there to the bottom.
void DrawTitleBand(TCanvas& canvas, const TRect& rect, int offset, int bottom);

enum class FadeEdge
{
    Top,
    Left
};
// The first count rows or columns fade from the colour into the picture.
void FadeBitmapToColor(TBitmap& bitmap, FadeEdge edge, int count, TColor color);

// These three spare the key colour.
void GrayBitmap24(TBitmap& bitmap);
// Makes the bitmap 32-bit.
void ReplaceBitmapColors(TBitmap& bitmap, const std::vector<TColor>& from, const std::vector<TColor>& to);
TBitmap CreateSchemeShadedBitmap(const TBitmap& source);
// The scheme's shade, from 5 to 9, that stands for the lightness of a colour.
TColor SchemeDarkShadeColor(TColor color);

// Lays the bitmap on the colour, which makes it 24-bit.
void FlattenBitmapOnColor(TBitmap& bitmap, TColor backColor, TColor whiteTo = clNone);
// These throw EInvalidGraphic unless the bitmap is 24-bit and 32-bit respectively.
void SoftenBitmap(TBitmap& bitmap);
void BlurCorner(TBitmap& bitmap, TColor color);

// The mark of the check box at that place.
TRect GetCheckMarkRect(int x, int y);
TRect CenterRectIn(const TRect& outer, const TRect& inner);
// A rectangle that is too large ends up at the right and bottom edges.
TRect KeepRectInside(const TRect& bounds, const TRect& rect);
// The largest rectangle of that shape that fits, placed at (0, 0); empty when either is.
TRect FitRectToAspect(const TRect& rect, int aspectWidth, int aspectHeight);
