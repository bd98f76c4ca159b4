#include "platform/codecs/PictureDecoder.h"

#include "platform/codecs/CodecsModule.h"

QImage DecodePicture(PictureCodec codec, std::string_view bytes, std::int64_t maxPixels)
{
    const TPixelAllocator allocate = [](void* context, int width, int height, bool hasAlpha) {
        QImage& image = *static_cast<QImage*>(context);
        image = QImage(width, height, hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        return image.bits();
    };
    const auto decode = CodecsModule().Bind<decltype(Codecs_DecodePicture)>("Codecs_DecodePicture");
    QImage image;
    return decode(codec, bytes.data(), bytes.size(), maxPixels, allocate, &image) ? image : QImage();
}
