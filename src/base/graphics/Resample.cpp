#include "base/graphics/Resample.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr double Radius = 3;

// Blue, green, red and alpha, with the colours multiplied by the alpha.
using TSample = float __attribute__((vector_size(16)));
using TChannels = std::int32_t __attribute__((vector_size(16)));
using TRow = std::vector<TSample>;

// The source pixels that make one target pixel.
struct TTaps
{
    int First = 0;
    std::vector<float> Weights;
};

double Lanczos(double distance)
{
    const double x = distance * std::numbers::pi;
    return x == 0 ? 1 : Radius * std::sin(x) * std::sin(x / Radius) / (x * x);
}

std::vector<TTaps> MakeTaps(int sourceLength, int targetLength)
{
    const double step = double(sourceLength) / targetLength;
    const double stretch = std::max(step, 1.0);
    std::vector<TTaps> result(targetLength);
    for (int i = 0; i < targetLength; ++i) {
        TTaps& taps = result[i];
        const double centre = (i + 0.5) * step - 0.5;
        taps.First = std::max(int(std::ceil(centre - Radius * stretch)), 0);
        const int last = std::min(int(std::floor(centre + Radius * stretch)), sourceLength - 1);
        taps.Weights.reserve(last - taps.First + 1);
        float sum = 0;
        for (int at = taps.First; at <= last; ++at)
            sum += taps.Weights.emplace_back(float(Lanczos((at - centre) / stretch)));
        for (float& weight : taps.Weights)
            weight /= sum;
    }
    return result;
}

TSample ToSample(TPixel pixel)
{
    const auto sample = __builtin_convertvector(TChannels{pixel.Blue, pixel.Green, pixel.Red, 255}, TSample);
    return sample * (pixel.Alpha * (1.0f / 255));
}

TPixel ToPixel(TSample sample)
{
    const float alpha = sample[3];
    if (alpha < 0.5f)
        return {};
    sample *= 255 / alpha;
    sample[3] = alpha;
    sample = sample < 0 ? 0 : sample;
    const auto bytes = __builtin_convertvector((sample > 255 ? 255 : sample) + 0.5f, TChannels);
    return {std::uint8_t(bytes[0]), std::uint8_t(bytes[1]), std::uint8_t(bytes[2]), std::uint8_t(bytes[3])};
}

// Scales the source's rows to the target's width, and keeps the latest for the target rows that share them.
class TScaledRows
{
public:
    TScaledRows(const TBitmap& source, int width)
        : source_(source), taps_(MakeTaps(source.PixelWidth(), width)), samples_(source.PixelWidth())
    {}

    const TRow& Row(int y)
    {
        Entry& entry = cache_[y % cache_.size()];
        if (std::exchange(entry.Y, y) != y)
            Scale(y, entry.Samples);
        return entry.Samples;
    }

private:
    struct Entry
    {
        int Y = -1;
        TRow Samples;
    };

    void Scale(int y, TRow& row)
    {
        std::ranges::transform(source_.ScanLine(y), samples_.begin(), [](TPixel pixel) { return ToSample(pixel); });
        row.resize(taps_.size());
        for (std::size_t x = 0; x < row.size(); ++x) {
            TSample sum{};
            for (const TSample* sample = &samples_[taps_[x].First]; const float weight : taps_[x].Weights)
                sum += *sample++ * weight;
            row[x] = sum;
        }
    }

    const TBitmap& source_;
    std::vector<TTaps> taps_;
    TRow samples_;
    std::array<Entry, 64> cache_;
};

} // namespace

TBitmap Stretch(const TBitmap& source, int width, int height, int scale)
{
    TBitmap colors(source.ToImage());
    if (colors.PixelFormat() == pf8bit)
        colors.SetPixelFormat(pf24bit);
    TBitmap target(width, height, colors.PixelFormat(), scale);
    if (colors.IsEmpty() || target.IsEmpty())
        return target;

    TScaledRows rows(colors, target.PixelWidth());
    TRow sums;
    for (int y = 0; const TTaps& taps : MakeTaps(colors.PixelHeight(), target.PixelHeight())) {
        sums.assign(target.PixelWidth(), TSample{});
        for (int at = taps.First; const float weight : taps.Weights)
            for (const TSample* sample = rows.Row(at++).data(); TSample & sum : sums)
                sum += *sample++ * weight;
        std::ranges::transform(sums, target.ScanLine(y++).begin(), [](TSample sum) { return ToPixel(sum); });
    }
    return target;
}
