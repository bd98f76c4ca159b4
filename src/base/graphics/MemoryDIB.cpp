#include "base/graphics/MemoryDIB.h"

#include "base/graphics/PictureFiles.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Streams.h"
#include "platform/gui/Canvas.h"

#include <cstring>

void TMemoryDIB::SetSize(int width, int height)
{
    if (std::int64_t(width) * height > TBitmap::MaxPixels)
        throw ERangeError(Format("A frame of %d x %d pixels is too large", width, height));
    const TSize size{std::max(width, 0), std::max(height, 0)};
    if (std::exchange(size_, size) != size)
        bits_.clear();
}

void TMemoryDIB::SetPixelFormat(TPixelFormat format)
{
    if (std::exchange(format_, format) != format)
        bits_.clear();
}

void TMemoryDIB::SetPalette(const TPalette& palette)
{
    if (std::exchange(palette_, palette) != palette)
        bits_.clear();
}

int TMemoryDIB::BytesPerPixel() const
{
    return format_ == pf8bit ? 1 : format_ == pf24bit ? 3 : 4;
}

int TMemoryDIB::GetStride() const
{
    return (size_.Width * BytesPerPixel() + 3) / 4 * 4;
}

std::span<std::uint8_t> TMemoryDIB::GetBits()
{
    bits_.resize(std::size_t(GetStride()) * size_.Height);
    return bits_;
}

std::span<std::uint8_t> TMemoryDIB::GetScanLine(int row)
{
    if (row < 0 || row >= size_.Height)
        return {};
    return GetBits().subspan(RowStart(row), GetStride());
}

void TMemoryDIB::FlipVertical()
{
    for (int row = 0; row < size_.Height / 2; ++row)
        std::ranges::swap_ranges(GetScanLine(row), GetScanLine(size_.Height - 1 - row));
}

void TMemoryDIB::Assign(const TBitmap& source)
{
    TBitmap colors = source;
    colors.SetPixelFormat(pf32bit);
    SetSize(colors.PixelWidth(), colors.PixelHeight());
    std::optional<TInverseColorMap> map;
    if (format_ == pf8bit)
        map.emplace(palette_);
    for (int row = 0; row < size_.Height; ++row) {
        std::uint8_t* target = GetScanLine(row).data();
        for (const TPixel& pixel : std::as_const(colors).ScanLine(row)) {
            if (map)
                *target = map->InverseColorLookup(pixel.Color());
            else
                std::memcpy(target, &pixel, BytesPerPixel());
            target += BytesPerPixel();
        }
    }
}

void TMemoryDIB::AssignFrom(const TMemoryDIB& source)
{
    if (source.format_ == format_) {
        *this = source;
        return;
    }
    SetPalette(source.palette_);
    Assign(source.ToBitmap());
}

TBitmap TMemoryDIB::ToBitmap() const
{
    TBitmap bitmap(size_.Width, size_.Height, format_ == pf32bit ? pf32bit : pf24bit);
    if (bits_.empty()) {
        bitmap.Fill(format_ == pf8bit ? palette_[0] : clBlack, 0);
        return bitmap;
    }
    for (int row = 0; row < size_.Height; ++row) {
        const std::uint8_t* source = &bits_[RowStart(row)];
        for (TPixel& pixel : bitmap.ScanLine(row)) {
            pixel = format_ == pf8bit
                        ? TPixel::Of(palette_[*source])
                        : TPixel{source[0], source[1], source[2], format_ == pf32bit ? source[3] : std::uint8_t(255)};
            source += BytesPerPixel();
        }
    }
    return bitmap;
}

void TMemoryDIB::Draw(TCanvas& canvas, const TRect& rect) const
{
    TBitmap bitmap = ToBitmap();
    bitmap.SetPixelFormat(pf24bit);
    canvas.StretchDraw(rect, bitmap);
}

void TMemoryDIB::WithCanvas(const std::function<void(TCanvas&)>& draw)
{
    TBitmap bitmap = ToBitmap();
    TCanvas canvas(bitmap);
    draw(canvas);
    if (!GetEmpty())
        Assign(bitmap);
}

void TMemoryDIB::LoadFromStream(TStream& stream)
{
    Assign(DecodeGraphic(stream.ReadToEnd()));
}

void TMemoryDIB::SaveToStream(TStream& stream) const
{
    stream.WriteBytes(BitmapToBmp(ToBitmap()));
}
