#include "vorbeo/Demuxer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

TDemuxer::TDemuxer(const THostCallbacks& host, void* stream) : host_(host), stream_(stream)
{
    ogg_sync_init(&sync_);
}

TDemuxer::~TDemuxer()
{
    ogg_sync_clear(&sync_);
    if (host_.Close)
        host_.Close(stream_);
}

void TDemuxer::SetReadChunk(int bytes)
{
    constexpr int Largest = 16 << 20;
    readChunk_ = bytes > 0 ? std::min(bytes, Largest) : DefaultReadChunk;
}

bool TDemuxer::ReadPage(ogg_page& page)
{
    while (!endOfData_) {
        const int found = ogg_sync_pageout(&sync_, &page);
        if (found > 0)
            return true;
        if (found < 0)
            continue;
        char* buffer = ogg_sync_buffer(&sync_, readChunk_);
        const int count = buffer && host_.Read ? host_.Read(buffer, 1, readChunk_, stream_) : 0;
        endOfData_ = count <= 0 || ogg_sync_wrote(&sync_, count) != 0;
        readOffset_ += std::max(count, 0);
    }
    return false;
}

void TDemuxer::HandOut(ogg_page& page)
{
    if (const auto stream = streams_.find(ogg_page_serialno(&page)); stream != streams_.end())
        ogg_stream_pagein(&stream->second.State, &page);
}

std::optional<int> TDemuxer::NextStream()
{
    ogg_page page;
    if (!ReadPage(page))
        return std::nullopt;
    const int serial = ogg_page_serialno(&page);
    const bool begins = ogg_page_bos(&page) && streams_.try_emplace(serial, serial).second;
    HandOut(page);
    return begins ? std::optional(serial) : std::nullopt;
}

bool TDemuxer::TakePacket(int serial, ogg_packet& packet)
{
    const auto stream = streams_.find(serial);
    if (stream == streams_.end())
        return false;
    int result = 0;
    do
        result = ogg_stream_packetout(&stream->second.State, &packet);
    while (result < 0); // a gap in the data
    return result > 0;
}

bool TDemuxer::NextPacket(int serial, ogg_packet& packet)
{
    while (!TakePacket(serial, packet)) {
        const auto stream = streams_.find(serial);
        ogg_page page;
        if (stream == streams_.end() || ogg_stream_eos(&stream->second.State) || !ReadPage(page))
            return false;
        HandOut(page);
    }
    return true;
}

void TDemuxer::VisitPages(int64_t offset, int64_t limit, const std::function<bool(const TPageMark&)>& visit)
{
    host_.Seek(stream_, int32_t(offset), SEEK_SET);
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    int64_t pageStart = offset;
    int64_t read = 0;
    for (bool goesOn = true; goesOn && read < limit;) {
        const int wanted = int(std::min<int64_t>(readChunk_, limit - read));
        char* buffer = ogg_sync_buffer(&sync, wanted);
        const int count = buffer ? host_.Read(buffer, 1, wanted, stream_) : 0;
        if (count <= 0 || ogg_sync_wrote(&sync, count) != 0)
            break;
        read += count;
        ogg_page page;
        for (long found = 0; goesOn && (found = ogg_sync_pageseek(&sync, &page)) != 0; pageStart += std::abs(found))
            if (found > 0 && ogg_page_granulepos(&page) >= 0)
                goesOn = visit({pageStart, ogg_page_serialno(&page), ogg_page_granulepos(&page)});
    }
    ogg_sync_clear(&sync);
}

void TDemuxer::ReturnToReading()
{
    host_.Seek(stream_, int32_t(readOffset_), SEEK_SET);
}

// A seek back from the end by more than the size fails and leaves the stream at its end, where nothing can be read.
int64_t TDemuxer::Size()
{
    const auto reaches = [this](int64_t back) {
        char byte = 0;
        host_.Seek(stream_, 0, SEEK_END);
        host_.Seek(stream_, int32_t(-back), SEEK_END);
        return host_.Read(&byte, 1, 1, stream_) == 1;
    };
    if (!size_) {
        int64_t low = 0;
        int64_t high = 1;
        for (; high <= Largest && reaches(high); high *= 2)
            low = high;
        while (high - low > 1) {
            const int64_t middle = low + (high - low) / 2;
            (reaches(middle) ? low : high) = middle;
        }
        size_ = low;
    }
    return *size_;
}

