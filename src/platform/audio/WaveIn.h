// Wave input: what the microphone hears collects in a queue, from which a thread reads blocks.
// Any number of inputs may be open at once, and every method may be called from any thread.
#pragma once

#include "platform/audio/Wave.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

class TWaveIn
{
public:
    TWaveIn();
    ~TWaveIn();

    // Whether Open would succeed.
    static WaveResult Query(const TWaveFormat& format, int device = DefaultWaveDevice);

    // Nothing is recorded until Start.
    WaveResult Open(const TWaveFormat& format, int device = DefaultWaveDevice);
    // Wakes a waiting Read.
    void Close();
    bool IsOpen() const;
    // True once the open device has gone away; nothing more will be recorded.
    bool IsLost() const;

    WaveResult Start();
    // Stops recording, drops what has not been read, sets the position to 0 and wakes a waiting Read. The device
    // goes on running unheard, so that Start records again at once.
    void Reset();

    // Fills the whole block, or takes nothing and returns false when the time is up or recording has stopped.
    // A reader that falls half a minute behind loses the oldest sound.
    bool Read(std::span<uint8_t> block, std::chrono::milliseconds timeout);
    // The bytes recorded since Open or Reset.
    uint64_t Position() const;

private:
    struct TState;
    std::unique_ptr<TState> state_;
};
