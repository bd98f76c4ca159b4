#include "Pictures.h"

#include "Png.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"

#include <QBuffer>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <functional>

namespace {

constexpr QRgb KeyColor = qRgb(255, 0, 255);
constexpr int JpegQuality = 95;

struct TLayer
{
    QString Source;
    QColor Color;
    QRectF Place;
};

using TLayers = std::vector<TLayer>;

// source[=colour][@left,top,width,height]
TLayer ParseLayer(const TManifest& manifest, const QString& text, QSize size)
{
    static const QRegularExpression form(R"(^([^=@]+)(?:=(\w+))?(?:@([^,]+),([^,]+),([^,]+),([^,]+))?$)");
    const auto match = form.match(text);
    if (!match.hasMatch())
        throw Exception("Malformed layer " + text);

    TLayer layer{match.captured(1), Qt::black, QRectF(QPointF(), size)};
    if (layer.Source.contains('/'))
        layer.Source = manifest.Folder.filePath(layer.Source + ".svg");
    if (match.hasCaptured(2))
        layer.Color = manifest.Color(match.captured(2));
    const auto number = [&](int group) { return match.captured(group).toDouble(); };
    if (match.hasCaptured(3))
        layer.Place = {number(3), number(4), number(5), number(6)};
    return layer;
}

void PaintDrawing(QPainter& painter, const TLayer& layer)
{
    QByteArray svg = QByteArray::fromStdString(ReadFileBytes(layer.Source));
    const QByteArray color = layer.Color.name().toLatin1();
    svg.replace("<svg ", "<svg fill=\"" + color + "\" ").replace("currentColor", color);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        throw Exception("Unreadable drawing " + layer.Source);
    renderer.render(&painter, layer.Place);
}

void PaintLayer(QPainter& painter, const TLayer& layer)
{
    const double radius = layer.Source.section(':', -1).toDouble();
    if (layer.Source.startsWith("box:")) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(layer.Color);
        painter.drawRoundedRect(layer.Place, radius, radius);
    } else if (layer.Source.startsWith("frame:")) {
        painter.setPen(QPen(layer.Color, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(layer.Place.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    } else
        PaintDrawing(painter, layer);
}

QImage EmptyImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The size is in logical pixels, of which the picture has `scale` each way.
QImage Paint(const TLayers& layers, QSize size, int scale, const QTransform& transform = {})
{
    QImage image = EmptyImage(size * scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.setTransform(transform, true);
    for (const TLayer& layer : layers)
        PaintLayer(painter, layer);
    return image;
}

QImage MapPixels(const QImage& source, const std::function<QRgb(QRgb)>& map)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, map(image.pixel(x, y)));
    return image;
}

QRgb OnWhite(QRgb pixel)
{
    const auto blend = [&](int channel) { return 255 - (255 - channel) * qAlpha(pixel) / 255; };
    return qRgb(blend(qRed(pixel)), blend(qGreen(pixel)), blend(qBlue(pixel)));
}

// Clear pixels take the bottom layer's colour, or resampling the picture would give it a dark fringe.
QImage WithAlpha(const TLayers& layers, QSize size, int scale)
{
    const QRgb clear = layers.at(0).Color.rgb() & RGB_MASK;
    return MapPixels(Paint(layers, size, scale), [&](QRgb pixel) { return qAlpha(pixel) == 0 ? clear : pixel; });
}

QImage Opaque(const TLayers& layers, QSize size, int scale)
{
    return MapPixels(Paint(layers, size, scale), OnWhite);
}

QImage Keyed(const TLayers& layers, QSize size, int scale)
{
    constexpr int faintest = 70;
    return MapPixels(Paint(layers, size, scale),
                     [](QRgb pixel) { return qAlpha(pixel) < faintest ? KeyColor : OnWhite(pixel); });
}

// Three inks whose lightness the Player turns into the scheme's shades 8, 7 and 6.
QImage Shaded(const TLayers& layers, QSize size, int scale)
{
    return MapPixels(Paint(layers, size, scale), [](QRgb pixel) {
        if (qAlpha(pixel) >= 165)
            return qRgb(10, 34, 60);
        if (qAlpha(pixel) >= 115)
            return qRgb(36, 60, 84);
        return qAlpha(pixel) >= 50 ? qRgb(84, 104, 124) : KeyColor;
    });
}

// No mixed colours, for pictures whose colours the Player replaces by exact match.
QImage Crisp(const TLayers& layers, QSize size, int scale)
{
    QImage image(size * scale, QImage::Format_RGB32);
    image.fill(KeyColor);
    QPainter painter(&image);
    for (const TLayer& layer : layers) {
        const auto solid = [&](QRgb pixel) { return qAlpha(pixel) >= 128 ? layer.Color.rgb() : 0; };
        painter.drawImage(0, 0, MapPixels(Paint({layer}, size, scale), solid));
    }
    return image;
}

// A white outline, so that a cursor shows on any background.
QImage Haloed(const TLayers& layers, QSize size, int scale)
{
    const QImage figure = Paint(layers, size, scale);
    const QImage outline = MapPixels(figure, [](QRgb pixel) { return pixel | RGB_MASK; });
    QImage image = EmptyImage(size * scale);
    QPainter painter(&image);
    for (int dy = -scale; dy <= scale; ++dy)
        for (int dx = -scale; dx <= scale; ++dx)
            painter.drawImage(dx, dy, outline);
    painter.drawImage(0, 0, figure);
    return image;
}

// A strip of square frames that show one full turn.
QImage Spinning(const TLayers& layers, QSize size, int scale)
{
    const int side = size.height();
    const int frames = size.width() / side;
    TLayers square = layers;
    for (TLayer& layer : square)
        layer.Place.setWidth(layer.Place.height());

    QImage strip = EmptyImage(size * scale);
    QPainter painter(&strip);
    for (int frame = 0; frame < frames; ++frame) {
        const double middle = side / 2.0;
        const auto turn =
            QTransform().translate(middle, middle).rotate(360.0 * frame / frames).translate(-middle, -middle);
        painter.drawImage(frame * side * scale, 0, Paint(square, {side, side}, scale, turn));
    }
    return strip;
}

} // namespace

QByteArray MakePicture(const TManifest& manifest, const TAsset& asset, int scale)
{
    static const QMap<QString, QImage (*)(const TLayers&, QSize, int)> treatments = {
        {"alpha", WithAlpha}, {"opaque", Opaque}, {"keyed", Keyed},   {"shaded", Shaded},
        {"crisp", Crisp},     {"haloed", Haloed}, {"spin", Spinning},
    };
    if (!treatments.contains(asset.Treatment))
        throw Exception("Unknown treatment " + asset.Treatment);

    TLayers layers;
    for (const QString& source : asset.Sources)
        layers.push_back(ParseLayer(manifest, source, asset.Size));

    const QImage picture = treatments[asset.Treatment](layers, asset.Size, scale);
    if (asset.Format() == "PNG")
        if (const std::optional<QByteArray> png = UnfilteredPng(picture))
            return *png;
    QBuffer file;
    const int quality = asset.Format() == "JPG" ? JpegQuality : -1;
    if (!picture.save(&file, asset.Format().constData(), quality))
        throw Exception("The picture cannot be written in this format");
    return file.data();
}
