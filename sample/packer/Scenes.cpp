#include "Scenes.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "support/common/Folders.h"
#include "support/common/Process.h"

#include <QBuffer>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <array>

namespace {

constexpr int JpegQuality = 92;

// The centre in fractions of the picture, and the side in fractions of its shorter side.
struct TPlace
{
    double X, Y, Side;
};
using TPlaces = std::array<TPlace, 3>;
constexpr TPlaces Alone = {{{0.5, 0.5, 0.72}}};
constexpr TPlaces Landscape = {{{0.5, 0.48, 0.62}, {0.16, 0.72, 0.32}, {0.84, 0.72, 0.32}}};
constexpr TPlaces Portrait = {{{0.52, 0.5, 0.7}, {0.42, 0.2, 0.42}, {0.62, 0.8, 0.42}}};
constexpr TPlaces TwoSpeakers = {{{0.22, 0.76, 0.52}, {0.78, 0.76, 0.52}, {0.5, 0.8, 0.26}}};
// The answer choices of an interactive dialogue stack up from the picture's bottom right corner: the speakers stand
// left of them, and the prop above them.
constexpr TPlaces SpeakersBesideChoices = {{{0.16, 0.78, 0.44}, {0.47, 0.78, 0.44}, {0.84, 0.3, 0.2}}};
// A partner who faces the learner, with the props at his sides.
constexpr TPlaces Partner = {{{0.5, 0.6, 0.78}, {0.13, 0.83, 0.24}, {0.87, 0.83, 0.24}}};

QColor BackdropColor(const QString& name)
{
    static const QMap<QString, QColor> colors = {
        {"sky", 0xA9D6F5}, {"mint", 0xA8E2CB}, {"sand", 0xF9DCA4}, {"rose", 0xF8C3C0}, {"lilac", 0xCFC5F2}};
    if (!colors.contains(name))
        throw Exception(Format("There is no backdrop \"%s\"", name));
    return colors[name];
}

void PaintBackdrop(QPainter& painter, const QRectF& area, const QColor& color)
{
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, color.lighter(112));
    gradient.setColorAt(1, color);
    painter.fillRect(area, gradient);

    painter.setPen(Qt::NoPen);
    painter.setBrush(color.darker(108));
    painter.drawEllipse(QPointF(area.center().x(), area.height() * 1.12), area.width() * 0.9, area.height() * 0.32);
    const double halo = std::min(area.width(), area.height()) * 0.43;
    painter.setBrush(QColor(255, 255, 255, 110));
    painter.drawEllipse(area.center(), halo, halo);
}

void PaintSprite(QPainter& painter, const QRectF& area, const QString& path, const TPlace& place)
{
    QSvgRenderer sprite(path);
    if (!sprite.isValid())
        throw Exception(Format("Cannot read %s", path));
    const double side = std::min(area.width(), area.height()) * place.Side;
    sprite.render(&painter, {area.width() * place.X - side / 2, area.height() * place.Y - side / 2, side, side});
}

std::string Encode(const QImage& image, const QString& extension)
{
    QBuffer file;
    image.save(&file, qPrintable(extension), extension == "JPG" ? JpegQuality : -1);
    return file.data().toStdString();
}

QImage Rasterize(const QString& path)
{
    const QImage image = QImage::fromData(QByteArray::fromStdString(RunTool({"rsvg-convert", path})));
    if (image.isNull())
        throw Exception(Format("Cannot render %s", path));
    return image;
}

} // namespace

std::string RenderScene(const QString& scene, QSize size, const QString& spriteFolder)
{
    QStringList sprites = scene.split(u' ');
    const QColor backdrop = BackdropColor(sprites.takeFirst());
    const bool besideChoices = sprites.removeOne("+>");
    const bool isDialogue = sprites.removeOne("+");
    const TPlaces& places = besideChoices                  ? SpeakersBesideChoices
                            : isDialogue                   ? TwoSpeakers
                            : sprites.size() == 1          ? Alone
                            : size.width() > size.height() ? Landscape
                                                           : Portrait;

    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintBackdrop(painter, image.rect(), backdrop);
    for (int i = 0; i < sprites.size(); ++i)
        PaintSprite(painter, image.rect(), spriteFolder + u'/' + sprites[i] + ".svg", places.at(i));
    painter.end();

    return Encode(image, "JPG");
}

TStage RenderStage(const QString& scene, QSize size, const QString& spriteFolder)
{
    QStringList sprites = scene.split(u' ');
    const QColor backdrop = BackdropColor(sprites.takeFirst());
    QImage ground(size, QImage::Format_RGB32);
    QImage speaker(size, QImage::Format_ARGB32_Premultiplied);
    speaker.fill(Qt::transparent);
    for (QImage* image : {&ground, &speaker}) {
        QPainter painter(image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (image == &ground)
            PaintBackdrop(painter, image->rect(), backdrop);
        for (int i = image == &ground ? 1 : 0; i < (image == &ground ? sprites.size() : 1); ++i)
            PaintSprite(painter, image->rect(), spriteFolder + u'/' + sprites[i] + ".svg", Partner.at(i));
    }
    return {Encode(ground, "JPG"), Encode(speaker, "PNG")};
}

std::string RenderDrawing(const QString& path)
{
    const QImage image = Rasterize(path);
    // Without its loader for drawings, rsvg-convert leaves out the sprites that a drawing shows, and says nothing.
    static const QRegularExpression sprites(R"(<image\b[^>]*>)");
    const QString drawing = QString::fromStdString(ReadFileBytes(path));
    if (drawing.contains(sprites)) {
        const TTempFolder folder;
        if (Rasterize(folder.Write("bare.svg", QString(drawing).remove(sprites).toStdString())) == image)
            throw Exception(Format("rsvg-convert leaves out the pictures in %s", path));
    }
    return Encode(image, path.section(u'.', -2, -2));
}
