#include "media/players/SndPlay.h"

#include "media/streams/SoundSource.h"
#include "media/streams/WavStrm.h"
#include "platform/audio/WaveIn.h"
#include "platform/core/ScopeExit.h"

#include <future>

namespace {

// How long beyond a sound's length a stalled sound server may hold up the program.
constexpr std::chrono::seconds StallTimeout(5);

struct TSound
{
    TWaveFormat Format;
    std::string Samples;
};

// Without samples when the stream is no WAV file. The stream keeps its position.
TSound LoadSound(TStream& wavFile)
{
    const int64_t position = wavFile.Position();
    const TScopeExit restore([&] { wavFile.SetPosition(position); });
    const auto info = ReadWAVHeader(wavFile);
    if (!info)
        return {};
    const auto source = OpenWAVSource(wavFile, *info, {});
    return {source->NativeFormat(), source->Read(0, info->SampleCount, source->NativeFormat())};
}

bool PlayToEnd(const TSound& sound)
{
    std::promise<void> played;
    TWaveOut device;
    if (sound.Samples.empty() || device.Open(sound.Format, [&] { played.set_value(); }) != WaveResult::Ok)
        return false;
    device.Write({reinterpret_cast<const uint8_t*>(sound.Samples.data()), sound.Samples.size()});
    const std::chrono::seconds length(sound.Samples.size() / sound.Format.AvgBytesPerSec());
    return played.get_future().wait_for(length + StallTimeout) == std::future_status::ready;
}

} // namespace

bool TSndSyncPlayer::Play(TStream& wavFile)
{
    const TSound sound = LoadSound(wavFile);
    AcquireSoundCard();
    const bool played = PlayToEnd(sound);
    ReleaseSoundCard();
    RaiseEvent(OnDone);
    return played;
}

bool TSndAsyncPlayer::Play(TStream& wavFile)
{
    Stop(true);
    const TSound sound = LoadSound(wavFile);
    if (sound.Samples.empty())
        return false;

    AcquireSoundCard();
    const WaveResult result = output_.Open(sound.Format, [this] { WaveOutDone(); });
    if (result != WaveResult::Ok || !output_.HasDevice()) {
        output_.Close();
        ReleaseSoundCard();
        CheckWaveResult(result);
        return false;
    }
    output_.Write(sound.Samples);
    output_.Start();
    return true;
}

void TSndAsyncPlayer::Stop(bool silent)
{
    if (!IsPlaying())
        return;
    output_.Close();
    ReleaseSoundCard();
    if (!silent)
        RaiseEvent(OnDone);
}

void TSndAsyncPlayer::WaveOutDone()
{
    Stop(false);
}

bool PlayWave(TWAVStream& wave, bool synchronous, TPlayerEvent onDone)
{
    return PlayWaveStream(wave.GetMemoryStream(), synchronous, std::move(onDone));
}

bool PlayWaveStream(TStream& wavFile, bool synchronous, TPlayerEvent onDone)
{
    TSndSyncPlayer& player = synchronous ? GetSndSyncPlayer() : GetSndAsyncPlayer();
    player.OnDone = std::move(onDone);
    return player.Play(wavFile);
}

bool StopWave()
{
    GetSndAsyncPlayer().Stop(true);
    return true;
}

bool IsWavePlaying()
{
    return GetSndAsyncPlayer().IsPlaying();
}

WaveResult QueryWaveFormat(bool input, int samplesPerSec, int bitsPerSample)
{
    TWaveFormat format;
    return QueryWaveFormatEx(input, samplesPerSec, bitsPerSample, format);
}

WaveResult QueryWaveFormatEx(bool input, int samplesPerSec, int bitsPerSample, TWaveFormat& format)
{
    format = {1, samplesPerSec, bitsPerSample};
    return input ? TWaveIn::Query(format) : TWaveOut::Query(format);
}

DuplexSupport ProbeFullDuplex()
{
    constexpr TWaveFormat SpeechFormat{1, 22050, 16};
    TWaveOut output;
    if (const WaveResult result = output.Open(SpeechFormat);
        result != WaveResult::Ok && result != WaveResult::Allocated)
        return DuplexSupport::NoOutput;
    return TWaveIn::Query(SpeechFormat) == WaveResult::Ok ? DuplexSupport::FullDuplex : DuplexSupport::NoInput;
}
