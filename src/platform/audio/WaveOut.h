// Queued wave output. Buffers play in the order written, and one is done once the time to play it has passed on the
// server's clock, which may be a little before it is heard.
// Any number of outputs may be open at once, and every method may be called from any thread.
#pragma once

#include "platform/audio/Wave.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class TWaveOut
{
public:
    TWaveOut();
    ~TWaveOut();

    // Whether Open would succeed.
    static WaveResult Query(const TWaveFormat& format, int device = DefaultWaveDevice);

    // `onBufferDone` runs once a buffer, on a thread of the output's own (in Reset, on the caller's).
    // It must not throw, close the output, or wait for a thread that may be closing it.
    WaveResult Open(const TWaveFormat& format, std::function<void()> onBufferDone = {}, int device = DefaultWaveDevice);
    // Drops what is still to play and silences the output at once. When everything written has been played, that
    // is still heard to its end, though Close returns at once. No callback runs after it has returned.
    void Close();
    bool IsOpen() const;

    // Copies the buffer, which may be empty or end inside a sample frame. It plays unless the output is paused.
    // When the device goes away, buffers are done without being heard, so nobody waits for ever.
    WaveResult Write(std::span<const uint8_t> buffer);
    void Pause();
    void Restart();
    // Drops what is queued, reporting each buffer as done, and sets the position to 0. A pause stays.
    void Reset();

    // The written bytes heard since Open or Reset. It stands still while there is nothing to play.
    uint64_t Position() const;
    // The buffers that are written and not yet done.
    int PendingBuffers() const;

private:
    struct TState;
    std::unique_ptr<TState> state_;
};
