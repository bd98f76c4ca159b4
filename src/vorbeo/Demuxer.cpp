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

void TDemuxer::Rewind()
{
    if (host_.Seek)
        host_.Seek(stream_, 0, SEEK_SET);
    ogg_sync_reset(&sync_);
    for (auto& [serial, stream] : streams_)
        ogg_stream_reset(&stream.State);
    readOffset_ = 0;
    endOfData_ = false;
}
