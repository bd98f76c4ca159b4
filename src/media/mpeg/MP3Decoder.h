// The decoder for MPEG-1, MPEG-2 and MPEG 2.5 audio, layers I to III. Each stream has a decoder of its own.
// The operations return false on failure, and LastError tells why.
#pragma once

#include "media/mpeg/FrameHeader.h"

#include <memory>
#include <string_view>

struct TMP3DecodeInfo
{
    TMP3FrameHeader Header;
    int Channels = 0;
    int BitsPerSample = 0;
    int SampleRate = 0;
    int BitRate = 0; // 0 in the header frame of a variable-rate file, which alone sets the next three
    int Frames = 0;
    int SkipSize = 0;
    int TotalBytes = 0;
    int MinFrameSize = 0;
    int MaxFrameSize = 0;
    int OutputSize = 0; // the decoded bytes of one frame
};

class TMP3Decoder
{
public:
    TMP3Decoder();
    ~TMP3Decoder();

    // Forgets all earlier frames and takes the stream's format from this one, without decoding it.
    bool DecodeStart(std::span<const uint8_t> frame);
    bool GetDecodeInfo(std::span<const uint8_t> frame, TMP3DecodeInfo& info);
    // Decodes the frame at the front of `input`, which must have the stream's format, into OutputSize bytes of
    // interleaved samples. A frame that builds on frames the decoder has not seen leaves `output` as it is.
    bool DecodeFrame(std::span<const uint8_t> input, std::span<int16_t> output);

    MP3Error LastError() const { return lastError_; }

private:
    struct TState;

    bool Succeeded(MP3Error result);

    std::unique_ptr<TState> state_;
    MP3Error lastError_ = MP3Error::None;
};

// What follows the side information, where encoders put their "Xing", "Info" or "VBRI" tag.
std::span<const uint8_t> MP3TagArea(const TMP3FrameHeader& header, std::span<const uint8_t> frame);
bool StartsWithTag(std::span<const uint8_t> bytes, std::string_view tag);
