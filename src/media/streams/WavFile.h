// The layout of RIFF WAVE files: finding the format and the samples in one, and the header of those we make.
#pragma once

#include "platform/audio/Wave.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class TStream;

enum class WaveFormatTag : uint16_t
{
    None = 0,
    Pcm = 1,
    MsAdpcm = 2,
};

// The start of the "fmt " chunk, as it is stored.
struct TWAVFormatBlock
{
    static constexpr int StoredSize = 50;

    WaveFormatTag FormatTag;
    uint16_t Channels;
    int32_t SamplesPerSec;
    int32_t AvgBytesPerSec;
    uint16_t BlockAlign;
    uint16_t BitsPerSample;
    uint16_t ExtraSize;
    uint16_t SamplesPerBlock;
    uint16_t CoefficientCount;
    std::array<std::array<int16_t, 2>, 7> Coefficients;
};

struct TWAVFileInfo
{
    int DataOffset = 0;
    int DataSize = 0; // no more than the file holds
    int SampleCount = 0;
    TWAVFormatBlock Format{};
};

// Nothing unless the stream is a sound PCM or MS ADPCM file.
std::optional<TWAVFileInfo> ReadWAVHeader(TStream& stream);

constexpr int WAVHeaderSize = 58;
std::string MakeWAVHeader(const TWaveFormat& format, int dataSize);
