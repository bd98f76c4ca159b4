#include "coursedata/container/BlockCache.h"

#include "platform/core/Exceptions.h"

#include <algorithm>

TBlockCache::TBlockCache(TFetch fetch, std::int64_t sourceSize, int blockSize, std::size_t mostBlocks)
    : fetch_(std::move(fetch)), sourceSize_(sourceSize), blockSize_(blockSize), mostBlocks_(mostBlocks)
{}

void TBlockCache::CheckRange(std::int64_t position, std::size_t count) const
{
    if (position < 0 || std::int64_t(count) > sourceSize_ - position)
        throw EReadError("Stream read error");
}

// Up to the end of the position's block.
std::string_view TBlockCache::BytesFrom(std::int64_t position)
{
    if (position >= lastStart_ && position - lastStart_ < std::ssize(lastBlock_))
        return lastBlock_.substr(position - lastStart_);

    const std::int64_t start = position - position % blockSize_;
    auto found = blocks_.find(start);
    if (found == blocks_.end()) {
        std::string block(std::min<std::int64_t>(blockSize_, sourceSize_ - start), '\0');
        fetch_(start, block);
        if (arrivals_.size() == mostBlocks_) {
            blocks_.erase(arrivals_.front());
            arrivals_.pop_front();
        }
        found = blocks_.emplace(start, std::move(block)).first;
        arrivals_.push_back(start);
    }
    lastStart_ = start;
    lastBlock_ = found->second;
    return lastBlock_.substr(position - start);
}

void TBlockCache::Read(std::int64_t position, std::span<char> buffer)
{
    CheckRange(position, buffer.size());
    // Block by block, a long read would be a request for each.
    if (std::ssize(buffer) > 2 * blockSize_)
        return fetch_(position, buffer);
    while (!buffer.empty()) {
        const std::size_t count = BytesFrom(position).copy(buffer.data(), buffer.size());
        position += count;
        buffer = buffer.subspan(count);
    }
}

std::string_view TBlockCache::View(std::int64_t position, std::size_t count)
{
    CheckRange(position, count);
    if (count == 0)
        return {};
    if (const std::string_view bytes = BytesFrom(position); bytes.size() >= count)
        return bytes.substr(0, count);
    joined_.resize(count);
    Read(position, joined_);
    return joined_;
}
