// The sound output of a video: it opens paused, the decoder's thread writes 16-bit PCM into it, and the player starts
// it with the first picture. Without a sound device it takes everything and does nothing.
#pragma once

#include "platform/audio/WaveOut.h"

class TAudioSink
{
public:
    void Open(int channels, int samplesPerSec);
    // May be called from any thread.
    void Write(std::span<const uint8_t> data) { device_.Write(data); }
    void Start() { device_.Restart(); }
    void Close() { device_.Close(); }

    bool IsOpen() const { return device_.IsOpen(); }
    // Whether some of what was written has not been heard yet.
    bool HasPendingSound() const { return device_.PendingBuffers() > 0; }
    uint64_t BytesHeard() const { return device_.Position(); }

private:
    TWaveOut device_;
};
