#include "vorbeo/Demuxer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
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
        bytesRead_ += std::max(count, 0);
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

std::optional<TDemuxer::TLastPage> TDemuxer::FindLastPage()
{
    constexpr int TailSize = 5000;
    constexpr size_t GranuleOffset = 6;
    constexpr size_t SerialOffset = 14;
    if (!host_.Seek || !host_.Read)
        return std::nullopt;

    std::string tail(TailSize, '\0');
    host_.Seek(stream_, -TailSize, SEEK_END);
    host_.Read(tail.data(), TailSize, 1, stream_);
    host_.Seek(stream_, int32_t(bytesRead_), SEEK_SET);

    TLastPage page;
    const size_t start = tail.rfind("OggS", TailSize - SerialOffset - sizeof page.Serial);
    if (start == std::string::npos)
        return std::nullopt;
    std::memcpy(&page.Granule, &tail[start + GranuleOffset], sizeof page.Granule);
    std::memcpy(&page.Serial, &tail[start + SerialOffset], sizeof page.Serial);
    return page;
}

void TDemuxer::Rewind()
{
    if (host_.Seek)
        host_.Seek(stream_, 0, SEEK_SET);
    ogg_sync_reset(&sync_);
    for (auto& [serial, stream] : streams_)
        ogg_stream_reset(&stream.State);
    bytesRead_ = 0;
    endOfData_ = false;
}
