// Decodes the input as a JPEG file, and as a GIF or BMP file where it starts like one: these are the decoders with
// checks of our own. Damaged data must raise an exception and nothing else.

#include "base/graphics/Jpeg.h"
#include "base/graphics/PictureFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size)
{
    const std::string_view input(data, size);
    try {
        const TBitmap bitmap = DecodeJpeg(input);
        if (!input.empty() && (bitmap.IsEmpty() || bitmap.PixelFormat() == pf8bit))
            std::abort();
    } catch (const Exception&) {
    }
    if (input.starts_with("GIF8") || input.starts_with("BM"))
        try {
            DecodeGraphic(input);
        } catch (const Exception&) {
        }
    return 0;
}
