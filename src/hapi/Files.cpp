#include "hapi/Files.h"

#include "hapi/Status.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <sys/mman.h>
#include <unistd.h>

namespace hapi {

namespace {

std::atomic<HapiFileFunc> fileCallback{nullptr};

std::string ReadThroughCallback(HapiFileFunc callback, const std::string& name)
{
    const intptr_t stream = callback(0, HapiFileOpen, intptr_t(name.c_str()), 0);
    if (stream == 0)
        Fail("Cannot open \"" + name + "\"", HapiErrorFile);
    std::string bytes;
    char block[65536];
    for (;;) {
        const intptr_t count = callback(stream, HapiFileRead, intptr_t(block), intptr_t(sizeof block));
        if (count < 0) {
            callback(stream, HapiFileClose, 0, 0);
            Fail("Cannot read \"" + name + "\"", HapiErrorFile);
        }
        if (count == 0)
            break;
        bytes.append(block, size_t(count));
    }
    callback(stream, HapiFileClose, 0, 0);
    return bytes;
}

} // namespace

void SetFileCallback(HapiFileFunc callback)
{
    fileCallback = callback;
}

std::string ReadDataFile(const std::string& name)
{
    if (name.empty())
        Fail("A data file has no name", HapiErrorFile);
    if (const auto callback = fileCallback.load())
        return ReadThroughCallback(callback, name);
    std::ifstream file(name, std::ios::binary);
    if (!file)
        Fail("Cannot open \"" + name + "\"", HapiErrorFile);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad())
        Fail("Cannot read \"" + name + "\"", HapiErrorFile);
    return std::move(bytes).str();
}

MemoryFile::MemoryFile(const std::string& name, const std::string& bytes) : fd_(memfd_create(name.c_str(), MFD_CLOEXEC))
{
    if (fd_ < 0)
        Fail("Cannot hold \"" + name + "\" in memory", HapiErrorMemory);
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t written = write(fd_, bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            close(fd_);
            Fail("Cannot hold \"" + name + "\" in memory", HapiErrorMemory);
        }
        done += size_t(written);
    }
}

MemoryFile::~MemoryFile()
{
    close(fd_);
}

std::string MemoryFile::Path() const
{
    return "/proc/self/fd/" + std::to_string(fd_);
}

} // namespace hapi
