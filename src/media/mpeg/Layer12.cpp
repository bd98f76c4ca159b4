#include "media/mpeg/Layer12.h"

#include "media/mpeg/BitReader.h"

#include <bit>
#include <cmath>

namespace {

constexpr int SlotsPerPart = 12;

// A subband's allocation field and the number of quantiser steps that each of its values stands for.
struct TAllocation
{
    int Bits;
    int Steps[16];
};

constexpr TAllocation Ungrouped{4, {0, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535}};
constexpr TAllocation WideMiddle{4, {0, 3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 65535}};
constexpr TAllocation WideHigh{3, {0, 3, 5, 7, 9, 15, 31, 65535}};
constexpr TAllocation WideTop{2, {0, 3, 5, 65535}};
constexpr TAllocation NarrowLow{4, {0, 3, 5, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767}};
constexpr TAllocation NarrowHigh{3, {0, 3, 5, 9, 15, 31, 63, 127}};
constexpr TAllocation HalfRateLow{4, {0, 3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383}};
constexpr TAllocation HalfRateTop{2, {0, 3, 5, 9}};

// Rows of subbands, each ending before `End`. The last row ends with the last subband in use.
struct TBandRow
{
    int End;
    const TAllocation* Allocation;
};
using TBandTable = std::array<TBandRow, 4>;

TBandTable ChooseBandTable(const TMP3FrameHeader& header)
{
    if (header.Layer == 1)
        return {{{SubbandCount, &Ungrouped}}};
    if (!header.IsMpeg1())
        return {{{4, &HalfRateLow}, {11, &NarrowHigh}, {30, &HalfRateTop}}};
    const int perChannel = header.BitRate() / header.Channels();
    if (perChannel < 56000)
        return {{{2, &NarrowLow}, {header.SampleRate() == 32000 ? 12 : 8, &NarrowHigh}}};
    const int end = perChannel <= 80000 || header.SampleRate() == 48000 ? 27 : 30;
    return {{{3, &Ungrouped}, {11, &WideMiddle}, {23, &WideHigh}, {end, &WideTop}}};
}

const auto ScaleFactors = [] {
    // The last index is not a valid one and stays silent.
    std::array<float, 64> factors{};
    for (int i = 0; i < 63; ++i)
        factors[i] = float(std::exp2(1 - i / 3.0));
    return factors;
}();

class TFrameReader
{
public:
    TFrameReader(const TMP3FrameHeader& header, std::span<const uint8_t> body)
        : bits_(body), layer_(header.Layer), channels_(header.Channels()),
          sharedFrom_(header.Mode == MpegMode::JointStereo ? 4 * (header.ModeExtension + 1) : SubbandCount)
    {
        ReadAllocations(ChooseBandTable(header));
        ReadScaleFactors();
    }

    // Layer I has one part of twelve time slots; layer II has three, each with scale factors of its own.
    void ReadPart(int part, std::array<TSubbandBlock, 2>& blocks)
    {
        const int group = layer_ == 1 ? 1 : 3;
        for (int slot = 0; slot < SlotsPerPart; slot += group) {
            for (int band = 0; band < bandCount_; ++band) {
                std::array<int, 3> codes{};
                for (int channel = 0; channel < channels_; ++channel) {
                    const TBand& state = bands_[band][channel];
                    if (state.Steps == 0)
                        continue;
                    if (channel == 0 || band < sharedFrom_)
                        codes = ReadCodes(state.Steps);
                    for (int i = 0; i < group; ++i)
                        blocks[channel][band][slot + i] = float(2 * codes[i] + 1 - state.Steps) * state.Scale[part];
                }
            }
        }
    }

private:
    // Which of layer II's three parts share a scale factor.
    enum class Sharing
    {
        None,
        FirstTwo,
        All,
        LastTwo,
    };

    struct TBand
    {
        int Steps = 0;
        Sharing Shared = Sharing::All;
        float Scale[3] = {};
    };

    void ReadAllocations(const TBandTable& table)
    {
        for (const auto& [end, allocation] : table) {
            for (; bandCount_ < end; ++bandCount_) {
                auto& [left, right] = bands_[bandCount_];
                left.Steps = allocation->Steps[bits_.Read(allocation->Bits)];
                if (channels_ == 2)
                    right.Steps =
                        bandCount_ < sharedFrom_ ? allocation->Steps[bits_.Read(allocation->Bits)] : left.Steps;
            }
        }
    }

    template <class Action>
    void ForEachUsedBand(Action action)
    {
        for (auto& channels : bands_)
            for (TBand& band : channels)
                if (band.Steps != 0)
                    action(band);
    }

    void ReadScaleFactors()
    {
        if (layer_ == 2)
            ForEachUsedBand([this](TBand& band) { band.Shared = Sharing(bits_.Read(2)); });
        ForEachUsedBand([this](TBand& band) {
            const auto next = [&] { return ScaleFactors[bits_.Read(6)] / float(band.Steps); };
            band.Scale[0] = next();
            band.Scale[1] = band.Shared == Sharing::None || band.Shared == Sharing::LastTwo ? next() : band.Scale[0];
            band.Scale[2] = band.Shared == Sharing::None || band.Shared == Sharing::FirstTwo ? next() : band.Scale[1];
        });
    }

    std::array<int, 3> ReadCodes(int steps)
    {
        const int width = std::bit_width(unsigned(steps));
        if (layer_ == 1)
            return {bits_.Read(width)};
        if (steps != 3 && steps != 5 && steps != 9)
            return {bits_.Read(width), bits_.Read(width), bits_.Read(width)};
        const int packed = bits_.Read(std::bit_width(unsigned(steps * steps * steps)));
        return {packed % steps, packed / steps % steps, packed / steps / steps};
    }

    TBitReader bits_;
    int layer_;
    int channels_;
    int sharedFrom_;
    int bandCount_ = 0;
    std::array<std::array<TBand, 2>, SubbandCount> bands_;
};

} // namespace

void DecodeLayer1Or2(const TMP3FrameHeader& header, std::span<const uint8_t> body,
                     std::array<TSynthesisFilter, 2>& filters, int16_t* output)
{
    constexpr int SamplesPerPart = SlotsPerPart * SubbandCount;
    const int channels = header.Channels();
    TFrameReader reader(header, body);
    std::array<TSubbandBlock, 2> blocks{};
    for (int part = 0; part < header.SamplesPerFrame() / SamplesPerPart; ++part) {
        reader.ReadPart(part, blocks);
        for (int channel = 0; channel < channels; ++channel)
            filters[channel].Run(blocks[channel], SlotsPerPart, output + part * SamplesPerPart * channels + channel,
                                 channels);
    }
}
