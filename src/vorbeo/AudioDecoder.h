// Turns a Vorbis or Speex stream into 16-bit samples of one or two channels.
#pragma once

#include "vorbeo/Demuxer.h"

#include <algorithm>
#include <memory>
#include <vector>

// Which of a Vorbis stream's channels are heard. Of four, 0 and 3 stand for the sum of both pairs.
struct TChannelPair
{
    int First = 0;
    int Second = 1;

    bool operator==(const TChannelPair&) const = default;
};

class TAudioDecoder
{
public:
    TAudioDecoder(const TAudioDecoder&) = delete;
    TAudioDecoder& operator=(const TAudioDecoder&) = delete;
    virtual ~TAudioDecoder() = default;

    // Null unless the stream's first packet is that of the codec.
    static std::unique_ptr<TAudioDecoder> ForVorbis(TDemuxer& demuxer, int serial, ogg_packet& packet);
    static std::unique_ptr<TAudioDecoder> ForSpeex(TDemuxer& demuxer, int serial, ogg_packet& packet);

    virtual bool IsSpeex() const = 0;
    // False, after a message, when the other headers are missing or damaged.
    virtual bool ReadHeaders() { return true; }
    // After the demuxer was rewound.
    virtual void Restart() = 0;

    const AudioConfig& Config() const { return config_; }
    int OutputChannels() const { return std::min(int(config_.Channels), 2); }

    // Appends the samples of one packet, if any. False at the stream's end.
    bool DecodeNext(TChannelPair channels, std::vector<int16_t>& samples);
    // Gives up the stream, so that its pages do not pile up.
    void SwitchOff() { demuxer_.Ignore(config_.Serial); }

protected:
    TAudioDecoder(TDemuxer& demuxer, int serial) : demuxer_(demuxer), config_{.HasAudio = 1, .Serial = serial} {}

    virtual void Decode(ogg_packet& packet, TChannelPair channels, std::vector<int16_t>& samples) = 0;

    TDemuxer& demuxer_;
    AudioConfig config_;
};
