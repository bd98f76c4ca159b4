#include "support/containers/ContainerWriter.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Streams.h"
#include "platform/core/Text.h"
#include "platform/core/Zip.h"

#include <algorithm>

// The numbers of the format are written out here on purpose, so that tests check the reader against a second source.
namespace {

constexpr int NameLength = 12;
constexpr char ScrambleValue = 0x5A;
constexpr std::uint8_t ScrambledFlag = 8;
constexpr int ProbeOffset = 0x1C;

std::string Header(const TContainerFormat& format, std::size_t entryCount, std::size_t tableSize)
{
    TMemoryStream header;
    header.WriteBytes("BFBL");
    header.WriteValue(std::uint16_t(format.Version << 8));
    header.WriteValue(std::uint32_t(format.Compressed ? tableSize : 0));
    header.WriteValue(std::uint32_t(entryCount));
    if (format.Version >= 3) {
        header.WriteValue<std::uint16_t>(36);
        header.WriteValue<std::uint16_t>(22);
        header.WriteValue<std::uint32_t>(0);
        header.WriteValue(format.Date);
        header.WriteValue(std::uint8_t(format.Compressed));
        header.WriteValue(std::uint8_t(format.Order));
        header.WriteValue(std::int32_t(format.Link));
    }
    return header.Bytes();
}

} // namespace

TContainerWriter& TContainerWriter::Add(const QString& name, std::string_view bytes)
{
    if (name.size() > NameLength)
        throw Exception("An item's name has at most 12 characters: " + name);
    Remove(name);
    items_.push_back({name, std::string(bytes)});
    return *this;
}

TContainerWriter& TContainerWriter::Add(const TTableWriter& table)
{
    const TTableWriter::TFiles files = table.Write();
    if (table.HasBlobs())
        Add(ChangeFileExt(table.FileName(), ".AMB"), files.Blobs);
    return Add(table.FileName(), files.Table);
}

TContainerWriter& TContainerWriter::Remove(const QString& name)
{
    std::erase_if(items_, [&](const Item& item) { return SameText(item.Name, name); });
    return *this;
}

std::string TContainerWriter::EntryTable(const TContainerFormat& format, std::size_t firstOffset) const
{
    TMemoryStream table;
    std::size_t offset = firstOffset;
    for (const Item& item : items_) {
        table.WriteValue(std::uint8_t(item.Name.size()));
        table.WriteBytes(WideToAnsi(item.Name.leftJustified(NameLength, u'\0')));
        table.WriteValue(std::uint32_t(item.Bytes.size()));
        table.WriteValue(std::uint32_t(item.Bytes.empty() ? 0 : offset));
        if (format.Version >= 3)
            table.WriteValue<std::uint8_t>(format.Scrambled ? ScrambledFlag : 0);
        offset += item.Bytes.size();
    }
    return format.Compressed ? Deflate(table.Bytes()) : table.Bytes();
}

std::string TContainerWriter::Bytes(const TContainerFormat& format, std::string prefix) const
{
    // A packed table's size depends on the offsets in it, so the items move back until it fits before them.
    std::string file = std::move(prefix);
    std::string directory;
    std::size_t firstOffset = 0;
    do {
        firstOffset = file.size() + directory.size();
        const std::string table = EntryTable(format, firstOffset);
        directory = Header(format, items_.size(), table.size()) + table;
    } while (file.size() + directory.size() > firstOffset);

    file += directory;
    file.resize(firstOffset);
    for (const Item& item : items_)
        file += item.Bytes;
    if (format.Scrambled)
        std::for_each(file.begin() + firstOffset, file.end(), [](char& byte) { byte ^= ScrambleValue; });
    return file;
}

void TContainerWriter::Save(const QString& path, const TContainerFormat& format) const
{
    SafeSave(path, Bytes(format));
}

void TContainerWriter::SaveAsFolder(const QString& folder) const
{
    ForceDirectories(folder);
    for (const Item& item : items_)
        SafeSave(JoinPath(folder, item.Name), item.Bytes);
}

std::string ExecutableStub(std::int32_t containerOffset)
{
    TMemoryStream stub(std::string(ExecutableStubSize, '\0'));
    stub.WriteBytes("MZ");
    stub.SetPosition(ProbeOffset);
    stub.WriteValue(containerOffset);
    return stub.Bytes();
}
