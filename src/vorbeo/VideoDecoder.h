// Turns the Theora stream, and the alpha-mask stream beside it, into frames.
#pragma once

#include "vorbeo/AlphaMask.h"
#include "vorbeo/Demuxer.h"
#include "vorbeo/Pixels.h"
#include "vorbeo/Timing.h"

#include <theora/theoradec.h>

#include <string_view>

class TVideoDecoder
{
public:
    TVideoDecoder(TDemuxer& demuxer, int serial);
    TVideoDecoder(const TVideoDecoder&) = delete;
    TVideoDecoder& operator=(const TVideoDecoder&) = delete;
    ~TVideoDecoder();

    // Whether the stream's first packet is that of Theora.
    bool Identify(ogg_packet& packet);
    // False, after a message, when the other headers are missing, damaged or of a format that we do not show.
    bool ReadHeaders();
    // False when the masks do not have the picture's size.
    bool AttachAlpha(AlphaMaskStream alpha, int serial);

    int Serial() const { return serial_; }
    const th_info& Info() const { return info_; }
    TFrameRate Rate() const { return {info_.fps_numerator, info_.fps_denominator}; }
    VideoConfig Config() const;
    // The number in a comment "name=number", or 0.
    int CommentValue(std::string_view name) const;
    int64_t FrameOfGranule(int64_t granule) const { return th_granule_frame(decoder_, granule); }

    // These step on to a later picture, and are false at the stream's end.
    bool DecodeNext();
    bool DecodeNextKeyFrame();
    // After the demuxer was rewound: makes `frame` the one that DecodeNext gives.
    bool SkipTo(int frame);

    // Of the current picture.
    int64_t FrameNumber() const { return frameNumber_; }
    void Convert(TPixels& frame);

    // Gives up both streams, so that their pages do not pile up.
    void SwitchOff();

private:
    bool IsShowable() const;
    bool NextPacket(ogg_packet& packet);
    void DecodePacket(const ogg_packet& packet);
    void DecodeMask(AlphaMaskStream& alpha);

    TDemuxer& demuxer_;
    int serial_;
    th_info info_;
    th_comment comment_;
    th_setup_info* setup_ = nullptr;
    th_dec_ctx* decoder_ = nullptr;
    std::optional<AlphaMaskStream> alpha_;
    int alphaSerial_ = 0;
    int64_t frameNumber_ = -1;
    bool hasPicture_ = false;
};
