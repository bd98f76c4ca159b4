// Reads bit fields, most significant bit first. Beyond the end it yields zeros, so damaged frames are harmless.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

class TBitReader
{
public:
    explicit TBitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // At least the next 57 bits, starting in the top bit.
    uint64_t Peek() const
    {
        const size_t first = position_ / 8;
        uint64_t word = 0;
        if (first + sizeof word <= bytes_.size())
            std::memcpy(&word, &bytes_[first], sizeof word);
        else if (first < bytes_.size())
            std::memcpy(&word, &bytes_[first], bytes_.size() - first);
        return __builtin_bswap64(word) << position_ % 8;
    }

    // 0 to 31 bits.
    int Read(int count)
    {
        const auto value = int(Peek() >> 32 >> (32 - count));
        position_ += count;
        return value;
    }

    void Skip(int count) { position_ += count; }
    size_t Position() const { return position_; }
    void SetPosition(size_t bit) { position_ = bit; }

private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};
