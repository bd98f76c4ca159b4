// Plays PCM that its owner produces piece by piece. It holds the data back until it is started, and tells how much is
// still queued in "units", the owner's measure of the source material. Main thread only.
#pragma once

#include "media/players/PlayerOutput.h"
#include "media/players/SoundCardUser.h"

enum class AsyncPlayerState
{
    Closed,
    Open, // holding back, or everything has been played
    Playing,
};

constexpr int WaveOutMaxBuffers = 998;

class TAsyncPlayer
{
public:
    // Without a sound device the player opens, but never starts.
    void Open(int samplesPerSec, int bitsPerSample, int channels);
    void Write(std::string_view data, int units);
    void Start();
    void Close();

    // Accounts for the buffers that have been played. The event loop calls it; so does an owner that blocks the loop.
    void WaveOutDone();

    AsyncPlayerState State() const;
    bool HasDevice() const { return output_.HasDevice(); }
    int QueuedUnits() const { return queuedUnits_; }
    int64_t PlayedBytes() const { return playedBytes_; }

    TPlayerEvent OnOpen;  // before the device is opened
    TPlayerEvent OnClose; // after it has been closed, or has failed to open

private:
    TPlayerOutput output_;
    size_t bufferSize_ = 0;
    bool holding_ = false;
    int queuedUnits_ = 0;
    int64_t playedBytes_ = 0;
};
