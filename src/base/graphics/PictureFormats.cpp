#include "base/graphics/Jpeg.h"
#include "base/graphics/PictureFiles.h"
#include "platform/codecs/PictureDecoder.h"
#include "platform/core/Streams.h"

#include <QBuffer>
#include <QImageReader>

using namespace std::string_view_literals;

namespace {

constexpr struct
{
    std::string_view Signature;
    const char* Name;
} QtFormats[] = {
    {"\x89PNG", "png"}, {"GIF8", "gif"}, {"BM", "bmp"}, {"II*\0"sv, "tiff"}, {"MM\0*"sv, "tiff"}, {"\0\0\1\0"sv, "ico"},
    {"P1", "pbm"},      {"P4", "pbm"},   {"P2", "pgm"}, {"P5", "pgm"},       {"P3", "ppm"},       {"P6", "ppm"},
};

// Targa files have no signature, only a header whose fields have few possible values.
bool LooksLikeTarga(std::string_view bytes)
{
    constexpr std::size_t HeaderSize = 18;
    const auto isOneOf = [&](std::size_t at, std::string_view values) { return values.find(bytes[at]) != values.npos; };
    return bytes.size() > HeaderSize && isOneOf(1, "\0\1"sv) && isOneOf(2, "\1\2\3\x09\x0A\x0B") &&
           isOneOf(16, "\x08\x0F\x10\x18\x20");
}

std::optional<PictureCodec> FindCodec(std::string_view bytes)
{
    if (bytes.starts_with("8BPS"))
        return PictureCodec::Photoshop;
    if (bytes.starts_with("\x01\xDA"))
        return PictureCodec::Sgi;
    if (LooksLikeTarga(bytes))
        return PictureCodec::Targa;
    if (bytes.size() > 2 && bytes[0] == '\x0A' && std::uint8_t(bytes[1]) <= 5 && std::uint8_t(bytes[2]) <= 1)
        return PictureCodec::Pcx;
    return std::nullopt;
}

// Walks to the end of the first picture, and throws if the data ends before.
void CheckGifIsWhole(std::string_view bytes)
{
    TMemoryStream stream{std::string(bytes)};
    const auto skipColorTable = [&](std::uint8_t flags) { stream.ReadBytes(flags & 0x80 ? 6 << (flags & 7) : 0); };
    skipColorTable(stream.ReadBytes(13)[10]);
    for (bool isPicture = false; !isPicture;) {
        isPicture = stream.ReadValue<char>() == ',';
        if (isPicture)
            skipColorTable(stream.ReadBytes(9).back());
        stream.ReadBytes(1); // the code size, or the kind of extension
        while (const auto length = stream.ReadValue<std::uint8_t>())
            stream.ReadBytes(length);
    }
}

// Notes whether its reader wanted more than there is.
class TWatchedBuffer : public QBuffer
{
public:
    bool Exhausted = false;

protected:
    qint64 readData(char* data, qint64 count) override
    {
        const qint64 done = QBuffer::readData(data, count);
        Exhausted = Exhausted || done < count;
        return done;
    }
};

// Qt takes a GIF or BMP file that is cut short for a good one.
QImage DecodeWithQt(std::string_view bytes, std::string_view format)
{
    constexpr int MaxMegabytes = TBitmap::MaxPixels * sizeof(TPixel) >> 20;
    if (format == "gif")
        CheckGifIsWhole(bytes);
    TWatchedBuffer buffer;
    buffer.setData(bytes.data(), int(bytes.size()));
    buffer.open(QIODevice::ReadOnly);
    QImageReader::setAllocationLimit(MaxMegabytes);
    QImageReader reader(&buffer, QByteArrayView(format).toByteArray());
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    return format == "bmp" && buffer.Exhausted ? QImage() : image;
}

TBitmap ToBitmap(const QImage& image)
{
    if (image.isNull() || std::int64_t(image.width()) * image.height() > TBitmap::MaxPixels)
        throw EInvalidGraphic("The picture is damaged or too large");
    return TBitmap(image);
}

std::string Encode(const QImage& image, const char* format)
{
    QBuffer buffer;
    if (!image.save(&buffer, format))
        throw EInvalidGraphic("The picture cannot be saved");
    return buffer.data().toStdString();
}

} // namespace

TBitmap DecodeGraphic(std::string_view bytes)
{
    if (bytes.starts_with(JpegSignature))
        return DecodeJpeg(bytes);
    for (const auto& [signature, name] : QtFormats)
        if (bytes.starts_with(signature))
            return ToBitmap(DecodeWithQt(bytes, name));
    if (const std::optional<PictureCodec> codec = FindCodec(bytes))
        return ToBitmap(DecodePicture(*codec, bytes, TBitmap::MaxPixels));
    return {};
}

std::string BitmapToPngWithAlpha(const TBitmap& bitmap)
{
    return Encode(bitmap.ToImage(), "png");
}

std::string BitmapToBmp(const TBitmap& bitmap)
{
    return Encode(bitmap.Image(), "bmp");
}
