// A real or a date-time as the stores keep it: its 8 bytes, little-endian.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

inline std::string RealToBytes(double value)
{
    return {reinterpret_cast<const char*>(&value), sizeof value};
}

inline std::optional<double> RealFromBytes(std::string_view bytes)
{
    double value = 0;
    if (bytes.size() != sizeof value)
        return std::nullopt;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}
