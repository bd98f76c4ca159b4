#include "media/video/avi/AviFile.h"

#include "platform/core/Streams.h"

#include <algorithm>

namespace {

constexpr int CodeSize = 4;
constexpr int ChunkHeaderSize = 8;
// What is read of the main header and of a stream header; a file that ends inside them is cut.
constexpr int MainHeaderSize = 56;
constexpr int StreamHeaderSize = 64;
constexpr std::int64_t LargestChunk = 64 << 20;
constexpr std::int64_t LargestFormat = 1 << 20;

} // namespace

TAviFile::TAviFile(TStream& stream) : stream_(stream), size_(stream.Size())
{
    TRange file{0, size_};
    TRange riff = Descend(file, "RIFF", "AVI ", 1);
    TRange headers = Descend(riff, "LIST", "hdrl", 2);
    microsecondsPerFrame_ = LeadingRecord<std::uint32_t>(Read(Descend(headers, "avih", {}, 3), MainHeaderSize));
    video_ = ReadStreamHeaders(headers, "vids", 4, "FAVIStreamHeader1.fcctype <> streamtypeVIDEO");
    audio_ = ReadStreamHeaders(headers, "auds", 6, "FAVIStreamHeader2.fcctype <> streamtypeAUDIO");
    movie_ = Descend(riff, "LIST", "movi", 9);
    movie_.End = std::min(movie_.End, size_);
}

TAviFile::TStreamHeaders TAviFile::ReadStreamHeaders(TRange& headers, std::string_view type, int firstStep,
                                                     const char* wrongType)
{
    TRange list = Descend(headers, "LIST", "strl", firstStep);
    const std::string codes = Read(Descend(list, "strh", {}, firstStep + 1), StreamHeaderSize);
    if (!codes.starts_with(type))
        throw EVideoError(wrongType);
    return {codes.substr(CodeSize, CodeSize), Read(Descend(list, "strf", {}, firstStep + 2), LargestFormat)};
}

std::string TAviFile::Read(TRange range, std::int64_t most)
{
    const std::int64_t count = std::min(range.End - range.Start, most);
    if (range.Start + count > size_)
        throw EVideoError("mmioRead");
    stream_.SetPosition(range.Start);
    return stream_.ReadBytes(count);
}

std::optional<TAviFile::TChunk> TAviFile::TakeChunk(TRange& range)
{
    if (range.Start + ChunkHeaderSize > std::min(range.End, size_))
        return std::nullopt;
    const std::string header = Read(range, ChunkHeaderSize);
    const std::int64_t size = LeadingRecord<std::uint32_t>(header.substr(CodeSize));
    const std::int64_t start = range.Start + ChunkHeaderSize;
    range.Start = start + size + size % 2;
    return TChunk{header.substr(0, CodeSize), {start, start + size}};
}

std::string TAviFile::ListType(const TChunk& chunk)
{
    return Read({chunk.Data.Start, std::min(chunk.Data.End, size_)}, CodeSize);
}

TAviFile::TRange TAviFile::Descend(TRange& parent, std::string_view name, std::string_view listType, int step)
{
    while (const auto chunk = TakeChunk(parent))
        if (chunk->Name == name && (listType.empty() || ListType(*chunk) == listType))
            return {chunk->Data.Start + std::ssize(listType), chunk->Data.End};
    throw EVideoError(QString("mmioDescend #%1").arg(step));
}

std::optional<TAviChunk> TAviFile::NextChunk()
{
    while (const auto chunk = TakeChunk(movie_)) {
        const auto& [name, data] = *chunk;
        if (name == "LIST" && ListType(*chunk) == "rec ") {
            movie_.Start = data.Start + CodeSize;
            continue;
        }
        if (name == "idx1" || data.End > size_)
            break;
        if (name == "JUNK" || name.starts_with("ix"))
            continue;
        if ((name != "00dc" && name != "00db" && name != "01wb") || data.End - data.Start > LargestChunk)
            throw EVideoError("Unexpected stream data");
        const AviChunkKind kind = name == "01wb"   ? AviChunkKind::Sound
                                  : name == "00db" ? AviChunkKind::UncompressedFrame
                                                   : AviChunkKind::Frame;
        return TAviChunk{kind, Read(data, LargestChunk)};
    }
    return std::nullopt;
}
