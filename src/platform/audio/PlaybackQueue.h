// The bookkeeping of wave output: written bytes go in, device samples come out, and the device's
// position is mapped back to the written buffers. Thread-safe; internal to wave output.
#pragma once

#include "platform/audio/Wave.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <span>

class TPlaybackQueue
{
public:
    void Restart(const TWaveFormat& format);
    void Append(std::span<const uint8_t> buffer);

    // Always fills `samples` whole, with silence where data is lacking: a short answer would end the stream.
    void Fill(std::span<int16_t> samples);

    // The device has played this many frames, silence included.
    void DeviceReached(uint64_t deviceFrame);
    void SkipEverything();

    // Forgets the buffers that have been played and returns their number.
    int TakePlayedBuffers();
    int PendingBuffers() const;
    uint64_t PlayedBytes() const;

private:
    // Written frames that went to the device without silence between them.
    struct TRun
    {
        uint64_t DeviceFrame;
        uint64_t Frames;
    };

    int16_t TakeSample();

    mutable std::mutex mutex_;
    TWaveFormat format_;
    std::deque<uint8_t> bytes_;
    std::deque<uint64_t> bufferEnds_;
    std::deque<TRun> runs_;
    uint64_t writtenBytes_ = 0;
    uint64_t filledFrames_ = 0;
    uint64_t playedFrames_ = 0;
};
