// Decodes, converts and composes a 640 by 480 clip, against FFmpeg doing the same on one thread.
#include "SyncBench.h"
#include "platform/codecs/module/Handles.h"
#include "report/Report.h"
#include "support/common/Folders.h"
#include "support/video/Clips.h"
#include "vorbeo/Presenter.h"
#include "vorbeo/StreamDecoder.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr int Frames = 50;

// A soft-edged disc that moves across the picture, so that the mask has opaque, clear and mixed cells.
std::vector<std::string> MovingDiscs()
{
    std::vector<std::string> masks;
    for (int frame = 0; frame < Frames; ++frame) {
        std::string mask(size_t(Width) * Height, '\0');
        const double centreX = 120 + frame * 8;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const double distance = std::hypot(x - centreX, y - Height / 2.0);
                mask[size_t(y) * Width + x] = char(std::clamp(int(255 - (distance - 140) * 4), 0, 255));
            }
        masks.push_back(std::move(mask));
    }
    return masks;
}

std::vector<uint32_t> Background()
{
    std::vector<uint32_t> pixels(size_t(Width) * Height);
    for (size_t index = 0; index < pixels.size(); ++index)
        pixels[index] = 0xFF000000 | uint32_t(index * 2654435761u >> 8);
    return pixels;
}

void PlayWithVorbeo(const std::string& path, const std::vector<uint32_t>& background = {})
{
    COggStreamDecoder decoder(FileCallbacks(), fopen(path.c_str(), "rb"));
    decoder.ParseHeaders();
    COggVideoPresenter presenter;
    presenter.Config = decoder.Video()->Config();
    if (!background.empty() && !presenter.Config.HasAlpha)
        throw std::runtime_error("The clip has lost its mask");
    presenter.SetAlphaBackground(background.empty() ? nullptr : background.data());
    presenter.Prepare({});
    for (TPixels frame; decoder.Video()->DecodeNext();) {
        decoder.Video()->Convert(frame);
        presenter.Compose(frame);
    }
}

// With masks, FFmpeg's picture is laid over the background by a plain loop, as a host would.
void PlayWithFFmpeg(const std::string& path, const std::vector<std::string>& masks = {},
                    const std::vector<uint32_t>& background = {})
{
    AVFormatContext* file = nullptr;
    avformat_open_input(&file, path.c_str(), nullptr, nullptr);
    avformat_find_stream_info(file, nullptr);
    const int stream = av_find_best_stream(file, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0 || file->streams[stream]->codecpar->codec_id != AV_CODEC_ID_THEORA)
        throw std::runtime_error("FFmpeg finds no Theora stream");
    const TAVHandle<AVCodecContext> decoder(avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_THEORA)));
    avcodec_parameters_to_context(decoder.get(), file->streams[stream]->codecpar);
    avcodec_open2(decoder.get(), nullptr, nullptr);
    const TAVHandle<SwsContext> scaler(sws_getContext(Width, Height, AV_PIX_FMT_YUV420P, Width, Height, AV_PIX_FMT_BGRA,
                                                      SWS_BILINEAR, nullptr, nullptr, nullptr));
    const TAVHandle<AVPacket> packet(av_packet_alloc());
    const TAVHandle<AVFrame> decoded(av_frame_alloc());
    const TAVHandle<AVFrame> converted(av_frame_alloc());
    size_t frame = 0;
    std::vector<uint32_t> composed(size_t(Width) * Height);
    for (std::vector<uint8_t> picture; av_read_frame(file, packet.get()) == 0; av_packet_unref(packet.get())) {
        if (packet->stream_index != stream)
            continue;
        avcodec_send_packet(decoder.get(), packet.get());
        while (avcodec_receive_frame(decoder.get(), decoded.get()) == 0) {
            sws_scale_frame(scaler.get(), converted.get(), decoded.get());
            picture.assign(converted->data[0], converted->data[0] + Height * converted->linesize[0]);
            if (masks.empty())
                continue;
            const std::string& mask = masks[std::min(frame++, masks.size() - 1)];
            for (int y = 0; y < Height; ++y) {
                const uint8_t* row = &picture[size_t(y) * converted->linesize[0]];
                for (int x = 0; x < Width; ++x) {
                    const size_t index = size_t(y) * Width + x;
                    const unsigned alpha = uint8_t(mask[size_t(Height - 1 - y) * Width + x]);
                    uint32_t pixel = 0xFF000000;
                    for (int channel = 0; channel < 3; ++channel) {
                        const unsigned above = row[x * 4 + channel];
                        const unsigned below = background[index] >> (channel * 8) & 0xFF;
                        pixel |= (above * alpha + below * (255 - alpha)) / 255 << (channel * 8);
                    }
                    composed[index] = pixel;
                }
            }
        }
    }
    avformat_close_input(&file);
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    // FFmpeg does not know the mask's stream, and says so for every page of it.
    av_log_set_level(AV_LOG_FATAL);
    const TTempFolder folder;
    const std::string clip = OggClip({.Picture = "testsrc2=s=640x480:r=25", .Sound = "", .Seconds = Frames / 25.0});
    const std::string path = folder.Write("clip.ogg", clip).toStdString();
    ReportAtMost("Decoding, converting and composing a frame", MeasureSeconds([&] { PlayWithVorbeo(path); }) / Frames,
                 MeasureSeconds([&] { PlayWithFFmpeg(path); }) / Frames, 2);

    const std::vector<std::string> masks = MovingDiscs();
    const std::vector<uint32_t> background = Background();
    const std::string masked = WithStream(clip, AlphaPackets({Width, Height}, masks));
    const std::string maskedPath = folder.Write("masked.ogg", masked).toStdString();
    ReportAtMost("The same with an alpha mask over a background",
                 MeasureSeconds([&] { PlayWithVorbeo(maskedPath, background); }) / Frames,
                 MeasureSeconds([&] { PlayWithFFmpeg(maskedPath, masks, background); }) / Frames, 2);
    ReportLipSync();
    return BenchmarkExitCode();
}
