#include "base/images/ImageList.h"

#include "platform/gui/Canvas.h"

#include <QIcon>
#include <QPixmapCache>

#include <algorithm>

void TImageList::AddMasked(const QImage& picture, TColor key)
{
    const int scale = std::max(1, int(picture.devicePixelRatio()));
    TBitmap bitmap(picture.convertToFormat(QImage::Format_ARGB32).copy(0, 0, Width() * scale, Height() * scale));
    for (TPixel& pixel : bitmap.Pixels())
        if (pixel.Color() == key)
            pixel = TPixel::Of(clWhite, 0);
    images_.push_back(bitmap.Image());
}

QImage TImageList::Image(int index, bool enabled) const
{
    if (index < 0 || index >= Count())
        return {};
    return enabled ? images_[index] : Disabled(images_[index]);
}

QIcon TImageList::Icon(int index) const
{
    // Qt's cache keeps what it has drawn of each icon, so a new one for every call would pile up there.
    const QString key = QString("TImageList %1").arg(Image(index).cacheKey());
    QPixmap normal;
    if (!QPixmapCache::find(key, &normal)) {
        normal = QPixmap::fromImage(Image(index));
        QPixmapCache::insert(key, normal);
    }
    QIcon icon(normal);
    icon.addPixmap(QPixmap::fromImage(Image(index, false)), QIcon::Disabled);
    return icon;
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const
{
    if (const QImage image = Image(index, enabled); !image.isNull())
        canvas.Draw(x, y, TBitmap(image));
}

QImage TImageList::Disabled(const QImage& image) const
{
    // Nearly white parts stay out of the silhouette, so that its inner drawing still shows.
    constexpr int lightestInk = 232;
    constexpr QRgb highlight = qRgb(255, 255, 255);
    constexpr QRgb face = qRgb(192, 192, 192);

    // The highlight lies one logical pixel down and to the right.
    const int shift = std::max(1, int(image.devicePixelRatio()));
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage result(image.size(), QImage::Format_ARGB32);
    result.setDevicePixelRatio(image.devicePixelRatio());
    result.fill(highlight & RGB_MASK);
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        auto* shifted = y + shift < height ? reinterpret_cast<QRgb*>(result.scanLine(y + shift)) : nullptr;
        for (int x = 0; x < width; ++x) {
            if (qAlpha(pixels[x]) < 128 || qGray(pixels[x]) > lightestInk)
                continue;
            row[x] = face;
            if (shifted && x + shift < width)
                shifted[x + shift] = highlight;
        }
    }
    return result;
}

QImage TMenuBlendImageList::Disabled(const QImage& image) const
{
    TBitmap bitmap(image);
    for (TPixel& pixel : bitmap.Pixels())
        for (std::uint8_t* channel : {&pixel.Red, &pixel.Green, &pixel.Blue})
            *channel += (255 - *channel) / 4;
    return bitmap.Image();
}
