// Wave output for a player on the main thread: the player hears of played buffers through the event loop, and of
// none after it has closed the output. Without a sound device it is open all the same, and buffers are done at once.
#pragma once

#include "platform/audio/WaveOut.h"

#include <QObject>

#include <deque>
#include <vector>

class TPlayerOutput
{
public:
    struct TBuffer
    {
        int Size = 0;
        int Units = 0; // the player's own measure
    };

    // Opens paused. A missing device is no failure.
    WaveResult Open(const TWaveFormat& format, std::function<void()> onBuffersDone);
    void Close();
    bool IsOpen() const { return receiver_ != nullptr; }
    bool HasDevice() const { return device_.IsOpen(); }

    void Write(std::string_view bytes, int units = 0);
    void Start() { device_.Restart(); }

    // The buffers that have been played since the last call.
    std::vector<TBuffer> TakeDoneBuffers();
    // Those written and not yet taken.
    int BufferCount() const { return int(buffers_.size()); }

private:
    void PostDone();

    std::function<void()> onBuffersDone_;
    std::deque<TBuffer> buffers_;
    std::unique_ptr<QObject> receiver_; // takes the calls that are still posted with it when it goes
    TWaveOut device_;
};

// Throws the result's text, behind the name of the failed call if one is given.
void CheckWaveResult(WaveResult result, const char* function = nullptr);

// Runs a step of playback that nobody called and so nobody could catch an error of. A failure is shown after
// `abandon` has put the player to rest.
void RunPlaybackStep(const std::function<void()>& step, const std::function<void()>& abandon);
