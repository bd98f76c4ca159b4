// The shapes that all exercise controls draw alike: tiles, icons and bullets.
#pragma once

#include "base/graphics/VekGraphics.h"
#include "base/images/SharedImage.h"

// Raised for a tile that can be moved, flat for one in its place, pressed for an empty slot.
void DrawTileFrame(TCanvas& canvas, const TRect& rect, ButtonState state);
// In the canvas's font, centred across and one pixel below the top, where a slot's tile stands on the line of the
// words beside it.
void DrawTileText(TCanvas& canvas, const TRect& rect, const QString& text);
// An opaque white bitmap for a tile of that size and, in the classic layout, its shade.
TBitmap BlankTileBitmap(TSize size);

void DrawIcon(TCanvas& canvas, TPoint position, SharedImage image);
// At the left of a line of text.
void DrawBullet(TCanvas& canvas, const TRect& line, TColor color);
TColor BulletColor(int number);
// The room behind a check box or a bullet.
int MarkSpacing(const TFont& font);
inline constexpr int BulletWidth = 4;
