// A picture in memory. It is a value: copies are cheap and independent. Draw on it with `TCanvas canvas(bitmap)`.
// Rows run from the top down. 24-bit and 32-bit pixels both take four bytes; only the latter's alpha counts.
#pragma once

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"

#include <QImage>

#include <cstdint>
#include <span>

enum TPixelFormat : std::uint8_t
{
    pf8bit,
    pf24bit,
    pf32bit
};

// Alpha is straight, so a colour survives under alpha 0.
struct TPixel
{
    std::uint8_t Blue = 0;
    std::uint8_t Green = 0;
    std::uint8_t Red = 0;
    std::uint8_t Alpha = 0;

    static constexpr TPixel Of(TColor color, std::uint8_t alpha = 255)
    {
        return {std::uint8_t(GetBValue(color)), std::uint8_t(GetGValue(color)), std::uint8_t(GetRValue(color)), alpha};
    }
    constexpr TColor Color() const { return RGB(Red, Green, Blue); }
    constexpr void SetColor(TColor color) { *this = Of(color, Alpha); }
    constexpr bool operator==(const TPixel&) const = default;
};

// How many pixels each way a bitmap needs for one logical pixel to look sharp on the screen.
int ScreenScale();

class TBitmap
{
public:
    TBitmap() = default;
    // Opaque white. Empty for a size below 1; throws ERangeError for one beyond MaxPixels.
    TBitmap(int width, int height, TPixelFormat format = pf24bit, int scale = 1);
    // The image's device pixel ratio becomes the scale.
    explicit TBitmap(const QImage& image);
    // For anything that is drawn and then shown, above all text: it has the screen's own resolution.
    static TBitmap ForScreen(int width, int height, TPixelFormat format = pf24bit);

    static constexpr std::int64_t MaxPixels = 64 << 20;

    // In logical pixels.
    int Width() const { return image_.width() / scale_; }
    int Height() const { return image_.height() / scale_; }
    TSize Size() const { return {Width(), Height()}; }
    TRect Bounds() const { return {0, 0, Width(), Height()}; }
    bool IsEmpty() const { return image_.isNull(); }
    // Keeps what still fits; the rest is white.
    void SetSize(int width, int height);
    [[nodiscard]] TBitmap Copy(const TRect& part) const;

    TPixelFormat PixelFormat() const { return format_; }
    // Colours stay as they are; alpha is dropped or starts opaque.
    void SetPixelFormat(TPixelFormat format);
    void Fill(TColor color, std::uint8_t alpha = 255);

    // clNone outside the picture, where setting does nothing. Setting keeps the alpha.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    // The stored pixels: Scale() of them each way for a logical one. Writable access makes an 8-bit bitmap 24-bit;
    // the read-only forms throw EInvalidOperation for one. A row outside the picture throws ERangeError.
    int Scale() const { return scale_; }
    int PixelWidth() const { return image_.width(); }
    int PixelHeight() const { return image_.height(); }
    std::span<TPixel> Pixels();
    std::span<const TPixel> Pixels() const;
    std::span<TPixel> ScanLine(int row);
    std::span<const TPixel> ScanLine(int row) const;

    const QImage& Image() const { return image_; }
    // As a canvas draws it, with the key colour transparent: for icons, cursors and Qt's own widgets.
    QImage ToImage() const;

    // Pixels of this colour are not drawn.
    TColor TransparentColor = clNone;

private:
    friend class TCanvas;

    QImage& PaintableImage();
    std::size_t RowStart(int row) const;

    QImage image_;
    TPixelFormat format_ = pf24bit;
    int scale_ = 1;
};
