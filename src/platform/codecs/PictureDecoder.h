// Decodes the picture formats that Qt does not read.
#pragma once

#include "platform/codecs/module/PictureExports.h"

#include <QImage>

#include <string_view>

// A null image for damaged data and for a picture of more than maxPixels.
QImage DecodePicture(PictureCodec codec, std::string_view bytes, std::int64_t maxPixels);
