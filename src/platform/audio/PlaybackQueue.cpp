#include "platform/audio/PlaybackQueue.h"

#include <algorithm>

void TPlaybackQueue::Restart(const TWaveFormat& format)
{
    const std::lock_guard lock(mutex_);
    format_ = format;
    bytes_.clear();
    bufferEnds_.clear();
    runs_.clear();
    writtenBytes_ = filledFrames_ = playedFrames_ = 0;
}

void TPlaybackQueue::Append(std::span<const uint8_t> buffer)
{
    const std::lock_guard lock(mutex_);
    bytes_.insert(bytes_.end(), buffer.begin(), buffer.end());
    writtenBytes_ += buffer.size();
    // A buffer that ends inside a frame is done with its last whole one, as the rest may never come.
    bufferEnds_.push_back(writtenBytes_ / format_.BlockAlign());
}

int16_t TPlaybackQueue::TakeSample()
{
    const auto take = [this] {
        const int byte = bytes_.front();
        bytes_.pop_front();
        return byte;
    };
    const int first = take();
    return int16_t(format_.BitsPerSample == 8 ? (first - 128) * 256 : first | take() << 8);
}

void TPlaybackQueue::Fill(std::span<int16_t> samples)
{
    const std::lock_guard lock(mutex_);
    const size_t wanted = samples.size() / format_.Channels;
    const size_t frames = std::min(wanted, bytes_.size() / format_.BlockAlign());
    const auto silence = std::generate_n(samples.begin(), frames * format_.Channels, [this] { return TakeSample(); });
    std::fill(silence, samples.end(), 0);
    if (frames > 0)
        runs_.push_back({filledFrames_, frames});
    filledFrames_ += wanted;
}

void TPlaybackQueue::DeviceReached(uint64_t deviceFrame)
{
    const std::lock_guard lock(mutex_);
    while (!runs_.empty() && runs_.front().DeviceFrame < deviceFrame) {
        TRun& run = runs_.front();
        const uint64_t played = std::min(run.Frames, deviceFrame - run.DeviceFrame);
        playedFrames_ += played;
        run = {run.DeviceFrame + played, run.Frames - played};
        if (run.Frames == 0)
            runs_.pop_front();
    }
}

void TPlaybackQueue::SkipEverything()
{
    const std::lock_guard lock(mutex_);
    bytes_.clear();
    runs_.clear();
    playedFrames_ = writtenBytes_ / format_.BlockAlign();
}

int TPlaybackQueue::TakePlayedBuffers()
{
    const std::lock_guard lock(mutex_);
    const auto firstPending = std::ranges::upper_bound(bufferEnds_, playedFrames_);
    const auto count = int(firstPending - bufferEnds_.begin());
    bufferEnds_.erase(bufferEnds_.begin(), firstPending);
    return count;
}

int TPlaybackQueue::PendingBuffers() const
{
    const std::lock_guard lock(mutex_);
    return int(bufferEnds_.size());
}

uint64_t TPlaybackQueue::PlayedBytes() const
{
    const std::lock_guard lock(mutex_);
    return playedFrames_ * format_.BlockAlign();
}
