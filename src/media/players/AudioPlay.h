// Plays a sound stream from a position on, and reports progress and the end on the main thread.
// The micro player and the tutor's comments share the one instance.
#pragma once

#include "media/players/PlayerOutput.h"
#include "media/players/SoundCardUser.h"

class TBasicWAVStream;

class TAudioPlayer : public TSoundCardUser
{
public:
    // Stops what plays, silently, and plays from `offset` ms behind the stream's position. Call AcquireSoundCard first.
    // The stream is let go when playback stops. Without a sound device the end follows through the event loop.
    void Play(std::shared_ptr<TBasicWAVStream> stream, int offset = 0);
    // Raises OnEnd unless silent. Does nothing while nothing plays.
    void Stop(bool silent);
    bool IsPlaying() const { return output_.IsOpen(); }
    // The offset plus the ms played; 0 while nothing plays.
    int GetPosition() const;

    TPlayerEvent OnProgress;
    TPlayerEvent OnEnd;

private:
    void WaveOutDone();
    void FillBuffers();

    TPlayerOutput output_;
    std::shared_ptr<TBasicWAVStream> stream_;
    int64_t playedBytes_ = 0;
    int startOffset_ = 0;
};

TAudioPlayer& GetAudioPlayer();
