#include "base/graphics/Jpeg.h"

#include "platform/core/Format.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Streams.h"

#include <cstdio>

#include <jpeglib.h>
// This one needs the one above.
#include <jerror.h>

namespace {

constexpr int DataMarker = JPEG_APP0 + 15;
constexpr std::string_view DataTag("JFBF\0", 5);
constexpr std::size_t DataPerMarker = 32000;

[[noreturn]] void ThrowJpegError(j_common_ptr codec)
{
    throw EInvalidGraphic(Format("JPEG error #%d", codec->err->msg_code));
}

struct TErrorManager : jpeg_error_mgr
{
    TErrorManager()
    {
        jpeg_std_error(this);
        error_exit = ThrowJpegError;
        // The library only warns of data that ends early, and makes up the rest of the picture.
        emit_message = [](j_common_ptr codec, int) {
            if (codec->err->msg_code == JWRN_JPEG_EOF)
                ThrowJpegError(codec);
        };
    }
};

// The four inks are stored inverted, as everybody writes them.
void InksToColors(std::span<TPixel> row)
{
    for (TPixel& pixel : row) {
        const auto [cyan, magenta, yellow, black] = pixel;
        pixel = TPixel::Of(RGB(cyan * black / 255, magenta * black / 255, yellow * black / 255));
    }
}

void WriteDataMarkers(jpeg_compress_struct& encoder, std::int32_t quality, std::string_view data)
{
    // A segment that is not full ends the series.
    for (std::size_t start = 0; start <= data.size(); start += DataPerMarker) {
        TMemoryStream payload;
        payload.WriteBytes(DataTag);
        payload.WriteValue(quality);
        payload.WriteBytes(data.substr(start, DataPerMarker));
        jpeg_write_marker(&encoder, DataMarker, reinterpret_cast<const JOCTET*>(payload.Bytes().data()),
                          payload.Bytes().size());
    }
}

// Passes the encoder's output on to a stream.
struct TStreamDestination : jpeg_destination_mgr
{
    explicit TStreamDestination(TStream& stream) : Stream(stream)
    {
        init_destination = [](j_compress_ptr encoder) { Of(encoder).Flush(0); };
        empty_output_buffer = [](j_compress_ptr encoder) -> boolean { return Of(encoder).Flush(sizeof Buffer); };
        term_destination = [](j_compress_ptr encoder) {
            Of(encoder).Flush(sizeof Buffer - encoder->dest->free_in_buffer);
        };
    }

    static TStreamDestination& Of(j_compress_ptr encoder) { return *static_cast<TStreamDestination*>(encoder->dest); }

    bool Flush(std::size_t count)
    {
        Stream.WriteBuffer(Buffer, std::int64_t(count));
        next_output_byte = Buffer;
        free_in_buffer = sizeof Buffer;
        return true;
    }

    TStream& Stream;
    JOCTET Buffer[4096] = {};
};

} // namespace

TBitmap DecodeJpeg(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    TErrorManager errors;
    jpeg_decompress_struct decoder{};
    decoder.err = &errors;
    const TScopeExit destroy([&] { jpeg_destroy_decompress(&decoder); });
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&decoder, TRUE);

    TBitmap bitmap(int(decoder.image_width), int(decoder.image_height));
    const bool hasInks = decoder.out_color_space == JCS_CMYK;
    if (!hasInks)
        decoder.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&decoder);
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* row = reinterpret_cast<JSAMPROW>(bitmap.ScanLine(y).data());
        jpeg_read_scanlines(&decoder, &row, 1);
        if (hasInks)
            InksToColors(bitmap.ScanLine(y));
    }
    return bitmap;
}

void SaveBitmapAsJpeg(TStream& target, const TBitmap& bitmap, int quality, std::string_view data, JpegCoding coding)
{
    TErrorManager errors;
    TStreamDestination destination(target);
    jpeg_compress_struct encoder{};
    encoder.err = &errors;
    const TScopeExit destroy([&] { jpeg_destroy_compress(&encoder); });
    jpeg_create_compress(&encoder);
    encoder.dest = &destination;
    encoder.image_width = bitmap.PixelWidth();
    encoder.image_height = bitmap.PixelHeight();
    encoder.input_components = sizeof(TPixel);
    encoder.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, quality, TRUE);
    if (coding == JpegCoding::Progressive)
        jpeg_simple_progression(&encoder);

    jpeg_start_compress(&encoder, TRUE);
    WriteDataMarkers(encoder, quality, data);
    TBitmap rows = bitmap;
    for (int y = 0; y < rows.PixelHeight(); ++y) {
        auto* row = reinterpret_cast<JSAMPROW>(rows.ScanLine(y).data());
        jpeg_write_scanlines(&encoder, &row, 1);
    }
    jpeg_finish_compress(&encoder);
}
