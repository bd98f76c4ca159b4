// A picture in the layout that video codecs fill: packed pixels, rows padded to four bytes and the lowest row first.
// The memory is made on first use, black, and made anew after a change of size, pixel format or palette.
#pragma once

#include "base/graphics/Palette.h"
#include "platform/gui/Bitmap.h"

#include <functional>

class TCanvas;
class TStream;

class TMemoryDIB
{
public:
    int GetWidth() const { return size_.Width; }
    int GetHeight() const { return size_.Height; }
    bool GetEmpty() const { return size_.IsEmpty(); }
    // Throws ERangeError beyond TBitmap::MaxPixels.
    void SetSize(int width, int height);
    TPixelFormat GetPixelFormat() const { return format_; }
    void SetPixelFormat(TPixelFormat format);
    const TPalette& GetPalette() const { return palette_; }
    void SetPalette(const TPalette& palette);

    int GetStride() const;
    std::span<std::uint8_t> GetBits();
    // Rows are counted from the top of the picture. Empty for one outside it.
    std::span<std::uint8_t> GetScanLine(int row);
    void FlipVertical();

    // These take the source's size and picture, and keep the pixel format.
    void Assign(const TBitmap& source);
    void AssignFrom(const TMemoryDIB& source);
    // 32-bit with its alpha for a 32-bit picture, else 24-bit.
    TBitmap ToBitmap() const;

    // Stretches the picture into the rectangle, whatever its alpha.
    void Draw(TCanvas& canvas, const TRect& rect) const;
    // Lends a canvas on the picture.
    void WithCanvas(const std::function<void(TCanvas&)>& draw);

    // As a BMP file. Loading takes any picture format.
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;

private:
    int BytesPerPixel() const;
    std::size_t RowStart(int row) const { return std::size_t(size_.Height - 1 - row) * GetStride(); }

    TSize size_;
    TPixelFormat format_ = pf24bit;
    TPalette palette_{};
    std::vector<std::uint8_t> bits_;
};
