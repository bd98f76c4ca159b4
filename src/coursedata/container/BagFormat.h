// The bytes of a container file: the probe that finds it, its header and its entry table.
// docs/formats/container.md describes them.
#pragma once

#include "platform/core/DateTime.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TStream;

inline constexpr int ItemNameLength = 12;
inline constexpr int ProbeSize = 32;

// What the probe gives besides the offset of a header.
namespace BagLocation {
inline constexpr std::int32_t Start = 0; // in an executable: no container
inline constexpr std::int32_t Unknown = -1;
inline constexpr std::int32_t MarkOnly = -2;
inline constexpr std::int32_t Sibling = -128;
} // namespace BagLocation

struct TBagHeader
{
    std::uint16_t Version = 0;
    std::uint32_t PackedTableSize = 0;
    std::uint32_t EntryCount = 0;
    TDateTime Date = 0;
    bool IsTablePacked = false;
    std::int8_t Order = 0;
    std::int32_t Link = 0;
};

struct TBagEntry
{
    std::string Name;
    std::uint32_t Size = 0;
    std::uint32_t Offset = 0; // from the start of the file, not of the container
    bool IsScrambled = false;
};

struct TBagDirectory
{
    // Where the item ends that ends last.
    std::int64_t HighestEnd() const;

    TBagHeader Header;
    std::vector<TBagEntry> Entries;
    std::string Bytes; // header and table as they are stored
};

// Probes from the stream's position.
std::int32_t GetBaggageLocation(TStream& stream, bool keepMarkOnly = false);
// Both read from the stream's position, and throw EBaggage for what is no container.
TBagHeader ReadBagHeader(TStream& stream);
TBagDirectory ReadEntries(TStream& stream);

// By name without case, as lookups expect; equal names keep their order.
void SortByName(std::vector<TBagEntry>& entries);

void UnscrambleBuffer(std::span<char> bytes);
