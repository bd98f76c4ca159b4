// Seekable byte streams over memory and files. Bytes travel as std::string; numbers are little-endian.
// Files are only read through a stream: writing goes through SafeSave.
#pragma once

#include <QString>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

static_assert(std::endian::native == std::endian::little);

enum class SeekOrigin
{
    Begin,
    Current,
    End
};

class TStream
{
public:
    virtual ~TStream() = default;

    // Returns the number of bytes read, which is short at the end.
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    // Throws EWriteError unless overridden.
    virtual std::int64_t Write(const void* buffer, std::int64_t count);
    // Returns the new position.
    virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
    virtual std::int64_t Size();

    std::int64_t Position() { return Seek(0, SeekOrigin::Current); }
    void SetPosition(std::int64_t position) { Seek(position, SeekOrigin::Begin); }
    std::int64_t Remaining();

    // These transfer everything or throw. ReadBytes checks the count before it allocates.
    void ReadBuffer(void* buffer, std::int64_t count);
    std::string ReadBytes(std::int64_t count);
    std::string ReadToEnd() { return ReadBytes(Remaining()); }
    void WriteBuffer(const void* buffer, std::int64_t count);
    void WriteBytes(std::string_view bytes) { WriteBuffer(bytes.data(), std::ssize(bytes)); }

    template <class T>
    T ReadValue()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        ReadBuffer(&value, sizeof value);
        return value;
    }
    template <class T>
    void WriteValue(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        WriteBuffer(&value, sizeof value);
    }

protected:
    // Where a Seek leads in a stream that keeps its own position.
    static std::int64_t SeekTarget(std::int64_t offset, SeekOrigin origin, std::int64_t position, std::int64_t size);
    // A Read from bytes held in memory at a position of the stream's own, which it moves on.
    static std::int64_t ReadHeld(std::string_view bytes, std::int64_t& position, void* buffer, std::int64_t count);
};

class TMemoryStream : public TStream
{
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override { return std::ssize(bytes_); }

    const std::string& Bytes() const { return bytes_; }
    std::string& Bytes() { return bytes_; }
    void Clear();

private:
    std::string bytes_;
    std::int64_t position_ = 0;
};

// Reads bytes that it does not own, and that must outlive it.
class TViewStream : public TStream
{
public:
    explicit TViewStream(std::string_view bytes) : bytes_(bytes) {}

    std::int64_t Read(void* buffer, std::int64_t count) override { return ReadHeld(bytes_, position_, buffer, count); }
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override
    {
        return position_ = SeekTarget(offset, origin, position_, std::ssize(bytes_));
    }
    std::int64_t Size() override { return std::ssize(bytes_); }

private:
    std::string_view bytes_;
    std::int64_t position_ = 0;
};

class TFileStream : public TStream
{
public:
    // Opens for reading, or throws EFOpenError.
    explicit TFileStream(const QString& path);
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;
    ~TFileStream() override;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Size() override;
    // Leaves the position alone, so several threads may call it at once.
    std::int64_t ReadAt(std::int64_t position, void* buffer, std::int64_t count) const;

private:
    int handle_ = -1;
    std::int64_t position_ = 0;
};
