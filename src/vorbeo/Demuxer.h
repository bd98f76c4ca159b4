// Reads the host's stream and sorts its pages into the logical streams that somebody has asked for.
// One thread at a time may use it.
#pragma once

#include "vorbeo/Host.h"

#include <ogg/ogg.h>

#include <functional>
#include <limits>
#include <map>
#include <optional>

class TDemuxer
{
public:
    static constexpr int DefaultReadChunk = 4096;
    static constexpr int64_t Largest = std::numeric_limits<int32_t>::max(); // the seek callback's offsets

    // A page that ends a packet, so that its granule position tells how far its stream has come.
    struct TPageMark
    {
        int64_t Offset;
        int Serial;
        int64_t Granule;
    };

    // Takes over the open stream.
    TDemuxer(const THostCallbacks& host, void* stream);
    TDemuxer(const TDemuxer&) = delete;
    TDemuxer& operator=(const TDemuxer&) = delete;
    ~TDemuxer();

    void SetReadChunk(int bytes);

    // The serial of the next logical stream that begins; nothing once the beginnings are over.
    std::optional<int> NextStream();
    // Every byte of the host's stream has been read.
    bool AtEnd() const { return endOfData_; }
    // Drops the stream's packets, now and later.
    void Ignore(int serial) { streams_.erase(serial); }

    // A packet is valid until the next call. TakePacket reads nothing; NextPacket fails only at the stream's end.
    bool TakePacket(int serial, ogg_packet& packet);
    bool NextPacket(int serial, ogg_packet& packet);

    // These need the seek callback, and leave the stream where the page reading is.
    // The last page in the file of one of the serials: the window at the end widens until it holds one.
    std::optional<TPageMark> FindLastPage(int serial, int otherSerial);
    void Rewind();

private:
    struct TLogicalStream
    {
        explicit TLogicalStream(int serial) { ogg_stream_init(&State, serial); }
        TLogicalStream(const TLogicalStream&) = delete;
        ~TLogicalStream() { ogg_stream_clear(&State); }

        ogg_stream_state State;
    };

    bool ReadPage(ogg_page& page);
    void HandOut(ogg_page& page);
    // Reads from `offset` on and calls `visit` with each page that ends a packet, until it returns false, the data
    // end or `limit` bytes have been read.
    void VisitPages(int64_t offset, int64_t limit, const std::function<bool(const TPageMark&)>& visit);
    int64_t Size();
    void ReturnToReading();

    THostCallbacks host_;
    void* stream_;
    ogg_sync_state sync_;
    std::map<int, TLogicalStream> streams_;
    int readChunk_ = DefaultReadChunk;
    int64_t readOffset_ = 0; // where the host's stream is while pages are read
    std::optional<int64_t> size_;
    bool endOfData_ = false;
};
