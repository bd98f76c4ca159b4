// A memory stream whose room grows in steps of a power of two between 4 KB and 8 MB, so that a stream filled piece
// by piece is seldom copied. Blob values of tables are handed out in one.
#pragma once

#include "platform/core/Streams.h"

class TGranularMemoryStream : public TMemoryStream
{
public:
    static constexpr std::int64_t DefaultGranularity = 8192;
    static constexpr std::int64_t SmallestGranularity = 4096;
    static constexpr std::int64_t LargestGranularity = 8 * 1024 * 1024;

    std::int64_t Write(const void* buffer, std::int64_t count) override;

    std::int64_t Granularity() const { return granularity_; }
    // Takes the smallest power of two that is not below the value, within the bounds.
    void SetGranularity(std::int64_t value);
    std::int64_t Capacity() const { return std::int64_t(Bytes().capacity()); }
    // Makes room for at least that many bytes, rounded up to the step unless it is the present size; 0 frees an
    // empty stream's room. Throws EStreamError when the memory cannot be had.
    void Realloc(std::int64_t capacity);

private:
    std::int64_t granularity_ = DefaultGranularity;
};
