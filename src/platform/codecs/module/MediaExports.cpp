#include "platform/codecs/module/MediaExports.h"

#include "platform/codecs/module/Handles.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

struct TCodec
{
    TAVHandle<AVCodecContext> Decoder;
    TAVHandle<AVFrame> Frame{av_frame_alloc()};
    TAVHandle<SwsContext> Scaler;
    TAVHandle<SwrContext> Resampler;
    std::vector<std::uint32_t> Palette; // until it has gone with the first packet
    int Width = 0;
    int Height = 0;
    int Channels = 0;
    int SampleRate = 0;
};

namespace {

constexpr int PixelSize = 4;

constexpr struct
{
    std::string_view Codes;
    AVCodecID Codec;
} VideoCodecs[] = {
    {"CVID", AV_CODEC_ID_CINEPAK},
    {"CRAM MSVC WHAM", AV_CODEC_ID_MSVIDEO1},
    {"MJPG JPEG AVRN DMB1", AV_CODEC_ID_MJPEG},
    {"MRLE", AV_CODEC_ID_MSRLE},
    {"IV31 IV32", AV_CODEC_ID_INDEO3},
    {"IV41", AV_CODEC_ID_INDEO4},
    {"IV50", AV_CODEC_ID_INDEO5},
    {"PNG1 MPNG", AV_CODEC_ID_PNG},
    {"LAGS", AV_CODEC_ID_LAGARITH},
    {"FRWU", AV_CODEC_ID_FRWU},
    {"HFYU", AV_CODEC_ID_HUFFYUV},
    {"TSCC", AV_CODEC_ID_TSCC},
    {"DVSD", AV_CODEC_ID_DVVIDEO},
    {"DIVX DX50 XVID FMP4 MP4V", AV_CODEC_ID_MPEG4},
    {"MP42", AV_CODEC_ID_MSMPEG4V2},
    {"MP43 DIV3", AV_CODEC_ID_MSMPEG4V3},
    {"WMV1", AV_CODEC_ID_WMV1},
    {"WMV2", AV_CODEC_ID_WMV2},
    {"WMV3", AV_CODEC_ID_WMV3},
    {"H264 X264 AVC1", AV_CODEC_ID_H264},
    {"I420 IYUV YV12 YUY2 UYVY", AV_CODEC_ID_RAWVIDEO},
};

AVCodecID VideoCodecOf(std::uint32_t compression)
{
    constexpr std::uint32_t RunLength8 = 1;
    constexpr std::uint32_t RunLength4 = 2;
    if (compression <= RunLength4)
        return compression >= RunLength8 ? AV_CODEC_ID_MSRLE : AV_CODEC_ID_RAWVIDEO;
    char code[sizeof compression];
    std::memcpy(code, &compression, sizeof code);
    for (char& letter : code)
        letter = letter >= 'a' && letter <= 'z' ? char(letter - 'a' + 'A') : letter;
    for (const auto& [codes, codec] : VideoCodecs)
        if (codes.find(code, 0, sizeof code) != std::string_view::npos)
            return codec;
    return AV_CODEC_ID_NONE;
}

AVCodecID AudioCodecOf(const TWaveFormatHeader& format)
{
    constexpr int Pcm = 1;
    constexpr int AnyBits = 0;
    static constexpr struct
    {
        int Tag;
        int Bits;
        AVCodecID Codec;
    } Codecs[] = {
        {Pcm, 8, AV_CODEC_ID_PCM_U8},
        {Pcm, 24, AV_CODEC_ID_PCM_S24LE},
        {Pcm, 32, AV_CODEC_ID_PCM_S32LE},
        {0x02, AnyBits, AV_CODEC_ID_ADPCM_MS},
        {0x03, 32, AV_CODEC_ID_PCM_F32LE},
        {0x06, AnyBits, AV_CODEC_ID_PCM_ALAW},
        {0x07, AnyBits, AV_CODEC_ID_PCM_MULAW},
        {0x11, AnyBits, AV_CODEC_ID_ADPCM_IMA_WAV},
        {0x22, AnyBits, AV_CODEC_ID_TRUESPEECH},
        {0x31, AnyBits, AV_CODEC_ID_GSM_MS},
        {0x50, AnyBits, AV_CODEC_ID_MP2}, // and layer I
        {0x160, AnyBits, AV_CODEC_ID_WMAV1},
        {0x161, AnyBits, AV_CODEC_ID_WMAV2},
    };
    for (const auto& [tag, bits, codec] : Codecs)
        if (tag == format.FormatTag && (bits == AnyBits || bits == format.BitsPerSample))
            return codec;
    return AV_CODEC_ID_NONE;
}

// Reads as much of the header as is there, and returns what follows it.
template <class Header>
std::string_view SplitFormat(std::string_view format, Header& header)
{
    header = {};
    return format.substr(format.copy(reinterpret_cast<char*>(&header), sizeof header));
}

std::unique_ptr<TCodec> NewCodec(AVCodecID id, std::string_view extraData)
{
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* kind = avcodec_find_decoder(id);
    std::unique_ptr<TCodec> codec(kind ? new (std::nothrow) TCodec : nullptr);
    if (!codec)
        return nullptr;
    codec->Decoder.reset(avcodec_alloc_context3(kind));
    if (!codec->Decoder || !codec->Frame)
        return nullptr;
    if (!extraData.empty()) {
        auto* copy = static_cast<char*>(av_mallocz(extraData.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        codec->Decoder->extradata = reinterpret_cast<std::uint8_t*>(copy);
        codec->Decoder->extradata_size = copy ? int(extraData.copy(copy, extraData.size())) : 0;
    }
    return codec;
}

TCodec* Opened(std::unique_ptr<TCodec> codec)
{
    return avcodec_open2(codec->Decoder.get(), nullptr, nullptr) == 0 ? codec.release() : nullptr;
}

std::vector<std::uint32_t> ReadPalette(std::string_view entries)
{
    std::vector<std::uint32_t> palette(AVPALETTE_COUNT);
    entries.copy(reinterpret_cast<char*>(palette.data()), AVPALETTE_SIZE);
    for (std::uint32_t& color : palette)
        color |= 0xFF000000;
    return palette;
}

template <class Receiver>
bool Decode(TCodec& codec, std::string_view data, Receiver takeFrame)
{
    const TAVHandle<AVPacket> packet(av_packet_alloc());
    if (!packet || av_new_packet(packet.get(), int(data.size())) != 0)
        return false;
    data.copy(reinterpret_cast<char*>(packet->data), data.size());
    if (!codec.Palette.empty()) {
        if (std::uint8_t* palette = av_packet_new_side_data(packet.get(), AV_PKT_DATA_PALETTE, AVPALETTE_SIZE))
            std::memcpy(palette, codec.Palette.data(), AVPALETTE_SIZE);
        codec.Palette.clear();
    }
    int result = avcodec_send_packet(codec.Decoder.get(), packet.get());
    while (result == 0 && (result = avcodec_receive_frame(codec.Decoder.get(), codec.Frame.get())) == 0)
        if (!takeFrame(*codec.Frame))
            return false;
    return result == AVERROR(EAGAIN);
}

// The scaler writes beyond the end of a row, so it gets a padded picture of its own.
bool ConvertPicture(TCodec& codec, const AVFrame& frame, std::uint8_t* pixels)
{
    codec.Scaler.reset(sws_getCachedContext(codec.Scaler.release(), frame.width, frame.height,
                                            AVPixelFormat(frame.format), codec.Width, codec.Height, AV_PIX_FMT_BGRA,
                                            SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    const TAVHandle<AVFrame> converted(av_frame_alloc());
    if (!codec.Scaler || !converted || sws_scale_frame(codec.Scaler.get(), converted.get(), &frame) < 0)
        return false;
    const std::size_t rowSize = std::size_t(codec.Width) * PixelSize;
    for (int row = 0; row < codec.Height; ++row)
        std::memcpy(pixels + row * rowSize, converted->data[0] + std::ptrdiff_t(row) * converted->linesize[0], rowSize);
    return true;
}

bool ConvertSamples(TCodec& codec, const AVFrame& frame, TSampleReceiver receive, void* context)
{
    const TAVHandle<AVFrame> converted(av_frame_alloc());
    if (!converted || !codec.Resampler)
        return false;
    converted->format = AV_SAMPLE_FMT_S16;
    converted->sample_rate = codec.SampleRate;
    av_channel_layout_default(&converted->ch_layout, codec.Channels);
    if (swr_convert_frame(codec.Resampler.get(), converted.get(), &frame) < 0)
        return false;
    receive(context, reinterpret_cast<const std::int16_t*>(converted->data[0]),
            std::size_t(converted->nb_samples) * codec.Channels);
    return true;
}

} // namespace

TCodec* Codecs_OpenVideo(const char* format, std::size_t size)
{
    using namespace std::string_view_literals;
    constexpr std::int64_t RoomForPadding = 64;
    TBitmapInfoHeader header;
    const std::string_view extraData = SplitFormat({format, size}, header);
    const bool isBottomUpRaw = header.Compression == 0 && header.Height > 0;
    auto codec = NewCodec(VideoCodecOf(header.Compression), isBottomUpRaw ? "BottomUp\0"sv : extraData);
    if (!codec)
        return nullptr;
    if (header.BitCount <= 8 && !extraData.empty())
        codec->Palette = ReadPalette(extraData);

    AVCodecContext& decoder = *codec->Decoder;
    decoder.width = codec->Width = header.Width;
    decoder.height = codec->Height = std::abs(header.Height);
    decoder.max_pixels = (decoder.width + RoomForPadding) * (decoder.height + RoomForPadding) * 4;
    decoder.bits_per_coded_sample = header.BitCount;
    decoder.codec_tag = header.Compression;
    return Opened(std::move(codec));
}

TCodec* Codecs_OpenAudio(const char* format, std::size_t size)
{
    TWaveFormatHeader header;
    const std::string_view extraData = SplitFormat({format, size}, header);
    auto codec = NewCodec(AudioCodecOf(header), extraData.substr(0, header.ExtraSize));
    if (!codec)
        return nullptr;
    codec->Resampler.reset(swr_alloc());
    codec->Channels = header.Channels;

    AVCodecContext& decoder = *codec->Decoder;
    av_channel_layout_default(&decoder.ch_layout, header.Channels);
    decoder.sample_rate = codec->SampleRate = header.SamplesPerSec;
    decoder.bit_rate = std::int64_t(header.AvgBytesPerSec) * 8;
    decoder.block_align = header.BlockAlign;
    decoder.bits_per_coded_sample = header.BitsPerSample;
    return Opened(std::move(codec));
}

void Codecs_Close(TCodec* codec)
{
    delete codec;
}

const char* Codecs_Describe(const TCodec* codec)
{
    const AVCodec& kind = *codec->Decoder->codec;
    return kind.long_name ? kind.long_name : kind.name;
}

bool Codecs_DecodeVideo(TCodec* codec, const char* data, std::size_t size, std::uint8_t* pixels)
{
    return Decode(*codec, {data, size}, [&](const AVFrame& frame) { return ConvertPicture(*codec, frame, pixels); });
}

bool Codecs_DecodeAudio(TCodec* codec, const char* data, std::size_t size, TSampleReceiver receive, void* context)
{
    return Decode(*codec, {data, size},
                  [&](const AVFrame& frame) { return ConvertSamples(*codec, frame, receive, context); });
}
