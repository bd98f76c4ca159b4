// Layer III, whose frames depend on those before through the bit reservoir and overlapping windows.
#pragma once

#include "media/mpeg/HybridFilter.h"

#include <vector>

class TLayer3Decoder
{
public:
    // `body` is the frame behind its header and check sum; `output` takes the frame's interleaved samples.
    // A frame that reaches back to data that was never seen leaves the output as it is.
    void Decode(const TMP3FrameHeader& header, std::span<const uint8_t> body, std::array<TSynthesisFilter, 2>& filters,
                int16_t* output);

private:
    std::vector<uint8_t> reservoir_;
    std::array<THybridFilter, 2> hybridFilters_;
};
