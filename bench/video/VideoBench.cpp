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

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr int Frames = 50;

void PlayWithVorbeo(const std::string& path)
{
    COggStreamDecoder decoder(FileCallbacks(), fopen(path.c_str(), "rb"));
    decoder.ParseHeaders();
    COggVideoPresenter presenter;
    presenter.Config = decoder.Video()->Config();
    presenter.Prepare({});
    for (TPixels frame; decoder.Video()->DecodeNext();) {
        decoder.Video()->Convert(frame);
        presenter.Compose(frame);
    }
}

void PlayWithFFmpeg(const std::string& path)
{
    AVFormatContext* file = nullptr;
    avformat_open_input(&file, path.c_str(), nullptr, nullptr);
    const TAVHandle<AVCodecContext> decoder(avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_THEORA)));
    avcodec_parameters_to_context(decoder.get(), file->streams[0]->codecpar);
    avcodec_open2(decoder.get(), nullptr, nullptr);
    const TAVHandle<SwsContext> scaler(sws_getContext(Width, Height, AV_PIX_FMT_YUV420P, Width, Height, AV_PIX_FMT_BGRA,
                                                      SWS_BILINEAR, nullptr, nullptr, nullptr));
    const TAVHandle<AVPacket> packet(av_packet_alloc());
    const TAVHandle<AVFrame> decoded(av_frame_alloc());
    const TAVHandle<AVFrame> converted(av_frame_alloc());
    for (std::vector<uint8_t> picture; av_read_frame(file, packet.get()) == 0; av_packet_unref(packet.get())) {
        avcodec_send_packet(decoder.get(), packet.get());
        while (avcodec_receive_frame(decoder.get(), decoded.get()) == 0) {
            sws_scale_frame(scaler.get(), converted.get(), decoded.get());
            picture.assign(converted->data[0], converted->data[0] + Height * converted->linesize[0]);
        }
    }
    avformat_close_input(&file);
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    const TTempFolder folder;
    const std::string clip = OggClip({.Picture = "testsrc2=s=640x480:r=25", .Sound = "", .Seconds = Frames / 25.0});
    const std::string path = folder.Write("clip.ogg", clip).toStdString();
    ReportAtMost("Decoding, converting and composing a frame", MeasureSeconds([&] { PlayWithVorbeo(path); }) / Frames,
                 MeasureSeconds([&] { PlayWithFFmpeg(path); }) / Frames, 2);
    ReportLipSync();
    return BenchmarkExitCode();
}
