#include "platform/codecs/module/PictureExports.h"

#include "platform/codecs/module/Handles.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <climits>
#include <cstring>

namespace {

AVCodecID ToCodecID(PictureCodec codec)
{
    switch (codec) {
    case PictureCodec::Targa:
        return AV_CODEC_ID_TARGA;
    case PictureCodec::Pcx:
        return AV_CODEC_ID_PCX;
    case PictureCodec::Photoshop:
        return AV_CODEC_ID_PSD;
    case PictureCodec::Sgi:
        return AV_CODEC_ID_SGI;
    }
    return AV_CODEC_ID_NONE;
}

TAVHandle<AVFrame> DecodeFrame(AVCodecID id, const char* data, int size, std::int64_t maxPixels)
{
    const AVCodec* codec = avcodec_find_decoder(id);
    const TAVHandle<AVCodecContext> decoder(avcodec_alloc_context3(codec));
    const TAVHandle<AVPacket> packet(av_packet_alloc());
    TAVHandle<AVFrame> frame(av_frame_alloc());
    if (!codec || !decoder || !packet || !frame || av_new_packet(packet.get(), size) < 0)
        return nullptr;
    std::memcpy(packet->data, data, size);
    decoder->max_pixels = maxPixels;
    decoder->err_recognition = AV_EF_EXPLODE;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0 || avcodec_send_packet(decoder.get(), packet.get()) < 0 ||
        avcodec_receive_frame(decoder.get(), frame.get()) < 0)
        return nullptr;
    return frame;
}

// The converter may write past the end of a row, so it gets a padded frame of FFmpeg's own.
TAVHandle<AVFrame> ToBgra(const AVFrame& source)
{
    const TAVHandle<SwsContext> converter(sws_getContext(source.width, source.height, AVPixelFormat(source.format),
                                                         source.width, source.height, AV_PIX_FMT_BGRA,
                                                         SWS_POINT | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr));
    TAVHandle<AVFrame> target(av_frame_alloc());
    if (!converter || !target || sws_scale_frame(converter.get(), target.get(), &source) < 0)
        return nullptr;
    return target;
}

bool HasAlpha(const AVFrame& frame)
{
    const auto format = AVPixelFormat(frame.format);
    return format != AV_PIX_FMT_PAL8 && (av_pix_fmt_desc_get(format)->flags & AV_PIX_FMT_FLAG_ALPHA);
}

} // namespace

bool Codecs_DecodePicture(PictureCodec codec, const char* data, std::size_t size, std::int64_t maxPixels,
                          TPixelAllocator allocate, void* context)
{
    av_log_set_level(AV_LOG_QUIET);
    if (size == 0 || size > INT_MAX)
        return false;
    const TAVHandle<AVFrame> frame = DecodeFrame(ToCodecID(codec), data, int(size), maxPixels);
    const TAVHandle<AVFrame> bgra = frame ? ToBgra(*frame) : nullptr;
    std::uint8_t* pixels = bgra ? allocate(context, frame->width, frame->height, HasAlpha(*frame)) : nullptr;
    if (!pixels)
        return false;
    const int rowBytes = frame->width * 4;
    av_image_copy_plane(pixels, rowBytes, bgra->data[0], bgra->linesize[0], rowBytes, frame->height);
    return true;
}