std::optional<TDemuxer::TPageMark> TDemuxer::FindLastPage(int serial, int otherSerial)
{
    constexpr int64_t FirstWindow = 5000;
    if (!host_.Seek || !host_.Read)
        return std::nullopt;

    const int64_t size = Size();
    std::optional<TPageMark> last;
    for (int64_t window = FirstWindow; !last; window *= 2) {
        const int64_t start = std::max<int64_t>(size - window, 0);
        VisitPages(start, size - start, [&](const TPageMark& page) {
            if (page.Serial == serial || page.Serial == otherSerial)
                last = page;
            return true;
        });
        if (start == 0)
            break;
    }
    ReturnToReading();
    return last;
}

// Only the header is read: the next page starts right after the body whose size it gives.
std::optional<TDemuxer::TPageHeader> TDemuxer::HeaderAt(int64_t offset)
{
    constexpr size_t FixedSize = 27;
    constexpr size_t GranuleOffset = 6;
    constexpr size_t SerialOffset = 14;
    std::array<unsigned char, FixedSize + 255> bytes{};
    host_.Seek(stream_, int32_t(offset), SEEK_SET);
    const int count = host_.Read(bytes.data(), 1, int(bytes.size()), stream_);
    const size_t segments = bytes[FixedSize - 1];
    if (count < int(FixedSize + segments) || std::memcmp(bytes.data(), "OggS", 4) != 0 || bytes[4] != 0)
        return std::nullopt;
    TPageHeader header{.Mark = {.Offset = offset}, .Size = int64_t(FixedSize + segments)};
    std::memcpy(&header.Mark.Granule, &bytes[GranuleOffset], sizeof header.Mark.Granule);
    std::memcpy(&header.Mark.Serial, &bytes[SerialOffset], sizeof header.Mark.Serial);
    for (size_t segment = 0; segment < segments; ++segment)
        header.Size += bytes[FixedSize + segment];
    return header;
}

// The first page from the offset on: a capture pattern whose page is followed by another or by the end.
std::optional<TDemuxer::TPageHeader> TDemuxer::FirstHeaderFrom(int64_t offset)
{
    constexpr int64_t Step = 4096;
    constexpr int64_t Reach = 1 << 17; // more than a page
    std::string bytes;
    for (int64_t from = offset; from < std::min(offset + Reach, Size()); from += Step) {
        // The pattern may begin in the bytes read before.
        const size_t searched = bytes.size() < 3 ? 0 : bytes.size() - 3;
        bytes.resize(bytes.size() + size_t(Step));
        host_.Seek(stream_, int32_t(from), SEEK_SET);
        const int count = host_.Read(&bytes[bytes.size() - size_t(Step)], 1, int(Step), stream_);
        bytes.resize(bytes.size() - size_t(Step) + size_t(std::max(count, 0)));
        for (size_t found = bytes.find("OggS", searched); found != std::string::npos;
             found = bytes.find("OggS", found + 1)) {
            const auto header = HeaderAt(offset + int64_t(found));
            const int64_t next = header ? header->Mark.Offset + header->Size : 0;
            if (header && (next >= Size() || HeaderAt(next)))
                return header;
        }
        if (count <= 0)
            break;
    }
    return std::nullopt;
}

std::optional<TDemuxer::TPageMark> TDemuxer::FindPageBefore(int serial, const TGranuleTest& isBefore)
{
    constexpr int64_t Span = 1 << 16; // below this the pages are stepped through one after another
    if (!host_.Seek || !host_.Read)
        return std::nullopt;

    // From the first page at or after the offset to the first of the serial that ends a packet.
    const auto pageOfSerial = [&](int64_t offset) {
        auto header = FirstHeaderFrom(offset);
        while (header && (header->Mark.Serial != serial || header->Mark.Granule < 0))
            header = HeaderAt(header->Mark.Offset + header->Size);
        return header;
    };
    std::optional<TPageMark> before;
    int64_t low = 0;
    int64_t high = Size();
    while (high - low > Span) {
        const int64_t middle = low + (high - low) / 2;
        if (const auto header = pageOfSerial(middle);
            header && header->Mark.Offset < high && isBefore(header->Mark.Granule)) {
            before = header->Mark;
            low = header->Mark.Offset;
        } else {
            high = middle;
        }
    }
    for (auto header = pageOfSerial(low); header && isBefore(header->Mark.Granule);
         header = pageOfSerial(header->Mark.Offset + header->Size))
        before = header->Mark;
    ReturnToReading();
    return before;
}

void TDemuxer::Rewind(int64_t offset)
{
    if (host_.Seek)
        host_.Seek(stream_, int32_t(offset), SEEK_SET);
    ogg_sync_reset(&sync_);
    for (auto& [serial, stream] : streams_)
        ogg_stream_reset(&stream.State);
    readOffset_ = offset;
    endOfData_ = false;
}
