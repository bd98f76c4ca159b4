// Zip archives and zlib streams in memory. What is unpacked is bounded, since both come from outside.
#pragma once

#include "platform/core/Exceptions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct EZipError : Exception
{
    using Exception::Exception;
};

inline constexpr std::size_t DefaultUnpackLimit = std::size_t(512) << 20;

class TZipArchive
{
public:
    struct Member
    {
        QString Name; // as stored: pass it through ConfinePath before using it as a path
        std::string Bytes;
    };

    // Unpacks all files. Throws EZipError for a damaged archive, an encrypted member, an unknown method, or more
    // than the limit in all.
    static TZipArchive Read(std::string_view bytes, std::size_t limit = DefaultUnpackLimit);
    // Deflates at the zlib level given, or at the library's default.
    std::string Write(std::optional<int> deflateLevel = std::nullopt) const;

    const std::vector<Member>& Members() const { return members_; }
    // Names compare without case, and with either slash.
    const std::string* Find(const QString& name) const;
    // Replaces a member of the same name.
    void Put(const QString& name, std::string bytes);
    void Remove(const QString& name);

private:
    std::vector<Member> members_;
};

// Both throw EZipError; Inflate also for a stream that is cut or holds more than the limit.
std::string Deflate(std::string_view bytes, int level = 9);
std::string Inflate(std::string_view bytes, std::size_t limit = DefaultUnpackLimit);
