// Turns many small reads of a source into few reads of whole blocks. When it is full, the block that came first goes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>

class TBlockCache
{
public:
    // Fills the buffer from a position of the source, or throws.
    using TFetch = std::function<void(std::int64_t position, std::span<char> buffer)>;

    TBlockCache(TFetch fetch, std::int64_t sourceSize, int blockSize, std::size_t mostBlocks);

    std::int64_t SourceSize() const { return sourceSize_; }
    // Throws EReadError for bytes outside the source.
    void Read(std::int64_t position, std::span<char> buffer);
    // The same without a copy where the bytes lie in one block. The view lasts until the next call.
    std::string_view View(std::int64_t position, std::size_t count);

private:
    void CheckRange(std::int64_t position, std::size_t count) const;
    std::string_view BytesFrom(std::int64_t position);

    TFetch fetch_;
    std::int64_t sourceSize_;
    int blockSize_;
    std::size_t mostBlocks_;
    std::unordered_map<std::int64_t, std::string> blocks_; // by position
    std::deque<std::int64_t> arrivals_;
    std::int64_t lastStart_ = 0;
    std::string_view lastBlock_;
    std::string joined_;
};
