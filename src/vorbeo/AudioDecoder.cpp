#include "vorbeo/AudioDecoder.h"

#include <speex/speex.h>
#include <speex/speex_callbacks.h>
#include <speex/speex_header.h>
#include <speex/speex_stereo.h>
#include <vorbis/codec.h>

#include <cmath>
#include <cstddef>
#include <string_view>

namespace {

constexpr int HighestSampleRate = 768'000;

int16_t Limit(int sample)
{
    return int16_t(std::clamp(sample, -32768, 32767));
}

int16_t ToSample(float value)
{
    return Limit(int(std::fmin(std::fmax(value, -2.0F), 2.0F) * 32767));
}

class TVorbisDecoder : public TAudioDecoder
{
public:
    TVorbisDecoder(TDemuxer& demuxer, int serial) : TAudioDecoder(demuxer, serial)
    {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }

    ~TVorbisDecoder() override
    {
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&synthesis_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }

    bool IsSpeex() const override { return false; }
    void Restart() override { vorbis_synthesis_restart(&synthesis_); }
    bool TakeHeader(ogg_packet& packet) { return vorbis_synthesis_headerin(&info_, &comment_, &packet) == 0; }

    bool ReadHeaders() override
    {
        constexpr int OtherHeaders = 2;
        bool accepted = info_.rate <= HighestSampleRate;
        for (int header = 0; accepted && header < OtherHeaders; ++header) {
            ogg_packet packet;
            if (!demuxer_.NextPacket(config_.Serial, packet)) {
                PrintError("End of source stream while searching for codec headers.\n");
                return false;
            }
            accepted = TakeHeader(packet);
        }
        if (!accepted || vorbis_synthesis_init(&synthesis_, &info_) != 0) {
            PrintError("Error parsing Vorbis stream headers; corrupt stream?\n");
            return false;
        }
        vorbis_block_init(&synthesis_, &block_);
        config_.SampleRate = int(info_.rate);
        config_.BitRate = int(info_.bitrate_nominal);
        config_.Channels = info_.channels;
        return true;
    }

private:
    void Decode(ogg_packet& packet, TChannelPair channels, std::vector<int16_t>& samples) override
    {
        if (vorbis_synthesis(&block_, &packet) == 0)
            vorbis_synthesis_blockin(&synthesis_, &block_);
        float** pcm = nullptr;
        const int count = vorbis_synthesis_pcmout(&synthesis_, &pcm);
        for (int index = 0; index < count; ++index)
            for (int side = 0; side < OutputChannels(); ++side)
                samples.push_back(OutputSample(pcm, index, side, channels));
        vorbis_synthesis_read(&synthesis_, count);
    }

    int16_t OutputSample(float** pcm, int index, int side, TChannelPair channels) const
    {
        const auto sample = [&](int channel) { return ToSample(pcm[std::min(channel, info_.channels - 1)][index]); };
        if (info_.channels <= 2)
            return sample(channels.First == 1 ? 1 : side);
        if (info_.channels == 4 && channels == TChannelPair{0, 3})
            return Limit(sample(side) + sample(side + 2));
        return sample(side == 0 ? channels.First : channels.Second);
    }

    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state synthesis_{};
    vorbis_block block_{};
};

class TSpeexDecoder : public TAudioDecoder
{
public:
    TSpeexDecoder(TDemuxer& demuxer, int serial) : TAudioDecoder(demuxer, serial) { speex_bits_init(&bits_); }

    ~TSpeexDecoder() override
    {
        if (decoder_)
            speex_decoder_destroy(decoder_);
        speex_stereo_state_destroy(stereo_);
        speex_bits_destroy(&bits_);
    }

    bool IsSpeex() const override { return true; }

    void Restart() override
    {
        speex_decoder_ctl(decoder_, SPEEX_RESET_STATE, nullptr);
        speex_stereo_state_reset(stereo_);
    }

    bool ReadSpeexHeader(ogg_packet& packet)
    {
        // The library's parser refuses an unknown mode without saying which, so the mode is looked at first.
        if (packet.bytes >= long(sizeof(SpeexHeader))) {
            const int mode = RawMode(packet);
            if (!HasMode(mode)) {
                PrintError("Mode number %d does not (yet/any longer) exist in this speex version\n", mode);
                return false;
            }
        }
        const std::unique_ptr<SpeexHeader, void (*)(void*)> header(
            speex_packet_to_header(reinterpret_cast<char*>(packet.packet), int(packet.bytes)), speex_header_free);
        if (!header || header->rate <= 0 || header->rate > HighestSampleRate) {
            PrintError("Cannot read speex header\n");
            return false;
        }
        if (!CanDecode(*header))
            return false;
        decoder_ = speex_decoder_init(speex_lib_get_mode(header->mode));
        if (!decoder_) {
            PrintError("Speax decoder initialization failed.\n");
            return false;
        }
        Configure(*header);
        return true;
    }

private:
    static bool HasMode(int mode) { return mode >= 0 && mode < SPEEX_NB_MODES; }

