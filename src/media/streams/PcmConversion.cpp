#include "media/streams/PcmConversion.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Numbers.h"

#include <algorithm>

namespace {

constexpr int ByteSilence = 128;
constexpr int ByteToWord = 256;

// Signed, in the sample's own width.
int ReadSample(const char* sample, int bits)
{
    return bits == 8 ? uint8_t(sample[0]) - ByteSilence : int16_t(uint8_t(sample[0]) | uint8_t(sample[1]) << 8);
}

void AppendSample(std::string& bytes, int value, int sourceBits, int targetBits)
{
    const int limit = 1 << (sourceBits - 1);
    value = std::clamp(value, -limit, limit - 1) * (sourceBits == 8 ? ByteToWord : 1);
    if (targetBits == 8)
        bytes += char(value / ByteToWord + ByteSilence);
    else
        bytes += {char(value), char(value >> 8)};
}

} // namespace

void CheckConvertible(const TWaveFormat& format)
{
    if (format.BitsPerSample != 8 && format.BitsPerSample != 16)
        throw Exception("WavSetChannelsAndBits: Src/Dst <> 8/16 Bits");
    if (format.Channels != 1 && format.Channels != 2)
        throw Exception("WavSetChannelsAndBits: Nur Mono <-> Stereo möglich");
}

std::string WavSetChannelsAndBits(const TWaveFormat& source, const TWaveFormat& target, std::string bytes)
{
    CheckConvertible(source);
    CheckConvertible(target);
    const size_t frames = bytes.size() / source.BlockAlign();
    if (source.Channels == target.Channels && source.BitsPerSample == target.BitsPerSample) {
        bytes.resize(frames * source.BlockAlign());
        return bytes;
    }

    std::string converted;
    converted.reserve(frames * target.BlockAlign());
    for (size_t frame = 0; frame < frames; ++frame) {
        int values[2] = {};
        for (int channel = 0; channel < source.Channels; ++channel)
            values[channel] = ReadSample(&bytes[frame * source.BlockAlign() + channel * source.BitsPerSample / 8],
                                         source.BitsPerSample);
        if (source.Channels < target.Channels)
            values[0] = values[1] = MulDiv(values[0], 100, 114);
        else if (source.Channels > target.Channels)
            values[0] = MulDiv(values[0] + values[1], 8, 14);
        for (int channel = 0; channel < target.Channels; ++channel)
            AppendSample(converted, values[channel], source.BitsPerSample, target.BitsPerSample);
    }
    return converted;
}
