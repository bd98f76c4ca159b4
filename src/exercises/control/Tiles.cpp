#include "exercises/control/Tiles.h"

#include "base/BFMisc.h"
#include "base/graphics/TextOutput.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"

void DrawTileFrame(TCanvas& canvas, const TRect& rect, ButtonState state)
{
    const TColor face = GetSchemeColor(state == ButtonState::Pressed ? SchemeColor::SlotFace : SchemeColor::TileFace);
    const TColor shade = state == ButtonState::Flat ? clNone : GetSchemeColor(SchemeColor::TileShade);
    DrawButtonFrame(canvas, rect, state, {GetSchemeColor(SchemeColor::TileFrame), face, shade});
}

void DrawTileText(TCanvas& canvas, const TRect& rect, const QString& text)
{
    const QString shown = RemoveSuperscripts(text);
    const TSize size = UniGetTextExtent(canvas.Font, shown);
    UniCanvasTextOut(canvas, rect.Left + (rect.Width() - size.Width) / 2, rect.Top + 1, shown);
}

TBitmap BlankTileBitmap(TSize size)
{
    // The classic raised frame casts its shade one pixel beyond the tile; the face-lift frame stays inside it.
    const int shade = Settings().FaceLiftStyle ? 0 : 1;
    TBitmap bitmap = TBitmap::ForScreen(size.Width + shade, size.Height + shade, pf32bit);
    bitmap.Fill(clWhite);
    return bitmap;
}

void DrawIcon(TCanvas& canvas, TPoint position, SharedImage image)
{
    if (IsPremultiplied(image))
        canvas.DrawPremultiplied(position.X, position.Y, SharedBitmap(image));
    else
        canvas.Draw(position.X, position.Y, SharedBitmap(image));
}

void DrawBullet(TCanvas& canvas, const TRect& line, TColor color)
{
    constexpr int Size = 6;
    canvas.FillRoundRect(TRect::Bounds(line.Left + 1, line.Center().Y - Size / 2, Size, Size), 2, color);
}

TColor BulletColor(int number)
{
    return number == 2 ? clMaroon : number == 3 ? clGreen : clBlack;
}

int MarkSpacing(const TFont& font)
{
    return font.PixelSize * 3 / 4;
}
