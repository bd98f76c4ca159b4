// Conversion of PCM between mono and stereo, and between 8 and 16 bits.
#pragma once

#include "platform/audio/Wave.h"

#include <string>

// Throws for any other channel count or width.
void CheckConvertible(const TWaveFormat& format);

// Rates play no part. Mono spreads to stereo at 100/114 of its level, and stereo is mixed at 8/14 of its sum.
std::string WavSetChannelsAndBits(const TWaveFormat& source, const TWaveFormat& target, std::string bytes);
