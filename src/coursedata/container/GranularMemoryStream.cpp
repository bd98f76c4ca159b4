#include "coursedata/container/GranularMemoryStream.h"

#include "platform/core/Exceptions.h"

#include <algorithm>
#include <bit>
#include <new>
#include <stdexcept>

std::int64_t TGranularMemoryStream::Write(const void* buffer, std::int64_t count)
{
    if (const std::int64_t end = Position() + count; count > 0 && Position() >= 0 && end > Size())
        Realloc(end);
    return TMemoryStream::Write(buffer, count);
}

void TGranularMemoryStream::SetGranularity(std::int64_t value)
{
    granularity_ =
        std::int64_t(std::bit_ceil(std::uint64_t(std::clamp(value, SmallestGranularity, LargestGranularity))));
}

void TGranularMemoryStream::Realloc(std::int64_t capacity)
{
    std::string& bytes = Bytes();
    if (capacity > 0 && capacity != std::ssize(bytes))
        capacity = (capacity + granularity_ - 1) / granularity_ * granularity_;
    try {
        if (capacity == 0 && bytes.empty())
            std::string().swap(bytes);
        else if (capacity > Capacity())
            bytes.reserve(capacity);
    } catch (const std::bad_alloc&) {
        throw EStreamError("Out of memory while expanding memory stream");
    } catch (const std::length_error&) {
        throw EStreamError("Out of memory while expanding memory stream");
    }
}
