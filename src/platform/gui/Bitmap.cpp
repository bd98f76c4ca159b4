#include "platform/gui/Bitmap.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/gui/QtConvert.h"

#include <QGuiApplication>

#include <cmath>

namespace {

QImage::Format ToQtFormat(TPixelFormat format)
{
    return format == pf8bit    ? QImage::Format_Indexed8
           : format == pf24bit ? QImage::Format_RGB32
                               : QImage::Format_ARGB32;
}

TPixelFormat FormatOf(const QImage& image)
{
    if (image.hasAlphaChannel())
        return pf32bit;
    return image.format() == QImage::Format_Indexed8 ? pf8bit : pf24bit;
}

void CopyPixels(const TBitmap& source, TPoint from, TBitmap& target)
{
    const TPoint offset{from.X * source.Scale(), from.Y * source.Scale()};
    const TRect common = TRect::Bounds(offset, {target.PixelWidth(), target.PixelHeight()})
                             .Intersected({0, 0, source.PixelWidth(), source.PixelHeight()});
    for (int y = common.Top; y < common.Bottom; ++y)
        std::ranges::copy(source.ScanLine(y).subspan(common.Left, common.Width()),
                          target.ScanLine(y - offset.Y).begin() + (common.Left - offset.X));
}

} // namespace

int ScreenScale()
{
    const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return application ? int(std::ceil(application->devicePixelRatio())) : 1;
}

TBitmap::TBitmap(int width, int height, TPixelFormat format, int scale) : format_(format), scale_(std::max(scale, 1))
{
    if (width < 1 || height < 1)
        return;
    if (std::int64_t(width) * height <= MaxPixels / scale_ / scale_)
        image_ = QImage(width * scale_, height * scale_, ToQtFormat(format));
    if (image_.isNull())
        throw ERangeError(Format("A picture of %d x %d pixels is too large", width, height));
    image_.setDevicePixelRatio(scale_);
    Fill(clWhite);
}

TBitmap::TBitmap(const QImage& image) : format_(FormatOf(image)), scale_(std::max(1, int(image.devicePixelRatio())))
{
    image_ = image.convertToFormat(ToQtFormat(format_));
    if (image.devicePixelRatio() != scale_ && !image_.isNull()) {
        scale_ = int(std::ceil(image.devicePixelRatio()));
        const QSize size = image.deviceIndependentSize().toSize() * scale_;
        image_ =
            image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(ToQtFormat(format_));
        image_.setDevicePixelRatio(scale_);
    }
}

TBitmap TBitmap::ForScreen(int width, int height, TPixelFormat format)
{
    return {width, height, format, ScreenScale()};
}

void TBitmap::SetSize(int width, int height)
{
    if (Size() != TSize{width, height})
        *this = Copy({0, 0, width, height});
}

TBitmap TBitmap::Copy(const TRect& part) const
{
    TBitmap source = *this;
    if (format_ == pf8bit)
        source.SetPixelFormat(pf24bit);
    TBitmap result(part.Width(), part.Height(), source.format_, scale_);
    CopyPixels(source, part.TopLeft(), result);
    result.SetPixelFormat(format_);
    result.TransparentColor = TransparentColor;
    return result;
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == format_)
        return;
    if (format_ == pf32bit) {
        for (TPixel& pixel : Pixels())
            pixel.Alpha = 255;
        image_.reinterpretAsFormat(QImage::Format_RGB32);
    }
    image_.convertTo(ToQtFormat(format), Qt::ThresholdDither);
    format_ = format;
}

void TBitmap::Fill(TColor color, std::uint8_t alpha)
{
    if (format_ == pf8bit) {
        image_.setColorTable({ToQColor(color).rgb()});
        image_.fill(0);
    } else
        image_.fill(std::bit_cast<uint>(TPixel::Of(color, format_ == pf32bit ? alpha : 255)));
}

TColor TBitmap::Pixel(int x, int y) const
{
    if (!Bounds().Contains({x, y}))
        return clNone;
    return std::bit_cast<TPixel>(image_.pixel(x * scale_, y * scale_)).Color();
}

void TBitmap::SetPixel(int x, int y, TColor color)
{
    if (!Bounds().Contains({x, y}))
        return;
    for (int row = y * scale_; row < (y + 1) * scale_; ++row)
        for (TPixel& pixel : ScanLine(row).subspan(x * scale_, scale_))
            pixel.SetColor(color);
}

std::span<TPixel> TBitmap::Pixels()
{
    return {reinterpret_cast<TPixel*>(PaintableImage().bits()), std::size_t(PixelWidth()) * PixelHeight()};
}

std::span<const TPixel> TBitmap::Pixels() const
{
    if (format_ == pf8bit)
        throw EInvalidOperation("An 8-bit picture has no colour pixels");
    return {reinterpret_cast<const TPixel*>(image_.constBits()), std::size_t(PixelWidth()) * PixelHeight()};
}

std::span<TPixel> TBitmap::ScanLine(int row)
{
    return Pixels().subspan(RowStart(row), PixelWidth());
}

std::span<const TPixel> TBitmap::ScanLine(int row) const
{
    return Pixels().subspan(RowStart(row), PixelWidth());
}

QImage TBitmap::ToImage() const
{
    if (TransparentColor == clNone)
        return image_;
    TBitmap keyed = *this;
    keyed.SetPixelFormat(pf32bit);
    const TColor key = TransparentColor & clWhite;
    for (TPixel& pixel : keyed.Pixels())
        if (pixel.Color() == key)
            pixel = {};
    return keyed.image_;
}

QImage& TBitmap::PaintableImage()
{
    if (format_ == pf8bit)
        SetPixelFormat(pf24bit);
    return image_;
}

std::size_t TBitmap::RowStart(int row) const
{
    if (row < 0 || row >= PixelHeight())
        throw ERangeError("Scan line index out of range");
    return std::size_t(row) * PixelWidth();
}
