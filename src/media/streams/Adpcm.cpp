#include "media/streams/Adpcm.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int HeaderBytesPerChannel = 7;
constexpr int HeaderSamples = 2;
constexpr int MaxDecodedBlockBytes = 32768;

struct TChannel
{
    std::array<int16_t, 2> Coefficients;
    int64_t Delta;
    int64_t Last;
    int64_t BeforeLast;

    int16_t Decode(int nibble)
    {
        static constexpr int Adaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                               768, 614, 512, 409, 307, 230, 230, 230};
        constexpr int SmallestDelta = 16;
        const int code = nibble < 8 ? nibble : nibble - 16;
        const int64_t prediction = (Last * Coefficients[0] + BeforeLast * Coefficients[1]) / 256;
        BeforeLast = Last;
        Last = std::clamp<int64_t>(code * Delta + prediction, INT16_MIN, INT16_MAX);
        Delta = std::clamp<int64_t>(Adaptation[nibble] * Delta / 256, SmallestDelta, INT_MAX);
        return int16_t(Last);
    }
};

// The header holds each field once for every channel: a predictor byte, then three words.
TChannel ReadChannel(const TWAVFormatBlock& format, std::string_view block, int channel, const QString& fileName)
{
    const auto predictor = uint8_t(block[channel]);
    if (predictor >= format.CoefficientCount || predictor >= format.Coefficients.size())
        throw Exception(Format("ADPCMDecodeBlock: Predictor out of range (%s)!", fileName));
    const auto word = [&](int field) {
        const int offset = format.Channels + 2 * (field * format.Channels + channel);
        return int16_t(uint8_t(block[offset]) | uint8_t(block[offset + 1]) << 8);
    };
    return {format.Coefficients[predictor], word(0), word(1), word(2)};
}

} // namespace

int ADPCMFramesPerBlock(const TWAVFormatBlock& format, const QString& fileName)
{
    if (format.Channels > 2)
        throw Exception(Format("ADPCMDecodeBlock: > 2 channels (%s)!", fileName));
    const int codes = 2 * (format.BlockAlign - HeaderBytesPerChannel * format.Channels);
    const int samples = codes + HeaderSamples * format.Channels;
    if (format.Channels == 0 || codes < 0 || samples * int(sizeof(int16_t)) > MaxDecodedBlockBytes)
        throw Exception(Format("ADPCMDecodeBlock: Invalid block size (%s)!", fileName));
    return samples / format.Channels;
}

std::vector<int16_t> ADPCMDecodeBlock(const TWAVFormatBlock& format, std::string_view block, const QString& fileName)
{
    std::vector<int16_t> samples;
    samples.reserve(ADPCMFramesPerBlock(format, fileName) * format.Channels);
    const size_t headerSize = HeaderBytesPerChannel * format.Channels;
    if (block.size() < headerSize)
        return samples;

    std::vector<TChannel> channels;
    channels.reserve(format.Channels);
    for (int channel = 0; channel < format.Channels; ++channel)
        channels.push_back(ReadChannel(format, block, channel, fileName));
    for (const auto field : {&TChannel::BeforeLast, &TChannel::Last})
        for (const TChannel& channel : channels)
            samples.push_back(int16_t(channel.*field));
    for (const uint8_t byte : block.substr(headerSize)) {
        samples.push_back(channels.front().Decode(byte >> 4));
        samples.push_back(channels.back().Decode(byte & 15));
    }
    return samples;
}
