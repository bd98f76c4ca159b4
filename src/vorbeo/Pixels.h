// The library's pictures and the arithmetic on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// 0xAARRGGBB with premultiplied alpha, top row first.
using TPixels = std::vector<uint32_t>;

inline constexpr uint32_t OpaqueBlack = 0xFF000000;

struct TPlane
{
    const uint8_t* Data = nullptr;
    std::ptrdiff_t Stride = 0;
};

// Planes in 4:2:0, and the part of them that is the picture.
struct TYCbCrPicture
{
    TPlane Y, Cb, Cr;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// By ITU-R BT.601 in studio range.
void ConvertFrame(const TYCbCrPicture& picture, TPixels& frame);
// The mask has the picture's size and its bottom row first.
void ConvertFrameWithAlpha(const TYCbCrPicture& picture, std::span<const uint8_t> mask, TPixels& frame);

// A host's 32-bit bitmap, bottom row first, made opaque.
TPixels FromBottomUp(const void* pixels, int width, int height);

// These take pictures of one size, and their result is opaque.
void ComposeOverBackground(const TPixels& frame, const TPixels& background, TPixels& result);
void BlendOver(const TPixels& upper, int alpha, TPixels& lower);
void MakeOpaque(TPixels& pixels);
