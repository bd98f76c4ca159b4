#include "media/players/AsPlayer32.h"

#include "base/DebugIF.h"
#include "platform/core/Exceptions.h"

namespace {

constexpr int BufferSizePerChannel = 4096;
constexpr int MaxHeldBuffers = 990;

} // namespace

void TAsyncPlayer::Open(int samplesPerSec, int bitsPerSample, int channels)
{
    Close();
    TracePoint("TAsyncPlayer.Open #1");
    RaiseEvent(OnOpen);
    TracePoint("TAsyncPlayer.Open #2");
    const WaveResult result = output_.Open({channels, samplesPerSec, bitsPerSample}, [this] { WaveOutDone(); });
    if (result != WaveResult::Ok)
        RaiseEvent(OnClose);
    CheckWaveResult(result, "waveOutOpen");
    TracePoint("TAsyncPlayer.Open #3");
    playedBytes_ = 0;
    holding_ = true;
    bufferSize_ = BufferSizePerChannel * channels;
}

void TAsyncPlayer::Write(std::string_view data, int units)
{
    if (!output_.IsOpen())
        CheckWaveResult(WaveResult::NotOpen, "waveOutWrite");
    for (size_t offset = 0; offset < data.size(); offset += bufferSize_) {
        if (output_.BufferCount() >= WaveOutMaxBuffers) {
            Close();
            throw Exception("TAsyncPlayer.Write: WaveOutMaxBuffers exceeded!");
        }
        const std::string_view piece = data.substr(offset, bufferSize_);
        const auto pieceUnits = int(units * std::ssize(piece) / std::ssize(data));
        queuedUnits_ += pieceUnits;
        output_.Write(piece, pieceUnits);
    }
    if (output_.BufferCount() >= MaxHeldBuffers)
        Start();
}

void TAsyncPlayer::Start()
{
    if (!holding_ || !HasDevice())
        return;
    holding_ = false;
    output_.Start();
}

void TAsyncPlayer::Close()
{
    if (!output_.IsOpen())
        return;
    output_.Close();
    queuedUnits_ = 0;
    RaiseEvent(OnClose);
}

void TAsyncPlayer::WaveOutDone()
{
    if (holding_)
        return;
    for (const auto& [size, units] : output_.TakeDoneBuffers()) {
        queuedUnits_ -= units;
        playedBytes_ += size;
    }
}

AsyncPlayerState TAsyncPlayer::State() const
{
    if (!output_.IsOpen())
        return AsyncPlayerState::Closed;
    return holding_ || output_.BufferCount() == 0 ? AsyncPlayerState::Open : AsyncPlayerState::Playing;
}
