// Layer III's first filter bank: spectral lines become subband samples, overlapping with the granule before.
#pragma once

#include "media/mpeg/Spectrum.h"
#include "media/mpeg/Synthesis.h"

constexpr int LinesPerSubband = GranuleLines / SubbandCount;

class THybridFilter
{
public:
    // Uses the spectrum as its workspace.
    void Run(const TGranule& granule, TSpectrum& spectrum, TSubbandBlock& block);

private:
    std::array<std::array<float, LinesPerSubband>, SubbandCount> overlap_{};
};
