#include "vorbeo/StreamDecoder.h"

#include <limits>

namespace {

constexpr int SampleSize = sizeof(int16_t);

int Saturate(double value)
{
    return int(std::clamp<double>(value, 0, std::numeric_limits<int>::max()));
}

// Such a stream takes twice the room of a stereo one.
int ChannelFactor(const TAudioDecoder* audio)
{
    return audio && audio->Config().Channels == 4 ? 2 : 1;
}

} // namespace

COggStreamDecoder::COggStreamDecoder(const THostCallbacks& host, void* stream, int audioOnlyChunk)
    : demuxer_(host, stream), audioOnlyChunk_(audioOnlyChunk)
{}

bool COggStreamDecoder::ParseHeaders()
{
    bool anyStream = false;
    while (const auto serial = demuxer_.NextStream()) {
        anyStream = true;
        ogg_packet packet;
        if (!demuxer_.TakePacket(*serial, packet)) {
            PrintError("Error reading initial header packet.");
            return false;
        }
        if (!Identify(*serial, packet)) {
            PrintError("The bitstream also contains more logical streams but they are ignored\n");
            demuxer_.Ignore(*serial);
        }
    }
    if (!anyStream && demuxer_.AtEnd()) {
        PrintError("End of source stream while searching for codec headers.\n");
        return false;
    }
    if (!video_ && !audio_) {
        PrintError("Error reading first page of Ogg bitstream data.");
        return false;
    }
    if ((video_ && !video_->ReadHeaders()) || (audio_ && !audio_->ReadHeaders()))
        return false;
    if (alpha_ && !(video_ && video_->AttachAlpha(*alpha_, alphaSerial_)))
        demuxer_.Ignore(alphaSerial_);
    return true;
}

bool COggStreamDecoder::Identify(int serial, ogg_packet& packet)
{
    const bool wantsPictures = audioOnlyChunk_ == 0;
    if (wantsPictures && !video_) {
        if (auto video = std::make_unique<TVideoDecoder>(demuxer_, serial); video->Identify(packet)) {
            video_ = std::move(video);
            return true;
        }
    }
    if (wantsPictures && !alpha_) {
        alpha_ = AlphaMaskStream::ReadAlphaHeader({packet.packet, size_t(packet.bytes)});
        alphaSerial_ = serial;
        if (alpha_)
            return true;
    }
    if (audio_)
        return false;
    audio_ = TAudioDecoder::ForVorbis(demuxer_, serial, packet);
    if (!audio_)
        audio_ = TAudioDecoder::ForSpeex(demuxer_, serial, packet);
    return audio_ != nullptr;
}

BufferConfig COggStreamDecoder::SizeBuffers() const
{
    constexpr unsigned SmallSide = 128;
    const bool isSmall = !video_ || (video_->Info().frame_width < SmallSide && video_->Info().frame_height < SmallSide);
    const VideoConfig video = video_ ? video_->Config() : VideoConfig{};
    const int pages = isSmall ? 16 : 100;
    BufferConfig buffers{.ReadChunk = TDemuxer::DefaultReadChunk,
                         .VorbisPages = 16,
                         .TheoraPages = pages,
                         .AlphaPages = video.HasAlpha ? pages : 0,
                         .AudioBufferSize = AudioBufferSize(),
                         .AudioBuffers = isSmall ? 4 : 8,
                         .FrameSize = video.Width * video.Height * video.BytesPerPixel,
                         .VideoFrames = isSmall ? 2 : 8};
    SizePagePools(buffers);
    if (audioOnlyChunk_ != 0) {
        constexpr int BytesPerPage = 3500;
        buffers.ReadChunk = audioOnlyChunk_;
        buffers.VorbisPages = 1 + audioOnlyChunk_ / BytesPerPage;
        buffers.TheoraPages = 0;
        buffers.AudioBuffers = audio_->IsSpeex() ? 4 : 2;
    }
    return buffers;
}

// The sound of one frame, or without frames that of 80 ms in stereo.
int COggStreamDecoder::AudioBufferSize() const
{
    constexpr int PlainBufferMs = 80;
    if (!audio_)
        return 0;
    const int64_t rate = audio_->Config().SampleRate;
    const int size = int(video_ ? rate * video_->Config().FramePeriod * audio_->OutputChannels() * SampleSize / 1000
                                : rate * PlainBufferMs / 1000 * 2 * SampleSize);
    return (size + size % 2) * ChannelFactor(audio_.get());
}

void COggStreamDecoder::SizePagePools(BufferConfig& buffers) const
{
    const auto fromComment = [this](const char* name, int factor, int otherwise) {
        const int pages = video_ ? video_->CommentValue(name) : 0;
        return pages > 0 ? Saturate(double(pages) * factor) : otherwise;
    };
    const int perAudioBuffer = ChannelFactor(audio_.get()) * buffers.AudioBuffers;
    buffers.TheoraPages = fromComment("maxTheoraPages", perAudioBuffer, buffers.TheoraPages);
    buffers.AlphaPages = fromComment("maxAlphaPages", perAudioBuffer, buffers.AlphaPages);
    buffers.VorbisPages = fromComment("maxVorbisPages", buffers.VideoFrames, buffers.VorbisPages);
    if (!video_ || !audio_ || audio_->IsSpeex()) {
        buffers.VorbisPages = 2;
        buffers.TheoraPages = 2;
    }
}

int COggStreamDecoder::ScanLength()
{
    if (!video_)
        return 0;
    const int audioSerial = audio_ && !audio_->IsSpeex() ? audio_->Config().Serial : video_->Serial();
    const auto page = demuxer_.FindLastPage(video_->Serial(), audioSerial);
    if (page && page->Serial == video_->Serial()) {
        const int frames = Saturate(double(video_->FrameOfGranule(page->Granule) + 1));
        Print("Determined Stream Length = %d Frames!\n", frames);
        return frames;
    }
    if (page) // of the sound
        return Saturate(double(page->Granule) * video_->Config().FramesPerSecond / audio_->Config().SampleRate);
    return 0;
}
