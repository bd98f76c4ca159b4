// The C interface through which the codecs module decodes pictures.
#pragma once

#include <cstddef>
#include <cstdint>

enum class PictureCodec : int
{
    Targa,
    Pcx,
    Photoshop,
    Sgi
};

// Gives room for width * height pixels of blue, green, red and straight alpha, or null.
using TPixelAllocator = std::uint8_t* (*)(void* context, int width, int height, bool hasAlpha);

// False for damaged data and for a picture of more than maxPixels.
extern "C" __attribute__((visibility("default"))) bool Codecs_DecodePicture(PictureCodec codec, const char* data,
                                                                            std::size_t size, std::int64_t maxPixels,
                                                                            TPixelAllocator allocate, void* context);
