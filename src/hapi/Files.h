// The library's data files: read whole through the host's file callback, or from disk without one.
#pragma once

#include "hapi/Hapi.h"

#include <string>

namespace hapi {

void SetFileCallback(HapiFileFunc callback);

// The whole file; a file that cannot be opened or read fails as HapiErrorFile.
std::string ReadDataFile(const std::string& name);

// An anonymous in-memory file with these bytes, open for as long as the object lives, for a library that wants
// a path: Path() names it.
class MemoryFile
{
public:
    MemoryFile(const std::string& name, const std::string& bytes);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::string Path() const;

private:
    int fd_;
};

} // namespace hapi
