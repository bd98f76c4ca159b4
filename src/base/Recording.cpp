#include "base/BFMisc.h"

#include <algorithm>

namespace {

constexpr std::ptrdiff_t WindowSize = 512;
constexpr std::ptrdiff_t WindowStep = 256;
constexpr std::ptrdiff_t FadeLength = 2048;

std::int16_t Saturate(std::int64_t value)
{
    return std::int16_t(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

int MeanOfSign(std::span<const std::int16_t> window, int sign)
{
    int sum = 0;
    int count = 0;
    for (const int sample : window) {
        if (sample * sign > 0) {
            sum += sample;
            ++count;
        }
    }
    return count ? sum / count : 0;
}

void FadeEnds(std::span<std::int16_t> samples)
{
    if (std::ssize(samples) <= 2 * FadeLength)
        return;
    for (std::ptrdiff_t step = 1; step <= FadeLength; ++step) {
        for (std::int16_t* sample : {&samples[step - 1], &samples[samples.size() - step]})
            *sample = std::int16_t(*sample * step / FadeLength);
    }
}

} // namespace

// The offset is taken from the quietest stretch, where speech does not hide it.
int GetPcmDCOffset(std::span<const std::int16_t> samples)
{
    int offset = 0;
    int smallestSwing = 1 << 16;
    for (std::ptrdiff_t index = 0; index < (std::ssize(samples) - WindowSize) / WindowStep; ++index) {
        const auto window = samples.subspan(index * WindowStep, WindowSize);
        const int positive = MeanOfSign(window, 1);
        const int negative = MeanOfSign(window, -1);
        if (positive - negative < smallestSwing) {
            smallestSwing = positive - negative;
            offset = positive + negative;
        }
    }
    return offset;
}

void NormalizePcm16(std::span<std::int16_t> samples, int target, bool keepOffset)
{
    if (!keepOffset) {
        const int offset = GetPcmDCOffset(samples);
        for (std::int16_t& sample : samples)
            sample = Saturate(sample - offset);
        FadeEnds(samples);
    }
    int peak = 0;
    for (const int sample : samples)
        peak = std::max(peak, std::abs(sample));
    if (peak == 0)
        return;
    for (std::int16_t& sample : samples)
        sample = Saturate(std::int64_t(sample) * target / peak);
}
