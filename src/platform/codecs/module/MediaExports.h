// The C interface through which the codecs module decodes the video and the sound of AVI files.
#pragma once

#include <cstddef>
#include <cstdint>

struct TCodec;

#pragma pack(push, 1)

// How a video format block begins. A palette or the codec's own data follow.
struct TBitmapInfoHeader
{
    std::uint32_t Size;
    std::int32_t Width;
    std::int32_t Height; // negative when uncompressed rows run from the top down
    std::uint16_t Planes;
    std::uint16_t BitCount;
    std::uint32_t Compression; // four characters, or 0
    std::uint32_t SizeImage;
    std::int32_t PixelsPerMeter[2];
    std::uint32_t ColorsUsed;
    std::uint32_t ColorsImportant;
};

// How a sound format block begins. The codec's own data follow.
struct TWaveFormatHeader
{
    std::uint16_t FormatTag;
    std::uint16_t Channels;
    std::int32_t SamplesPerSec;
    std::int32_t AvgBytesPerSec;
    std::uint16_t BlockAlign;
    std::uint16_t BitsPerSample;
    std::uint16_t ExtraSize;
};

#pragma pack(pop)

using TSampleReceiver = void (*)(void* context, const std::int16_t* samples, std::size_t count);

#pragma GCC visibility push(default)
extern "C" {

// These take a whole format block, and give null for a format without a decoder.
TCodec* Codecs_OpenVideo(const char* format, std::size_t size);
TCodec* Codecs_OpenAudio(const char* format, std::size_t size);
void Codecs_Close(TCodec* codec);
const char* Codecs_Describe(const TCodec* codec);

// Writes the format's width * height pixels of blue, green, red and alpha, top row first, unless the picture stays.
bool Codecs_DecodeVideo(TCodec* codec, const char* data, std::size_t size, std::uint8_t* pixels);
// Takes whole blocks, and delivers interleaved samples in the format's channels and rate.
bool Codecs_DecodeAudio(TCodec* codec, const char* data, std::size_t size, TSampleReceiver receive, void* context);
}
#pragma GCC visibility pop
