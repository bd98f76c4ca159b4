#include "vorbeo/Pixels.h"

#include <algorithm>
#include <cstring>

// The loops are written for the vectoriser: narrow arithmetic, several bytes in one word, and no branches.
namespace {

constexpr size_t PixelSize = sizeof(uint32_t);
constexpr uint32_t EvenBytes = 0x00FF00FF;

// What the chroma adds to one colour along a row: the part above the lowest eight bits, and those bits.
struct TChromaTerms
{
    explicit TChromaTerms(size_t count) : High(count), Low(count) {}

    void Compute(const uint8_t* cb, const uint8_t* cr, int cbFactor, int crFactor)
    {
        int16_t* high = High.data();
        int16_t* low = Low.data();
        for (size_t x = 0, count = High.size() / 2; x < count; ++x) {
            const int term = int16_t(cbFactor) * int16_t(cb[x] - 128) + int16_t(crFactor) * int16_t(cr[x] - 128) + 128;
            high[2 * x] = high[2 * x + 1] = int16_t(term >> 8);
            low[2 * x] = low[2 * x + 1] = int16_t(term & 0xFF);
        }
    }

    // (298 * luma + term) >> 8, with 298 taken as 256 + 42.
    uint8_t Colour(int16_t luma, size_t x) const
    {
        const auto value = int16_t(luma + High[x] + (int16_t(42 * luma + Low[x]) >> 8));
        return uint8_t(std::min<int16_t>(std::max<int16_t>(value, 0), 255));
    }

    std::vector<int16_t> High, Low;
};

struct TChromaRow
{
    TChromaTerms Blue, Green, Red;
};

void ConvertRow(const uint8_t* lumas, const TChromaRow& chroma, size_t firstTerm, size_t width, uint8_t* __restrict row)
{
    for (size_t x = 0; x < width; ++x) {
        const auto luma = int16_t(lumas[x] - 16);
        row[PixelSize * x] = chroma.Blue.Colour(luma, firstTerm + x);
        row[PixelSize * x + 1] = chroma.Green.Colour(luma, firstTerm + x);
        row[PixelSize * x + 2] = chroma.Red.Colour(luma, firstTerm + x);
        row[PixelSize * x + 3] = 255;
    }
}

// Bytes 0 and 2, each times factor / 255, rounded.
uint32_t ScalePair(uint32_t pair, uint32_t factor)
{
    const uint32_t product = (pair & EvenBytes) * factor + 0x00800080;
    return (product + (product >> 8 & EvenBytes)) >> 8 & EvenBytes;
}

uint32_t Scale(uint32_t pixel, uint32_t factor)
{
    return ScalePair(pixel, factor) | ScalePair(pixel >> 8, factor) << 8;
}

uint32_t Premultiply(uint32_t pixel, uint32_t alpha)
{
    const uint32_t colours = ((pixel & EvenBytes) * alpha >> 8 & EvenBytes) | ((pixel & 0xFF00) * alpha >> 8 & 0xFF00);
    return alpha == 0 ? 0 : (colours + 0x010101) | alpha << 24;
}

} // namespace

void ConvertFrame(const TYCbCrPicture& picture, TPixels& frame)
{
    const size_t width = picture.Width;
    const size_t firstTerm = picture.Left % 2;
    const TChromaTerms terms((firstTerm + width + 1) / 2 * 2);
    TChromaRow chroma{terms, terms, terms};
    frame.resize(width * picture.Height);
    for (int row = 0; row < picture.Height; ++row) {
        const int y = picture.Top + row;
        if (row == 0 || y % 2 == 0) {
            const uint8_t* cb = picture.Cb.Data + y / 2 * picture.Cb.Stride + picture.Left / 2;
            const uint8_t* cr = picture.Cr.Data + y / 2 * picture.Cr.Stride + picture.Left / 2;
            chroma.Blue.Compute(cb, cr, 516, 0);
            chroma.Green.Compute(cb, cr, -100, -208);
            chroma.Red.Compute(cb, cr, 0, 409);
        }
        ConvertRow(picture.Y.Data + y * picture.Y.Stride + picture.Left, chroma, firstTerm, width,
                   reinterpret_cast<uint8_t*>(&frame[row * width]));
    }
}

void ConvertFrameWithAlpha(const TYCbCrPicture& picture, std::span<const uint8_t> mask, TPixels& frame)
{
    ConvertFrame(picture, frame);
    const size_t width = picture.Width;
    for (int row = 0; row < picture.Height; ++row) {
        uint32_t* pixels = &frame[row * width];
        const uint8_t* alphas = &mask[(picture.Height - 1 - row) * width];
        for (size_t x = 0; x < width; ++x)
            pixels[x] = Premultiply(pixels[x], alphas[x]);
    }
}

TPixels FromBottomUp(const void* pixels, int width, int height)
{
    TPixels result(size_t(width) * height);
    const size_t rowSize = width * PixelSize;
    for (int row = 0; row < height; ++row)
        std::memcpy(&result[size_t(row) * width], static_cast<const char*>(pixels) + (height - 1 - row) * rowSize,
                    rowSize);
    MakeOpaque(result);
    return result;
}

// No colour of a premultiplied pixel exceeds its alpha, so the sums cannot carry.
void ComposeOverBackground(const TPixels& frame, const TPixels& background, TPixels& result)
{
    result.resize(frame.size());
    std::ranges::transform(frame, background, result.begin(), [](uint32_t upper, uint32_t lower) {
        return (upper + Scale(lower, 255 - (upper >> 24))) | OpaqueBlack;
    });
}

void BlendOver(const TPixels& upper, int alpha, TPixels& lower)
{
    std::ranges::transform(upper, lower, lower.begin(), [alpha](uint32_t above, uint32_t below) {
        return (Scale(above, alpha) + Scale(below, 255 - alpha)) | OpaqueBlack;
    });
}

void MakeOpaque(TPixels& pixels)
{
    for (uint32_t& pixel : pixels)
        pixel |= OpaqueBlack;
}
