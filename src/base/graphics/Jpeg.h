// Reading and writing JPEG data. Errors, a cut file among them, are EInvalidGraphic.
#pragma once

#include "base/graphics/PictureFiles.h"

inline constexpr std::string_view JpegSignature = "\xFF\xD8";

// 24-bit. Empty for no data.
TBitmap DecodeJpeg(std::string_view bytes);

enum class JpegCoding
{
    Baseline,
    Progressive
};

// The quality and the application's own data travel in marker segments that other readers skip.
void SaveBitmapAsJpeg(TStream& target, const TBitmap& bitmap, int quality, std::string_view data = {},
                      JpegCoding coding = JpegCoding::Baseline);
