// Reads the host's stream and sorts its pages into the logical streams that somebody has asked for.
// One thread at a time may use it.
#pragma once

#include "vorbeo/Host.h"

#include <ogg/ogg.h>

#include <map>
#include <optional>

class TDemuxer
{
public:
    static constexpr int DefaultReadChunk = 4096;

    struct TLastPage
    {
        int Serial;
        uint32_t Granule;
    };

    // Takes over the open stream.
    TDemuxer(const THostCallbacks& host, void* stream);
    TDemuxer(const TDemuxer&) = delete;
    TDemuxer& operator=(const TDemuxer&) = delete;
    ~TDemuxer();

    void SetReadChunk(int bytes);

    // The serial of the next logical stream that begins; nothing once the beginnings are over.
    std::optional<int> NextStream();
    // Drops the stream's packets, now and later.
    void Ignore(int serial) { streams_.erase(serial); }

    // A packet is valid until the next call. TakePacket reads nothing; NextPacket fails only at the stream's end.
    bool TakePacket(int serial, ogg_packet& packet);
    bool NextPacket(int serial, ogg_packet& packet);

    // These two need the seek callback.
    std::optional<TLastPage> FindLastPage();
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

    THostCallbacks host_;
    void* stream_;
    ogg_sync_state sync_;
    std::map<int, TLogicalStream> streams_;
    int readChunk_ = DefaultReadChunk;
    int64_t bytesRead_ = 0;
    bool endOfData_ = false;
};
