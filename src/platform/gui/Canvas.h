// Draws with a pen, a brush and a font on a bitmap, or through a QPainter on a widget or a printer.
// Coordinates are logical pixels. A shape stays inside its rectangle and a line leaves out its end point.
// The colour clNone means no line or no fill.
#pragma once

#include "platform/core/Flags.h"
#include "platform/core/ScopeExit.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Font.h"

#include <QRegion>

#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QPainterPath;

// How a colour is combined with what is already there.
enum class RasterOp
{
    Copy,
    Xor,
    NotXor,
    And,
    Or
};

enum class PenStyle
{
    Solid,
    Dash,
    Dot
};

struct TPen
{
    TColor Color = clBlack;
    // 0 is the thinnest line the device draws, whatever the scale: one pixel on a screen, a hairline on paper.
    // Shapes are placed as for a width of 1.
    int Width = 1;
    PenStyle Style = PenStyle::Solid;
    RasterOp Mode = RasterOp::Copy; // also for the inside of a shape
};

struct TBrush
{
    TColor Color = clWhite;
};

enum class TextFormat : unsigned
{
    Center = 0x1,
    Right = 0x2,
    VCenter = 0x4, // this and Bottom count for a single line only
    Bottom = 0x8,
    WordBreak = 0x10,
    SingleLine = 0x20,
    ExpandTabs = 0x40,
    NoClip = 0x100,
    Mnemonic = 0x800, // "&" underlines the next character
    EndEllipsis = 0x8000,
    RightToLeft = 0x20000
};
using TTextFormat = TFlags<TextFormat>;

struct TCanvasState
{
    TPen Pen;
    TBrush Brush;
    TFont Font;
    TPoint Origin;                      // where (0, 0) lies on the target
    TColor TextBackground = clNone;     // text does not use the brush
    RasterOp CopyMode = RasterOp::Copy; // for pictures
    bool Antialias = true;              // switch it off to draw a shape on a key colour

protected:
    std::optional<QRegion> clip_;
};

class TCanvas : public TCanvasState
{
public:
    // Draws nothing, but measures text.
    TCanvas() = default;
    // The target must outlive the canvas. A bitmap may be read, resized or assigned between two calls.
    explicit TCanvas(TBitmap& bitmap);
    // Draws in the painter's coordinates; for a printer, scale it to 96 dpi first.
    explicit TCanvas(QPainter& painter);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    bool IsPrinter() const;
    // The scale that a bitmap needs to look sharp here.
    int Scale() const;

    // `const auto saved = canvas.Save();` restores the whole state at the end of the scope.
    auto Save()
    {
        return TScopeExit([this, state = TCanvasState(*this)] { static_cast<TCanvasState&>(*this) = state; });
    }

    // A corner, here and below, is the diameter of its circle.
    void IntersectClip(const TRect& rect, int corner = 0);
    void ExcludeClip(const TRect& rect);
    void ClearClip() { clip_.reset(); }

    void FillRect(const TRect& rect) { FillRect(rect, Brush.Color); }
    void FillRect(const TRect& rect, TColor color, int alpha = 255);
    void FillRoundRect(const TRect& rect, int corner, TColor color, int alpha = 255);
    void FrameRect(const TRect& rect, TColor color);
    void GradientFill(const TRect& rect, TColor start, TColor end, Qt::Orientation direction = Qt::Vertical);
    void InvertRect(const TRect& rect);
    // Drawing it a second time removes it.
    void DrawFocusRect(const TRect& rect);

    // With the pen.
    void Line(TPoint from, TPoint to);
    void Polyline(const std::vector<TPoint>& points);

    // Outlined with the pen and filled with the brush.
    void Rectangle(const TRect& rect);
    void RoundRect(const TRect& rect, int corner) { RoundRect(rect, corner, corner); }
    void RoundRect(const TRect& rect, int cornerWidth, int cornerHeight);
    void Ellipse(const TRect& rect);
    void Polygon(const std::vector<TPoint>& points);
    void DrawPath(const QPainterPath& path);

    void SetPixel(int x, int y, TColor color) { FillRect(TRect::Bounds(x, y, 1, 1), color); }
    // Only a bitmap can be read back: elsewhere these give clNone and white.
    TColor Pixel(int x, int y) const;
    TBitmap Snapshot(const TRect& rect) const;

    // These honour the bitmap's transparent colour and its straight alpha.
    void Draw(int x, int y, const TBitmap& bitmap, int opacity = 255);
    void StretchDraw(const TRect& target, const TBitmap& bitmap);
    void CopyRect(const TRect& target, const TBitmap& bitmap, const TRect& source);
    // For a 32-bit bitmap whose colours have been multiplied by its alpha.
    void DrawPremultiplied(int x, int y, const TBitmap& bitmap);

    // For course text, use the Uni... forms of base/graphics/TextOutput.h, which choose fonts by its language.
    void TextOut(int x, int y, const QString& text);
    int TextWidth(const QString& text) const { return Font.TextWidth(text); }
    int TextHeight() const { return Font.LineHeight(); }
    TSize TextExtent(const QString& text) const { return {TextWidth(text), TextHeight()}; }
    // Returns the height of the text.
    int DrawText(const QString& text, const TRect& rect, TTextFormat format = {});
    // The room that DrawText needs, given that width to break lines in.
    TSize MeasureText(const QString& text, int width, TTextFormat format = {}) const;

    // For everything else. The painter comes with this canvas's origin and clip.
    void WithPainter(const std::function<void(QPainter&)>& draw);

    // Called after anything was drawn.
    std::function<void()> OnChange;

private:
    void WithShapeTools(const std::function<void(QPainter&)>& draw);
    void DrawImage(const TRect& target, const QImage& image, const QRect& source, int opacity = 255);
    QRegion ClipRegion() const;

    TBitmap* bitmap_ = nullptr;
    QPainter* painter_ = nullptr;
};
