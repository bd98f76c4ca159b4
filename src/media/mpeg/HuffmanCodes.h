// The Huffman code tables of layer III, as ISO/IEC 11172-3 lists them.
#pragma once

#include <cstdint>
#include <span>

// The code of the pair (x, y) has the index x * Columns + y.
struct THuffmanCode
{
    int Columns = 0;
    std::span<const uint16_t> Words;
    std::span<const uint8_t> Lengths;
};

constexpr int PairTableCount = 32;

// Empty for the tables that take no bits and stand for zeros.
THuffmanCode PairCode(int table);
// The bits that are added to a value of 15.
int PairEscapeBits(int table);
// One row, indexed by the four one-bit magnitudes.
THuffmanCode QuadCode();
