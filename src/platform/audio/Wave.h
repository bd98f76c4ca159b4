// What wave output and wave input share: the PCM format, device numbers and result codes.
#pragma once

#include <string_view>

// Interleaved PCM: unsigned bytes, or signed little-endian 16-bit samples.
struct TWaveFormat
{
    int Channels = 1;
    int SamplesPerSec = 0;
    int BitsPerSample = 16;

    int BlockAlign() const { return Channels * (BitsPerSample / 8); }
    int AvgBytesPerSec() const { return BlockAlign() * SamplesPerSec; }
    bool operator==(const TWaveFormat&) const = default;
};

// The device number of whichever device the user has chosen in the desktop's settings.
constexpr int DefaultWaveDevice = -1;

enum class WaveResult
{
    Ok = 0,
    Error = 1,
    NoDevice = 2,
    Allocated = 4,
    NotOpen = 5,
    BadFormat = 32,
};

std::string_view WaveErrorText(WaveResult result);