    // The header's fields are little-endian 32-bit words.
    static int RawMode(const ogg_packet& packet)
    {
        const unsigned char* field = packet.packet + offsetof(SpeexHeader, mode);
        return int(uint32_t(field[0]) | uint32_t(field[1]) << 8 | uint32_t(field[2]) << 16 | uint32_t(field[3]) << 24);
    }

    static bool CanDecode(const SpeexHeader& header)
    {
        if (!HasMode(header.mode))
            PrintError("Mode number %d does not (yet/any longer) exist in this speex version\n", header.mode);
        else if (header.speex_version_id > 1)
            PrintError("This file was encoded with Speex bit-stream version %d, which I don't know how to decode\n",
                       header.speex_version_id);
        else if (const int ours = speex_lib_get_mode(header.mode)->bitstream_version;
                 header.mode_bitstream_version > ours)
            PrintError(
                "The file was encoded with a newer version of Speex. You need to upgrade in order to play it.\n");
        else if (header.mode_bitstream_version < ours)
            PrintError("The file was encoded with an older version of Speex. "
                       "You would need to downgrade the version in order to play it.\n");
        else
            return true;
        return false;
    }

    void Configure(SpeexHeader& header)
    {
        constexpr int MostFramesPerPacket = 64;
        constexpr int FixedHeaders = 2;
        speex_decoder_ctl(decoder_, SPEEX_SET_SAMPLING_RATE, &header.rate);
        speex_decoder_ctl(decoder_, SPEEX_GET_FRAME_SIZE, &frameSize_);
        SpeexCallback stereo{
            .callback_id = SPEEX_INBAND_STEREO, .func = speex_std_stereo_request_handler, .data = stereo_};
        speex_decoder_ctl(decoder_, SPEEX_SET_HANDLER, &stereo);
        framesPerPacket_ = std::clamp(header.frames_per_packet, 1, MostFramesPerPacket);
        headerPackets_ = int64_t(FixedHeaders) + std::max(header.extra_headers, 0);
        config_.SampleRate = header.rate;
        config_.BitRate = header.bitrate;
        config_.Channels = std::clamp(header.nb_channels, 1, 2);
    }

    void Decode(ogg_packet& packet, TChannelPair, std::vector<int16_t>& samples) override
    {
        if (packet.packetno < headerPackets_)
            return;
        speex_bits_read_from(&bits_, reinterpret_cast<char*>(packet.packet), int(packet.bytes));
        std::vector<int16_t> frame(size_t(frameSize_) * OutputChannels());
        for (int index = 0; index < framesPerPacket_; ++index) {
            if (speex_decode_int(decoder_, &bits_, frame.data()) != 0)
                continue;
            if (OutputChannels() == 2)
                speex_decode_stereo_int(frame.data(), frameSize_, stereo_);
            samples.insert(samples.end(), frame.begin(), frame.end());
        }
    }

    void* decoder_ = nullptr;
    SpeexStereoState* stereo_ = speex_stereo_state_init();
    SpeexBits bits_;
    int frameSize_ = 0;
    int framesPerPacket_ = 0;
    int64_t headerPackets_ = 0;
};

} // namespace

std::unique_ptr<TAudioDecoder> TAudioDecoder::ForVorbis(TDemuxer& demuxer, int serial, ogg_packet& packet)
{
    auto decoder = std::make_unique<TVorbisDecoder>(demuxer, serial);
    return decoder->TakeHeader(packet) ? std::move(decoder) : nullptr;
}

std::unique_ptr<TAudioDecoder> TAudioDecoder::ForSpeex(TDemuxer& demuxer, int serial, ogg_packet& packet)
{
    if (!std::string_view(reinterpret_cast<const char*>(packet.packet), packet.bytes).starts_with("Speex"))
        return nullptr;
    auto decoder = std::make_unique<TSpeexDecoder>(demuxer, serial);
    return decoder->ReadSpeexHeader(packet) ? std::move(decoder) : nullptr;
}

bool TAudioDecoder::DecodeNext(TChannelPair channels, std::vector<int16_t>& samples)
{
    ogg_packet packet;
    if (!demuxer_.NextPacket(config_.Serial, packet))
        return false;
    Decode(packet, channels, samples);
    return true;
}
