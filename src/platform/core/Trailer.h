// The 16 bytes that end our executables: the file version, "BFEX", and where the program's container is.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class TStream;

struct TExecutableTrailer
{
    static constexpr int Size = 16;

    std::array<std::uint16_t, 4> Version{};
    std::int32_t ContainerOffset = 0;

    // Nothing for a file that has no trailer or cannot be read.
    static std::optional<TExecutableTrailer> Read(TStream& file);
    static std::optional<TExecutableTrailer> Read(const QString& path);
    std::string ToBytes() const;
};
