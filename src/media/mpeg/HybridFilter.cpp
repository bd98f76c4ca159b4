#include "media/mpeg/HybridFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

constexpr int LongWindow = 2 * LinesPerSubband;
constexpr int ShortLines = LinesPerSubband / ShortWindows;
constexpr int ShortWindow = 2 * ShortLines;
constexpr int AliasPairs = 8;

using TWindowed = std::array<float, LongWindow>;

double Sine(int i, int length)
{
    return std::sin(pi / length * (i + 0.5));
}

double StartWindow(int i)
{
    if (i < LinesPerSubband)
        return Sine(i, LongWindow);
    return i < 24 ? 1 : i < 30 ? Sine(i - LinesPerSubband, ShortWindow) : 0;
}

struct TTables
{
    TTables()
    {
        constexpr double AliasCoefficients[AliasPairs] = {-0.6,   -0.535, -0.33,   -0.185,
                                                          -0.095, -0.041, -0.0142, -0.0037};
        for (int i = 0; i < AliasPairs; ++i) {
            AliasCosines[i] = float(1 / std::hypot(1, AliasCoefficients[i]));
            AliasSines[i] = float(AliasCoefficients[i] / std::hypot(1, AliasCoefficients[i]));
        }
        for (int i = 0; i < LongWindow; ++i) {
            Windows[int(BlockType::Normal)][i] = float(Sine(i, LongWindow));
            Windows[int(BlockType::Start)][i] = float(StartWindow(i));
            Windows[int(BlockType::Stop)][i] = float(StartWindow(LongWindow - 1 - i));
        }
        for (int line = 0; line < LinesPerSubband; ++line)
            for (int i = 0; i < LinesPerSubband; ++i)
                LongBasis[line][i] = float(std::cos(pi / LinesPerSubband * (i + 0.5) * (line + 0.5)));
        for (int line = 0; line < ShortLines; ++line)
            for (int i = 0; i < ShortWindow; ++i)
                ShortBasis[line][i] = float(Sine(i, ShortWindow) *
                                            std::cos(pi / ShortLines * (i + 0.5 + ShortLines / 2.0) * (line + 0.5)));
    }

    float AliasCosines[AliasPairs];
    float AliasSines[AliasPairs];
    float Windows[4][LongWindow] = {};
    float LongBasis[LinesPerSubband][20] = {}; // padded to whole vectors
    float ShortBasis[ShortLines][ShortWindow];
};

const TTables Tables;

// Short bands are stored window after window; the transform wants the three windows of a line side by side.
void InterleaveShortWindows(const TGranule& granule, TSpectrum& spectrum)
{
    const auto stored = spectrum.Lines;
    for (const auto& [start, width, window] : granule.Bands)
        for (int i = 0; window != TScaleFactorBand::Long && i < width; ++i)
            spectrum.Lines[start - window * width + i * ShortWindows + window] = stored[start + i];
    spectrum.Count = GranuleLines;
}

void ReduceAliasing(TSpectrum& spectrum, int subbands)
{
    for (int subband = 1; subband < subbands; ++subband) {
        float* border = &spectrum.Lines[subband * LinesPerSubband];
        for (int i = 0; i < AliasPairs; ++i) {
            const float below = border[-1 - i];
            const float above = border[i];
            border[-1 - i] = below * Tables.AliasCosines[i] - above * Tables.AliasSines[i];
            border[i] = above * Tables.AliasCosines[i] + below * Tables.AliasSines[i];
        }
    }
}

// The 36 outputs of the inverse MDCT are mirror images of an 18-point type-IV cosine transform.
TWindowed TransformLong(const float* lines, BlockType type)
{
    constexpr int Quarter = LinesPerSubband / 2;
    float sums[20] = {};
    for (int line = 0; line < LinesPerSubband; ++line)
#pragma GCC unroll 1 // Unrolled, the loop is no longer vectorised.
        for (int i = 0; i < 20; ++i)
            sums[i] += lines[line] * Tables.LongBasis[line][i];

    TWindowed samples;
    for (int i = 0; i < Quarter; ++i) {
        samples[i] = sums[Quarter + i];
        samples[LinesPerSubband - 1 - i] = -sums[Quarter + i];
        samples[3 * Quarter - 1 - i] = samples[3 * Quarter + i] = -sums[i];
    }
    for (int i = 0; i < LongWindow; ++i)
        samples[i] *= Tables.Windows[int(type)][i];
    return samples;
}

TWindowed TransformShort(const float* lines)
{
    TWindowed samples{};
    for (int window = 0; window < ShortWindows; ++window)
        for (int line = 0; line < ShortLines; ++line)
            for (int i = 0; i < ShortWindow; ++i)
                samples[(window + 1) * ShortLines + i] +=
                    lines[line * ShortWindows + window] * Tables.ShortBasis[line][i];
    return samples;
}

} // namespace

void THybridFilter::Run(const TGranule& granule, TSpectrum& spectrum, TSubbandBlock& block)
{
    if (granule.Block == BlockType::Short)
        InterleaveShortWindows(granule, spectrum);
    const int longSubbands = granule.LongLines() / LinesPerSubband;
    const int usedSubbands = std::min(SubbandCount, (spectrum.Count + AliasPairs) / LinesPerSubband + 1);
    ReduceAliasing(spectrum, std::min(longSubbands, usedSubbands));

    for (int subband = 0; subband < SubbandCount; ++subband) {
        const float* lines = &spectrum.Lines[subband * LinesPerSubband];
        const bool normalWindow = granule.Mixed && (granule.Block == BlockType::Short || subband < 2);
        const TWindowed samples = subband >= usedSubbands ? TWindowed{}
                                  : subband >= longSubbands
                                      ? TransformShort(lines)
                                      : TransformLong(lines, normalWindow ? BlockType::Normal : granule.Block);
        for (int slot = 0; slot < LinesPerSubband; ++slot) {
            block[subband][slot] = samples[slot] + overlap_[subband][slot];
            overlap_[subband][slot] = samples[LinesPerSubband + slot];
        }
        // The polyphase filter bank mirrors the frequencies of every second subband.
        for (int slot = 1; subband % 2 == 1 && slot < LinesPerSubband; slot += 2)
            block[subband][slot] = -block[subband][slot];
    }
}
