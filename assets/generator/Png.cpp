#include "Png.h"

#include <QColorSpace>

#include <zlib.h>

#include <cstdint>
#include <optional>

namespace {

constexpr char Signature[] = "\x89PNG\r\n\x1a\n";
constexpr std::uint8_t BitDepth = 8;
constexpr std::uint8_t Rgb = 2, RgbAlpha = 6;
constexpr std::uint8_t NoFilter = 0;
constexpr std::uint8_t PerMetre = 1;

void AppendU32(QByteArray& bytes, std::uint32_t value)
{
    for (const int shift : {24, 16, 8, 0})
        bytes.append(char(value >> shift));
}

void AppendChunk(QByteArray& file, const char (&type)[5], const QByteArray& data)
{
    QByteArray chunk(type, 4);
    chunk += data;
    AppendU32(file, std::uint32_t(data.size()));
    file += chunk;
    AppendU32(file, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()))));
}

QByteArray Header(const QImage& image, bool alpha)
{
    QByteArray header;
    AppendU32(header, std::uint32_t(image.width()));
    AppendU32(header, std::uint32_t(image.height()));
    // Deflate compression, adaptive filtering by row (here always none), no interlace.
    for (const std::uint8_t byte :
         {BitDepth, alpha ? RgbAlpha : Rgb, std::uint8_t(0), std::uint8_t(0), std::uint8_t(0)})
        header.append(char(byte));
    return header;
}

QByteArray Rows(const QImage& image, bool alpha)
{
    QByteArray rows;
    rows.reserve(image.height() * (1 + image.width() * (alpha ? 4 : 3)));
    for (int y = 0; y < image.height(); ++y) {
        rows.append(char(NoFilter));
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            for (const int channel : {qRed(pixels[x]), qGreen(pixels[x]), qBlue(pixels[x])})
                rows.append(char(channel));
            if (alpha)
                rows.append(char(qAlpha(pixels[x])));
        }
    }
    return rows;
}

QByteArray Deflated(const QByteArray& bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray deflated(qsizetype(size), Qt::Uninitialized);
    // The fastest level: on these pictures it also gives the files that read fastest.
    if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
                  uLong(bytes.size()), Z_BEST_SPEED) != Z_OK)
        return {};
    deflated.truncate(qsizetype(size));
    return deflated;
}

} // namespace

std::optional<QByteArray> UnfilteredPng(const QImage& image)
{
    const QImage::Format format = image.format();
    const bool straightColour = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                                format == QImage::Format_ARGB32_Premultiplied;
    if (image.isNull() || !straightColour || image.colorSpace().isValid() || !image.textKeys().isEmpty())
        return std::nullopt;
    const bool alpha = image.hasAlphaChannel();
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const QByteArray deflated = Deflated(Rows(pixels, alpha));
    if (deflated.isEmpty())
        return std::nullopt;

    QByteArray file(Signature, sizeof Signature - 1);
    AppendChunk(file, "IHDR", Header(pixels, alpha));
    if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0) {
        QByteArray density;
        AppendU32(density, std::uint32_t(image.dotsPerMeterX()));
        AppendU32(density, std::uint32_t(image.dotsPerMeterY()));
        density.append(char(PerMetre));
        AppendChunk(file, "pHYs", density);
    }
    AppendChunk(file, "IDAT", deflated);
    AppendChunk(file, "IEND", {});
    return file;
}
