// One open Ogg file: finds its logical streams, reads their headers, and owns their decoders.
// Destroying it closes the host's stream.
#pragma once

#include "vorbeo/AudioDecoder.h"
#include "vorbeo/VideoDecoder.h"

class COggStreamDecoder
{
public:
    // A non-zero chunk asks for the sound alone.
    COggStreamDecoder(const THostCallbacks& host, void* stream, int audioOnlyChunk = 0);

    // False, after a message, when the headers are damaged or none of the streams is known.
    bool ParseHeaders();
    BufferConfig SizeBuffers() const;
    // The length in frames; 0 when the file's end does not tell it.
    int ScanLength();

    TDemuxer& Demuxer() { return demuxer_; }
    // Null without such a stream.
    TVideoDecoder* Video() const { return video_.get(); }
    TAudioDecoder* Audio() const { return audio_.get(); }

private:
    bool Identify(int serial, ogg_packet& packet);
    int AudioBufferSize() const;
    void SizePagePools(BufferConfig& buffers) const;

    TDemuxer demuxer_;
    int audioOnlyChunk_;
    std::unique_ptr<TVideoDecoder> video_;
    std::unique_ptr<TAudioDecoder> audio_;
    std::optional<AlphaMaskStream> alpha_; // until the video's size is known
    int alphaSerial_ = 0;
};
