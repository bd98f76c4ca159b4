// An open file descriptor that closes itself. For use inside platform/ only.
#pragma once

#include <string_view>
#include <utility>

#include <cerrno>
#include <unistd.h>

class TFileHandle
{
public:
    explicit TFileHandle(int handle) : handle_(handle) {}
    TFileHandle(TFileHandle&& other) noexcept : handle_(other.Release()) {}
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    ~TFileHandle()
    {
        if (IsOpen())
            ::close(handle_);
    }

    bool IsOpen() const { return handle_ >= 0; }
    int Get() const { return handle_; }
    int Release() { return std::exchange(handle_, -1); }

    // On failure errno says why.
    bool WriteAll(std::string_view bytes) const
    {
        while (!bytes.empty()) {
            const ssize_t written = ::write(handle_, bytes.data(), bytes.size());
            if (written > 0)
                bytes.remove_prefix(written);
            else if (errno != EINTR)
                return false;
        }
        return true;
    }

private:
    int handle_;
};
