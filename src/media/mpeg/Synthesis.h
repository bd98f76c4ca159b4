// The polyphase filter bank that all three layers end in: 32 subband samples become 32 PCM samples.
#pragma once

#include <array>
#include <cstdint>

constexpr int SubbandCount = 32;

// The samples of each subband over up to 18 time slots. Rows are padded to whole vectors of four.
using TSubbandBlock = std::array<std::array<float, 20>, SubbandCount>;

class TSynthesisFilter
{
public:
    // Writes slotCount * 32 samples, `stride` apart.
    void Run(const TSubbandBlock& block, int slotCount, int16_t* output, int stride);

private:
    static constexpr int Taps = 16;

    void Window(int16_t* output, int stride) const;

    // The matrixed values of the latest time slots, as a ring.
    std::array<std::array<float, 2 * SubbandCount>, Taps> history_{};
    unsigned newest_ = 0;
};
