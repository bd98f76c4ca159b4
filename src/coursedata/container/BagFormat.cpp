#include "coursedata/container/BagFormat.h"

#include "base/DebugIF.h"
#include "coursedata/container/BagErrors.h"
#include "platform/core/Format.h"
#include "platform/core/Streams.h"
#include "platform/core/Text.h"
#include "platform/core/Trailer.h"
#include "platform/core/Zip.h"

#include <algorithm>

namespace {

constexpr std::string_view Signature = "BFBL";
constexpr std::string_view ElfMagic = "\177ELF";
constexpr int ProbeValueOffset = 0x1C;

constexpr std::uint16_t Version2 = 0x0200;
constexpr std::uint16_t Version3 = 0x0300;
constexpr int HeaderSize2 = 14;
constexpr int HeaderSize3 = 36;
constexpr int SizesEnd = 18; // where a version-3 header's own size and its entries' size end
constexpr int EntrySize2 = 21;
constexpr int EntrySize3 = 22;
constexpr std::uint8_t PackedTableFlag = 1;
constexpr std::uint8_t ScrambledFlag = 8;
constexpr char ScrambleValue = 0x5A;

// Three million items: far beyond any course, and little enough to allocate on a file's word.
constexpr std::int64_t LargestTable = 64 << 20;

std::string ReadUpTo(TStream& stream, int count)
{
    std::string bytes(count, '\0');
    bytes.resize(stream.Read(bytes.data(), count));
    return bytes;
}

void ReadVersion3Fields(TMemoryStream& fields, TBagHeader& header)
{
    const int headerSize = fields.ReadValue<std::uint16_t>();
    const int entrySize = fields.ReadValue<std::uint16_t>();
    if (headerSize != HeaderSize3 || entrySize != EntrySize3)
        throw EBaggage(Format("Wrong header size (%d) or entry size (%d)!", headerSize, entrySize));
    fields.ReadValue<std::uint32_t>(); // reserved
    header.Date = fields.ReadValue<double>();
    header.IsTablePacked = fields.ReadValue<std::uint8_t>() & PackedTableFlag;
    header.Order = fields.ReadValue<std::int8_t>();
    header.Link = fields.ReadValue<std::int32_t>();
}

// Takes both versions' bytes in one read, which is one request to a server, and steps back behind a short header.
TBagHeader ReadHeader(TStream& stream, std::string& bytes)
{
    // A version-3 header cut short reads as zeros, so that the missing table behind it is what is reported.
    std::string start(HeaderSize3, '\0');
    const std::int64_t got = stream.Read(start.data(), HeaderSize3);
    if (got < HeaderSize2)
        throw EBaggage("Could not read baggage header!");
    TMemoryStream fields(std::move(start));
    if (fields.ReadBytes(Signature.size()) != Signature)
        throw EBaggage(Format("Wrong signature!\n\n%s",
                              HexDump(fields.Bytes().substr(0, HeaderSize2), ProbeSize, false, ProbeSize)));

    TBagHeader header;
    header.Version = fields.ReadValue<std::uint16_t>();
    header.PackedTableSize = fields.ReadValue<std::uint32_t>();
    header.EntryCount = fields.ReadValue<std::uint32_t>();
    if (header.Version == Version3 && got < SizesEnd)
        throw EBaggage("Could not read baggage header!");
    if (header.Version == Version3)
        ReadVersion3Fields(fields, header);
    else if (header.Version != Version2)
        throw EBaggage("Wrong version!");

    const std::int64_t used = std::min(got, fields.Position());
    stream.Seek(used - got, SeekOrigin::Current);
    bytes = fields.Bytes().substr(0, used);
    return header;
}

TBagEntry ReadEntry(TStream& table, bool hasFlags)
{
    TBagEntry entry;
    const int length = table.ReadValue<std::uint8_t>();
    entry.Name = table.ReadBytes(ItemNameLength).substr(0, length);
    entry.Size = table.ReadValue<std::uint32_t>();
    entry.Offset = table.ReadValue<std::uint32_t>();
    entry.IsScrambled = hasFlags && (table.ReadValue<std::uint8_t>() & ScrambledFlag);
    return entry;
}

} // namespace

std::int64_t TBagDirectory::HighestEnd() const
{
    std::int64_t end = 0;
    for (const TBagEntry& entry : Entries)
        end = std::max(end, std::int64_t(entry.Offset) + entry.Size);
    return end;
}

std::int32_t GetBaggageLocation(TStream& stream, bool keepMarkOnly)
{
    TMemoryStream probe(ReadUpTo(stream, ProbeSize));
    const std::string& start = probe.Bytes();
    if (start.size() < ProbeSize)
        return BagLocation::Unknown;
    if (start.starts_with(Signature))
        return BagLocation::Start;

    std::int32_t location = BagLocation::Unknown;
    if (start.starts_with(ElfMagic)) {
        const auto trailer = TExecutableTrailer::Read(stream);
        location = trailer ? trailer->ContainerOffset : BagLocation::Start;
    } else if (start.starts_with("MZ") || start.starts_with("BF")) {
        probe.SetPosition(ProbeValueOffset);
        location = probe.ReadValue<std::int32_t>();
    }
    return location == BagLocation::MarkOnly && !keepMarkOnly ? BagLocation::Start : location;
}

TBagHeader ReadBagHeader(TStream& stream)
{
    std::string bytes;
    return ReadHeader(stream, bytes);
}

TBagDirectory ReadEntries(TStream& stream)
{
    TBagDirectory directory;
    const TBagHeader& header = directory.Header = ReadHeader(stream, directory.Bytes);
    const bool hasFlags = header.Version == Version3;
    const std::int64_t tableSize = std::int64_t(header.EntryCount) * (hasFlags ? EntrySize3 : EntrySize2);
    const std::int64_t storedSize = header.IsTablePacked ? header.PackedTableSize : tableSize;
    if (storedSize > stream.Remaining() || std::max(storedSize, tableSize) > LargestTable)
        throw EBaggage("Unexpected EOF");

    const std::string stored = ReadUpTo(stream, int(storedSize));
    directory.Bytes += stored;
    TMemoryStream table(header.IsTablePacked ? Inflate(stored, LargestTable) : stored);
    if (table.Size() < tableSize)
        throw EBaggage("Unexpected EOF");

    directory.Entries.reserve(header.EntryCount);
    while (directory.Entries.size() < header.EntryCount)
        directory.Entries.push_back(ReadEntry(table, hasFlags));
    return directory;
}

void SortByName(std::vector<TBagEntry>& entries)
{
    std::ranges::stable_sort(
        entries, [](std::string_view a, std::string_view b) { return CompareText(a, b) < 0; }, &TBagEntry::Name);
}

void UnscrambleBuffer(std::span<char> bytes)
{
    // The compiler turns a loop of fixed length into vector instructions.
    constexpr std::size_t Step = 64;
    for (; bytes.size() >= Step; bytes = bytes.subspan(Step))
        for (char& byte : bytes.first<Step>())
            byte ^= ScrambleValue;
    for (char& byte : bytes)
        byte ^= ScrambleValue;
}
