#include "vorbeo/OggWaveOut.h"

void COggWaveOut::Open(const TAudioDecoder& audio, const BufferConfig& buffers, int device, bool hasVideo)
{
    constexpr int SmallestBuffer = 256;
    constexpr int LargestBuffer = 1 << 20;
    constexpr int MostBuffers = 256;
    format_ = {audio.OutputChannels(), audio.Config().SampleRate};
    bufferSamples_ = std::clamp(int(buffers.AudioBufferSize), SmallestBuffer, LargestBuffer) / sizeof(int16_t);
    bufferCount_ = std::clamp(int(buffers.AudioBuffers), 2, MostBuffers);

    const auto onBufferDone = [this] {
        if (--buffersQueued_ == 0 && Options().PrintAudioUnderruns)
            Print("Audio Callback: No new audio buffer ready!\n");
    };
    if (const WaveResult result = device_.Open(format_, onBufferDone, device); result != WaveResult::Ok) {
        Print("ERROR: WaveOutOpen of ID %d failed, code %d!\n", device, int(result));
        if (hasVideo)
            Print("       Only video playback possible (audio disabled)!\n");
        return;
    }
    device_.Pause();
}

void COggWaveOut::Rewind(double seconds)
{
    device_.Pause();
    device_.Reset();
    samples_.clear();
    endFlushed_ = false;
    samplesToSkip_ = size_t(seconds * format_.SamplesPerSec) * format_.Channels;
    seekOffsetMs_ = int64_t(seconds * 1000);
    const int sample = int(std::min<double>(seconds * format_.SamplesPerSec, INT32_MAX));
    Print("Seek: Vorbis Sample %d with offset %d and msJumpOffset %d\n", sample, sample, int(seekOffsetMs_));
}

bool COggWaveOut::Fill(TAudioDecoder& audio, TChannelPair channels)
{
    if (!IsOpen()) {
        audio.SwitchOff();
        return false;
    }
    if (endFlushed_ || buffersQueued_ >= bufferCount_)
        return false;

    if (samples_.size() >= bufferSamples_) {
        QueueBuffer();
    } else if (audio.DecodeNext(channels, samples_)) {
        const size_t skipped = std::min(samplesToSkip_, samples_.size());
        samples_.erase(samples_.begin(), samples_.begin() + std::ptrdiff_t(skipped));
        samplesToSkip_ -= skipped;
    } else {
        if (Options().PrintMissingPages)
            Print("No Vorbis page accessible!\n");
        samples_.resize(bufferSamples_);
        QueueBuffer();
        endFlushed_ = true;
    }
    return true;
}

void COggWaveOut::QueueBuffer()
{
    ++buffersQueued_;
    device_.Write({reinterpret_cast<const uint8_t*>(samples_.data()), bufferSamples_ * sizeof(int16_t)});
    samples_.erase(samples_.begin(), samples_.begin() + std::ptrdiff_t(bufferSamples_));
}

int64_t COggWaveOut::PositionMs() const
{
    return seekOffsetMs_ + int64_t(device_.Position() * 1000 / format_.AvgBytesPerSec());
}

bool COggWaveOut::RunsAheadOf(int64_t runMs) const
{
    constexpr int64_t LargestLeadMs = 250;
    return PositionMs() - seekOffsetMs_ > runMs + LargestLeadMs;
}
