#include "media/players/AudioPlay.h"

#include "media/streams/WavStrm.h"

namespace {

constexpr int BufferCount = 10;
constexpr int BufferSize = 4096;

} // namespace

void TAudioPlayer::Play(std::shared_ptr<TBasicWAVStream> stream, int offset)
{
    Stop(true);
    try {
        CheckWaveResult(output_.Open(stream->WaveFormat(), [this] { WaveOutDone(); }));
        stream_ = std::move(stream);
        playedBytes_ = 0;
        startOffset_ = offset;
        if (offset != 0)
            stream_->SetPosition(stream_->Position() + offset);
        FillBuffers();
    } catch (...) {
        output_.Close();
        stream_.reset();
        ReleaseSoundCard();
        throw;
    }
    // Even a sound without samples must come to its end.
    if (output_.BufferCount() == 0)
        output_.Write({});
    output_.Start();
}

void TAudioPlayer::Stop(bool silent)
{
    if (!IsPlaying())
        return;
    output_.Close();
    stream_.reset();
    ReleaseSoundCard();
    if (!silent)
        RaiseEvent(OnEnd);
}

int TAudioPlayer::GetPosition() const
{
    return stream_ ? int(stream_->BytesToMs(playedBytes_)) + startOffset_ : 0;
}

void TAudioPlayer::WaveOutDone()
{
    for (const auto& buffer : output_.TakeDoneBuffers())
        playedBytes_ += buffer.Size;
    RunPlaybackStep([this] { FillBuffers(); }, [this] { Stop(false); });
    if (IsPlaying())
        RaiseEvent(OnProgress);
    if (output_.BufferCount() == 0)
        Stop(false);
}

void TAudioPlayer::FillBuffers()
{
    char bytes[BufferSize];
    while (output_.HasDevice() && output_.BufferCount() < BufferCount) {
        const int count = stream_->Read(bytes, BufferSize);
        if (count == 0)
            return;
        output_.Write({bytes, size_t(count)});
    }
}
