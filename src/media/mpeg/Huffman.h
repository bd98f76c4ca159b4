// The Huffman coding of layer III's quantised spectral lines.
#pragma once

#include "media/mpeg/Granule.h"

constexpr int LargestQuantisedValue = 15 + (1 << 13) - 1;

// Reads up to bit `end` and returns the number of lines written; those above are zero.
int ReadQuantisedLines(const TGranule& granule, TBitReader& bits, size_t end, std::array<int, GranuleLines>& lines);
