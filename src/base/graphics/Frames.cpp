#include "base/graphics/AlphaBitmap.h"
#include "base/graphics/Colors.h"
#include "base/graphics/VekGraphics.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "platform/core/Numbers.h"

namespace {

constexpr int BoxCorner = 10;
constexpr int Hairline = 0;
constexpr int PanelCorner = 6;

// Fractions by which white is darkened.
constexpr double Shading = 0.1;
constexpr double PictureOutline = 0.16;
constexpr double PanelOutline = 0.22;

void DrawOutlined(TCanvas& canvas, const TRect& rect, int corner, TColor outline, TColor fill, int penWidth = 1)
{
    const auto saved = canvas.Save();
    canvas.Pen = {outline, penWidth};
    canvas.Brush = {fill};
    canvas.RoundRect(rect, corner);
}

// A white panel with a gradient over a band of its rows.
void DrawShadedPanel(TCanvas& canvas, const TRect& rect, const TRect& band, TColor start, TColor end)
{
    DrawOutlined(canvas, rect, PanelCorner, DarkenColor(clWhite, PanelOutline), clWhite);
    canvas.GradientFill(band.Intersected(rect.Inflated(-1, -1)), start, end);
}

void DrawClassicShade(TCanvas& canvas, const TRect& rect, ButtonState state, TColor shade)
{
    const auto [left, top, right, bottom] = rect;
    if (state == ButtonState::Pressed) {
        canvas.FillRect({left + 2, top + 1, right - 2, top + 2}, shade);
        canvas.FillRect({left + 1, top + 2, left + 2, bottom - 2}, shade);
        canvas.SetPixel(left + 2, top + 2, shade);
    } else if (state == ButtonState::Raised) {
        canvas.FillRect({left + 3, bottom, right - 1, bottom + 1}, shade);
        canvas.FillRect({right, top + 3, right + 1, bottom - 1}, shade);
        canvas.SetPixel(right - 1, bottom - 2, shade);
        canvas.FillRect({right - 2, bottom - 1, right, bottom}, shade);
    }
}

} // namespace

void DrawButtonFrame(TCanvas& canvas, const TRect& rect, ButtonState state, const TButtonColors& colors)
{
    if (FrameState().PaintingForPrint) {
        const auto saved = canvas.Save();
        canvas.ClearClip();
        // On paper a line as wide as a pixel of the screen would eat the room that the screen leaves around a text.
        DrawOutlined(canvas, rect, BoxCorner, clBlack, clNone, Hairline);
    } else if (Settings().FaceLiftStyle)
        DrawFaceLiftButton(canvas, rect, state);
    else
        DrawClassicButtonFrame(canvas, rect, state, colors);
}

void DrawClassicButtonFrame(TCanvas& canvas, const TRect& rect, ButtonState state, const TButtonColors& colors)
{
    const auto [left, top, right, bottom] = rect;
    canvas.FillRect(rect.Inflated(-1, -1), colors.Face);
    for (const int y : {top, bottom - 1})
        canvas.FillRect({left + 2, y, right - 2, y + 1}, colors.Frame);
    for (const int x : {left, right - 1})
        canvas.FillRect({x, top + 2, x + 1, bottom - 2}, colors.Frame);
    for (const int x : {left + 1, right - 2})
        for (const int y : {top + 1, bottom - 2})
            canvas.SetPixel(x, y, colors.Frame);
    DrawClassicShade(canvas, rect, state, colors.Shade);
}

void DrawFaceLiftButton(TCanvas& canvas, const TRect& rect, ButtonState state)
{
    const TColor gray = DarkenColor(clWhite, Shading);
    const int depth = Round(rect.Height() * 0.7);
    if (state == ButtonState::Raised)
        DrawShadedPanel(canvas, rect, {rect.Left, rect.Bottom - depth, rect.Right, rect.Bottom - 2}, clWhite, gray);
    else if (state == ButtonState::Pressed)
        DrawShadedPanel(canvas, rect, {rect.Left, rect.Top + 2, rect.Right, rect.Top + depth}, gray, clWhite);
    else
        DrawShadedPanel(canvas, rect, {}, clWhite, clWhite);
}

void DrawRoundedBox(TCanvas& canvas, const TRect& rect, TColor penColor, TColor fillColor)
{
    DrawOutlined(canvas, rect, BoxCorner, penColor, fillColor);
}

void DrawShadowedBox(TCanvas& canvas, const TRect& rect, int shadow, TColor color)
{
    if (color == clNone || rect.IsEmpty())
        return;
    TAlphaBitmap box;
    box.TransparentColor = KeyColor;
    box.SetSize(rect.Width() + 1, rect.Height() + 1);
    box.GetCanvas().FillRect({0, 0, box.GetWidth(), box.GetHeight()}, KeyColor);
    box.GetCanvas().FillRect({0, 0, rect.Width(), rect.Height()}, color);
    box.SetShadowX(shadow);
    box.SetShadowY(shadow);
    box.SetSoftEdges(true);
    box.Draw(canvas, rect.Left, rect.Top);
}

void DrawSoftPanel(TCanvas& canvas, const TRect& rect, int size, int position, bool downward)
{
    const int half = size / 2;
    const int tip = std::max(std::min(position, (downward ? rect.Width() : rect.Height()) - half), half);
    const std::vector<TPoint> corners =
        downward ? std::vector<TPoint>{{tip - half, 0}, {tip, rect.Height()}, {tip + half, 0}}
                 : std::vector<TPoint>{{rect.Width(), tip - half}, {0, tip}, {rect.Width(), tip + half}};
    const auto saved = canvas.Save();
    canvas.IntersectClip(rect);
    canvas.Origin = canvas.Origin + rect.TopLeft();
    canvas.Pen = {clWhite};
    canvas.Brush = {clWhite};
    canvas.Polygon(corners);
    canvas.Pen = {DarkenColor(clWhite, Shading)};
    canvas.Polyline(corners);
}

void DrawRoundedPanel(TCanvas& canvas, const TRect& rect, int headerHeight)
{
    constexpr int HeaderTop = 3;
    DrawShadedPanel(canvas, rect.Inflated(-1, -1),
                    TRect::Bounds(rect.Left, rect.Top + HeaderTop, rect.Width(), headerHeight),
                    DarkenColor(clWhite, Shading), clWhite);
}

void DrawRoundedPicture(TCanvas& canvas, int x, int y, const TBitmap& picture)
{
    const TRect rect = picture.Bounds().Offset(x, y);
    canvas.FillRoundRect(rect, PanelCorner, clWhite);
    {
        // The outline covers the clip's hard edge.
        const auto saved = canvas.Save();
        canvas.IntersectClip(rect.Inflated(-1, -1), PanelCorner - 2);
        canvas.Draw(x, y, picture);
    }
    DrawOutlined(canvas, rect, PanelCorner, DarkenColor(clWhite, PictureOutline), clNone);
}

void DrawPill(TCanvas& canvas, const TRect& rect, TColor ringColor, TColor fillColor, TColor outlineColor)
{
    const int corner = std::min(rect.Width() / 2, rect.Height());
    DrawOutlined(canvas, rect, corner, outlineColor, ringColor);
    if (fillColor != clNone)
        DrawOutlined(canvas, rect.Inflated(-1, -1), corner - 1, ringColor, fillColor);
}
