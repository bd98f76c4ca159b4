// A file's bytes in memory, which the stream decoder reads through the host's callbacks as it reads a file on disk.
// Header only, so that the fuzz targets take it without linking the clip makers.
#pragma once

#include "vorbeo/Host.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

struct TFileInMemory
{
    std::string_view Bytes;
    size_t Position = 0;
};

// Returns the number of bytes taken, fewer at the end.
inline int32_t ReadFileInMemory(void* buffer, int32_t size, int32_t count, void* stream)
{
    auto& file = *static_cast<TFileInMemory*>(stream);
    const size_t taken = file.Bytes.substr(std::min(file.Position, file.Bytes.size()))
                             .copy(static_cast<char*>(buffer), size_t(size) * size_t(count));
    file.Position += taken;
    return int32_t(taken);
}

// As a file does: a position before the start fails and changes nothing.
inline int32_t SeekFileInMemory(void* stream, int32_t offset, int32_t origin)
{
    auto& file = *static_cast<TFileInMemory*>(stream);
    const int64_t position = (origin == SEEK_END ? int64_t(file.Bytes.size()) : 0) + offset;
    if (position < 0)
        return -1;
    file.Position = size_t(position);
    return 0;
}

inline constexpr THostCallbacks FileInMemoryCallbacks{.Read = ReadFileInMemory, .Seek = SeekFileInMemory};
