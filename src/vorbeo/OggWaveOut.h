// A player's sound: keeps a few equal buffers queued at the device, whose position is the clock that the frames follow.
// Fill is for the decode thread; Open and Rewind are called while that is not running; the rest from any thread.
#pragma once

#include "platform/audio/WaveOut.h"
#include "vorbeo/AudioDecoder.h"

#include <atomic>

class COggWaveOut
{
public:
    // Opens paused. Where that fails, the player goes on without sound.
    void Open(const TAudioDecoder& audio, const BufferConfig& buffers, int device, bool hasVideo);
    void Close() { device_.Close(); }
    bool IsOpen() const { return device_.IsOpen(); }

    void Pause() { device_.Pause(); }
    void Restart() { device_.Restart(); }
    // Empties and pauses the device. The decoder starts again, and is heard from that time on.
    void Rewind(double seconds);

    // Queues a buffer or decodes a packet towards one. False when there is nothing to do.
    bool Fill(TAudioDecoder& audio, TChannelPair channels);

    bool HasEnded() const { return !IsOpen() || (endFlushed_ && device_.PendingBuffers() == 0); }
    int64_t PositionMs() const;
    // A device that has gone away counts everything written as played at once, which no device can do in the time
    // that it has run.
    bool RunsAheadOf(int64_t runMs) const;

private:
    void QueueBuffer();

    TWaveFormat format_;
    size_t bufferSamples_ = 0;
    int bufferCount_ = 0;
    std::vector<int16_t> samples_;
    size_t samplesToSkip_ = 0;
    int64_t seekOffsetMs_ = 0;
    std::atomic<bool> endFlushed_ = false;
    std::atomic<int> buffersQueued_ = 0;
    TWaveOut device_;
};
