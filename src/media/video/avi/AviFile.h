// The structure of an AVI file with a video stream and then a sound stream: its headers and its chunks in order.
#pragma once

#include "platform/core/Exceptions.h"

#include <optional>
#include <string>

class TStream;

// The message names the step that failed.
struct EVideoError : Exception
{
    using Exception::Exception;
};

enum class AviChunkKind
{
    Frame,
    UncompressedFrame,
    Sound
};

struct TAviChunk
{
    AviChunkKind Kind;
    std::string Bytes;
};

class TAviFile
{
public:
    // Reads the headers, or throws. The stream must outlive the object.
    explicit TAviFile(TStream& stream);

    std::uint32_t MicrosecondsPerFrame() const { return microsecondsPerFrame_; }
    const std::string& VideoHandler() const { return video_.Handler; }
    const std::string& VideoFormat() const { return video_.Format; }
    const std::string& AudioFormat() const { return audio_.Format; }

    // Nothing at the end, also that of a file that was cut short. Throws for a chunk of an unknown kind.
    std::optional<TAviChunk> NextChunk();

private:
    struct TRange
    {
        std::int64_t Start = 0;
        std::int64_t End = 0;
    };
    struct TChunk
    {
        std::string Name;
        TRange Data; // may reach beyond the file
    };
    struct TStreamHeaders
    {
        std::string Handler;
        std::string Format;
    };

    std::optional<TChunk> TakeChunk(TRange& range);
    std::string ListType(const TChunk& chunk);
    TRange Descend(TRange& parent, std::string_view name, std::string_view listType, int step);
    std::string Read(TRange range, std::int64_t most);
    TStreamHeaders ReadStreamHeaders(TRange& headers, std::string_view type, int firstStep, const char* wrongType);

    TStream& stream_;
    std::int64_t size_;
    std::uint32_t microsecondsPerFrame_ = 0;
    TStreamHeaders video_;
    TStreamHeaders audio_;
    TRange movie_; // what is left of it
};

// The record at the start of the bytes, filled up with zeros.
template <class Record>
Record LeadingRecord(std::string_view bytes)
{
    Record record{};
    bytes.copy(reinterpret_cast<char*>(&record), sizeof record);
    return record;
}
