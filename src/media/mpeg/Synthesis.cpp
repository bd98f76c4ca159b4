#include "media/mpeg/Synthesis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The first half of the standard's symmetric low-pass prototype, in units of 2^-16.
constexpr int Prototype[257] = {
    0,     -1,    -1,    -1,    -1,    -1,    -1,    -2,    -2,    -2,    -2,    -3,    -3,    -4,    -4,    -5,
    -5,    -6,    -7,    -7,    -8,    -9,    -10,   -11,   -13,   -14,   -16,   -17,   -19,   -21,   -24,   -26,
    -29,   -31,   -35,   -38,   -41,   -45,   -49,   -53,   -58,   -63,   -68,   -73,   -79,   -85,   -91,   -97,
    -104,  -111,  -117,  -125,  -132,  -139,  -147,  -154,  -161,  -169,  -176,  -183,  -190,  -196,  -202,  -208,
    -213,  -218,  -222,  -225,  -227,  -228,  -228,  -227,  -224,  -221,  -215,  -208,  -200,  -189,  -177,  -163,
    -146,  -127,  -106,  -83,   -57,   -29,   2,     36,    72,    111,   153,   197,   244,   294,   347,   401,
    459,   519,   581,   645,   711,   779,   848,   919,   991,   1064,  1137,  1210,  1283,  1356,  1428,  1498,
    1567,  1634,  1698,  1759,  1817,  1870,  1919,  1962,  2001,  2032,  2057,  2075,  2085,  2087,  2080,  2063,
    2037,  2000,  1952,  1893,  1822,  1739,  1644,  1535,  1414,  1280,  1131,  970,   794,   605,   402,   185,
    -45,   -288,  -545,  -814,  -1095, -1388, -1692, -2006, -2330, -2663, -3004, -3351, -3705, -4063, -4425, -4788,
    -5153, -5517, -5879, -6237, -6589, -6935, -7271, -7597, -7910, -8209, -8491, -8755, -8998, -9219, -9416, -9585,
    -9727, -9838, -9916, -9959, -9966, -9935, -9863, -9750, -9592, -9389, -9139, -8840, -8492, -8092, -7640, -7134,
    -6574, -5959, -5288, -4561, -3776, -2935, -2037, -1082, -70,   998,   2122,  3300,  4533,  5818,  7154,  8540,
    9975,  11455, 12980, 14548, 16155, 17799, 19478, 21189, 22929, 24694, 26482, 28289, 30112, 31947, 33791, 35640,
    37489, 39336, 41176, 43006, 44821, 46617, 48390, 50137, 51853, 53534, 55178, 56778, 58333, 59838, 61289, 62684,
    64019, 65290, 66494, 67629, 68692, 69679, 70590, 71420, 72169, 72835, 73415, 73908, 74313, 74630, 74856, 74992,
    75038};

// Scaled so that the output is in steps of a 16-bit sample.
constexpr auto SynthesisWindow = [] {
    std::array<float, 512> window{};
    for (int i = 0; i < 512; ++i)
        window[i] = float(Prototype[std::min(i, 512 - i)]) * (i / 64 % 2 ? -0.5f : 0.5f);
    return window;
}();

// Four time slots are transformed side by side.
constexpr int LaneCount = 4;
using TLanes = float __attribute__((vector_size(LaneCount * sizeof(float))));

// The factors of the transform of size N start at index N / 2.
const auto OddFactors = [] {
    std::array<float, SubbandCount> factors{};
    for (int half = 1; half < SubbandCount; half *= 2)
        for (int i = 0; i < half; ++i)
            factors[half + i] = float(0.5 / std::cos((2 * i + 1) * std::numbers::pi / (4 * half)));
    return factors;
}();

// The type-II cosine transform, split into its even and odd outputs.
template <int N>
void CosineTransform(TLanes* values)
{
    if constexpr (N > 1) {
        constexpr int Half = N / 2;
        TLanes even[Half];
        TLanes odd[Half];
        for (int i = 0; i < Half; ++i) {
            even[i] = values[i] + values[N - 1 - i];
            odd[i] = (values[i] - values[N - 1 - i]) * OddFactors[Half + i];
        }
        CosineTransform<Half>(even);
        CosineTransform<Half>(odd);
        for (int i = 0; i < Half; ++i) {
            values[2 * i] = even[i];
            values[2 * i + 1] = i + 1 < Half ? odd[i] + odd[i + 1] : odd[i];
        }
    }
}

int16_t ToSample(float value)
{
    // Adding this leaves no bits for a fraction, which rounds without a library call.
    constexpr float Rounder = 0x1.8p23f;
    return int16_t(std::min(32767.0f, std::max(-32768.0f, (value + Rounder) - Rounder)));
}

} // namespace

void TSynthesisFilter::Run(const TSubbandBlock& block, int slotCount, int16_t* output, int stride)
{
    for (int first = 0; first < slotCount; first += LaneCount) {
        TLanes spectrum[SubbandCount];
        for (int band = 0; band < SubbandCount; ++band)
            std::memcpy(&spectrum[band], &block[band][first], sizeof(TLanes));
        CosineTransform<SubbandCount>(spectrum);

        for (int lane = 0; lane < std::min(LaneCount, slotCount - first); ++lane) {
            newest_ = (newest_ + Taps - 1) % Taps;
            auto& matrixed = history_[newest_];
            for (int i = 0; i < 16; ++i) {
                matrixed[i] = spectrum[16 + i][lane];
                matrixed[32 - i] = -spectrum[16 + i][lane];
                matrixed[48 - i] = matrixed[48 + i] = -spectrum[i][lane];
            }
            Window(output + (first + lane) * SubbandCount * stride, stride);
        }
    }
}

void TSynthesisFilter::Window(int16_t* output, int stride) const
{
    float sums[SubbandCount] = {};
    for (int tap = 0; tap < Taps; ++tap) {
        const float* values = &history_[(newest_ + tap) % Taps][tap % 2 * SubbandCount];
        for (int i = 0; i < SubbandCount; ++i)
            sums[i] += values[i] * SynthesisWindow[tap * SubbandCount + i];
    }
    for (int i = 0; i < SubbandCount; ++i)
        output[i * stride] = ToSample(sums[i]);
}
