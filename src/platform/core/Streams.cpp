#include "platform/core/Streams.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::int64_t TStream::Write(const void*, std::int64_t)
{
    throw EWriteError("Stream write error");
}

std::int64_t TStream::Size()
{
    const std::int64_t position = Position();
    const std::int64_t size = Seek(0, SeekOrigin::End);
    SetPosition(position);
    return size;
}

std::int64_t TStream::Remaining()
{
    const std::int64_t position = Position();
    return position < 0 ? 0 : std::max<std::int64_t>(0, Size() - position);
}

void TStream::ReadBuffer(void* buffer, std::int64_t count)
{
    for (auto* next = static_cast<char*>(buffer); count != 0;) {
        const std::int64_t read = Read(next, count);
        if (read <= 0)
            throw EReadError("Stream read error");
        next += read;
        count -= read;
    }
}

std::string TStream::ReadBytes(std::int64_t count)
{
    if (count < 0 || count > Remaining())
        throw EReadError("Stream read error");
    std::string bytes(count, '\0');
    ReadBuffer(bytes.data(), count);
    return bytes;
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count)
{
    if (count != 0 && Write(buffer, count) != count)
        throw EWriteError("Stream write error");
}

std::int64_t TStream::SeekTarget(std::int64_t offset, SeekOrigin origin, std::int64_t position, std::int64_t size)
{
    return offset + (origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? position : size);
}

std::int64_t TStream::ReadHeld(std::string_view bytes, std::int64_t& position, void* buffer, std::int64_t count)
{
    const std::int64_t remaining = position < 0 ? 0 : std::max<std::int64_t>(0, std::ssize(bytes) - position);
    count = std::min(count, remaining);
    if (count <= 0)
        return 0;
    std::memcpy(buffer, bytes.data() + position, count);
    position += count;
    return count;
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count)
{
    return ReadHeld(bytes_, position_, buffer, count);
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count)
{
    if (position_ < 0 || count <= 0)
        return 0;
    if (position_ + count > Size())
        bytes_.resize(position_ + count);
    std::memcpy(bytes_.data() + position_, buffer, count);
    position_ += count;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, SeekOrigin origin)
{
    return position_ = SeekTarget(offset, origin, position_, Size());
}

void TMemoryStream::Clear()
{
    bytes_.clear();
    position_ = 0;
}

TFileStream::TFileStream(const QString& path)
{
    // Without O_NONBLOCK a name that leads to a pipe would hang the program.
    handle_ = ::open(ResolvePath(path).toUtf8().constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    int error = errno;
    if (struct stat status{}; handle_ >= 0) {
        if (::fstat(handle_, &status) == 0 && S_ISREG(status.st_mode))
            return;
        error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        ::close(handle_);
    }
    throw EFOpenError(Format("Cannot open file \"%s\". %s", path, SysErrorMessage(error)));
}

TFileStream::~TFileStream()
{
    ::close(handle_);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count)
{
    const std::int64_t read = ReadAt(position_, buffer, count);
    position_ += read;
    return read;
}

std::int64_t TFileStream::Seek(std::int64_t offset, SeekOrigin origin)
{
    return position_ = SeekTarget(offset, origin, position_, origin == SeekOrigin::End ? Size() : 0);
}

std::int64_t TFileStream::Size()
{
    struct stat status
    {
    };
    if (::fstat(handle_, &status) != 0)
        throw EReadError("Stream read error. " + SysErrorMessage(errno));
    return status.st_size;
}

std::int64_t TFileStream::ReadAt(std::int64_t position, void* buffer, std::int64_t count) const
{
    std::int64_t done = 0;
    while (position >= 0 && done < count) {
        const ssize_t read = ::pread(handle_, static_cast<char*>(buffer) + done, count - done, position + done);
        if (read == 0)
            break;
        if (read > 0)
            done += read;
        else if (errno != EINTR)
            throw EReadError("Stream read error. " + SysErrorMessage(errno));
    }
    return done;
}
