#include "media/mpeg/Spectrum.h"

#include "media/mpeg/Huffman.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The sign of the value times its magnitude to the power of 4/3, indexed by the value itself.
const float* SignedPowers()
{
    static const auto powers = [] {
        std::vector<float> table;
        for (int value = -LargestQuantisedValue; value <= LargestQuantisedValue; ++value)
            table.push_back(float(value * std::cbrt(std::abs(value))));
        return table;
    }();
    return &powers[LargestQuantisedValue];
}

float BandGain(const TGranule& granule, size_t band)
{
    static constexpr int Preemphasis[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};
    constexpr int UnityGain = 210;
    int quarterOctaves = granule.GlobalGain - UnityGain;
    int scaleFactor = granule.ScaleFactors[band];
    if (const int window = granule.Bands[band].Window; window != TScaleFactorBand::Long)
        quarterOctaves -= 8 * granule.SubblockGain[window];
    else if (granule.Preflag)
        scaleFactor += Preemphasis[band];
    quarterOctaves -= scaleFactor * (granule.CoarseScale ? 4 : 2);
    return std::exp2(float(quarterOctaves) / 4);
}

// Intensity stereo covers, in each window, the bands above the last one with a signal in the right channel.
std::array<bool, MaxBands> FindIntensityBands(const TGranule& granule, const TSpectrum& right)
{
    std::array<bool, MaxBands> intensity{};
    std::array<bool, ShortWindows> signalAbove{};
    for (size_t index = granule.Bands.size(); index-- > 0;) {
        const auto [start, width, window] = granule.Bands[index];
        const bool signal =
            std::ranges::any_of(std::span(right.Lines).subspan(start, width), [](float line) { return line != 0; });
        if (window != TScaleFactorBand::Long) {
            signalAbove[window] |= signal;
            intensity[index] = !signalAbove[window];
        } else if (signal || std::ranges::count(signalAbove, true) > 0) {
            break;
        } else {
            intensity[index] = true;
        }
    }
    return intensity;
}

std::pair<float, float> IntensityGains(const TMP3FrameHeader& header, const TGranule& granule, int position)
{
    if (header.IsMpeg1()) {
        const double angle = position * std::numbers::pi / 12;
        const auto left = float(std::sin(angle) / (std::sin(angle) + std::cos(angle)));
        return {left, 1 - left};
    }
    const float step = granule.ScaleFactorCompress & 1 ? -0.5f : -0.25f;
    const int exponent = (position + 1) / 2;
    const float gain = std::exp2(step * float(exponent));
    return position % 2 ? std::pair(gain, 1.0f) : std::pair(1.0f, gain);
}

void UndoMidSide(TSpectrum& left, TSpectrum& right, int start, int end)
{
    constexpr float Scale = std::numbers::sqrt2_v<float> / 2;
    for (int i = start; i < end; ++i) {
        const float mid = left.Lines[i];
        const float side = right.Lines[i];
        left.Lines[i] = (mid + side) * Scale;
        right.Lines[i] = (mid - side) * Scale;
    }
}

void UndoIntensity(const TMP3FrameHeader& header, const TGranule& granule, TSpectrum& left, TSpectrum& right)
{
    const auto intensity = FindIntensityBands(granule, right);
    const size_t windows = granule.Block == BlockType::Short ? ShortWindows : 1;
    for (size_t index = 0; index < granule.Bands.size(); ++index) {
        const int start = granule.Bands[index].Start;
        const int end = start + granule.Bands[index].Width;
        // The top band has no scale factor and follows the one below.
        const size_t source = index + windows < granule.Bands.size() ? index : index - windows;
        const int position = granule.ScaleFactors[source];
        if (intensity[index] && position < granule.IntensityLimits[source]) {
            const auto [leftGain, rightGain] = IntensityGains(header, granule, position);
            for (int i = start; i < end; ++i) {
                right.Lines[i] = left.Lines[i] * rightGain;
                left.Lines[i] *= leftGain;
            }
        } else if (HasMidSideStereo(header)) {
            UndoMidSide(left, right, start, end);
        }
    }
}

} // namespace

void Requantise(const TGranule& granule, std::span<const int> quantised, TSpectrum& spectrum)
{
    const float* powers = SignedPowers();
    spectrum.Count = int(quantised.size());
    for (size_t index = 0; index < granule.Bands.size() && granule.Bands[index].Start < spectrum.Count; ++index) {
        const TScaleFactorBand& band = granule.Bands[index];
        const float gain = BandGain(granule, index);
        for (int i = band.Start, end = std::min(band.Start + band.Width, spectrum.Count); i < end; ++i)
            spectrum.Lines[i] = powers[quantised[i]] * gain;
    }
    std::fill(spectrum.Lines.begin() + spectrum.Count, spectrum.Lines.end(), 0.0f);
}

void UndoJointStereo(const TMP3FrameHeader& header, const TGranule& granule, TSpectrum& left, TSpectrum& right)
{
    left.Count = right.Count = std::max(left.Count, right.Count);
    if (HasIntensityStereo(header))
        UndoIntensity(header, granule, left, right);
    else if (HasMidSideStereo(header))
        UndoMidSide(left, right, 0, left.Count);
}
