// Layers I and II, which store their subband samples directly and keep nothing from frame to frame.
#pragma once

#include "media/mpeg/FrameHeader.h"
#include "media/mpeg/Synthesis.h"

// `body` is the frame behind its header and check sum; `output` takes the frame's interleaved samples.
void DecodeLayer1Or2(const TMP3FrameHeader& header, std::span<const uint8_t> body,
                     std::array<TSynthesisFilter, 2>& filters, int16_t* output);
