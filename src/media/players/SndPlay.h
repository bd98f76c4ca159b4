// Short sounds that are whole WAV files in memory, such as feedback sounds, words and recordings,
// and questions about the sound devices.
#pragma once

#include "media/players/PlayerOutput.h"
#include "media/players/SoundCardUser.h"

class TStream;
class TWAVStream;

class TSndSyncPlayer : public TSoundCardUser
{
public:
    // Returns when the sound has ended, and handles no events meanwhile. False when nothing could be played.
    virtual bool Play(TStream& wavFile);

    TPlayerEvent OnDone;
};

class TSndAsyncPlayer : public TSndSyncPlayer
{
public:
    // Stops the previous sound silently, and returns at once with a copy of the new one on its way.
    // False when nothing is played, also without a sound device; then no OnDone follows, since callers go on at once.
    bool Play(TStream& wavFile) override;
    void Stop(bool silent);
    bool IsPlaying() const { return output_.IsOpen(); }

private:
    void WaveOutDone();

    TPlayerOutput output_;
};

TSndSyncPlayer& GetSndSyncPlayer();
TSndAsyncPlayer& GetSndAsyncPlayer();

bool PlayWave(TWAVStream& wave, bool synchronous, TPlayerEvent onDone = {});
bool PlayWaveStream(TStream& wavFile, bool synchronous, TPlayerEvent onDone = {});
// Ends the asynchronous sound without its OnDone. Returns true, whether a sound played or not.
bool StopWave();
bool IsWavePlaying();

// Whether the default microphone or speaker takes mono PCM of this kind.
WaveResult QueryWaveFormat(bool input, int samplesPerSec, int bitsPerSample);
WaveResult QueryWaveFormatEx(bool input, int samplesPerSec, int bitsPerSample, TWaveFormat& format);

enum class DuplexSupport
{
    NoOutput = -1,
    FullDuplex = 0,
    NoInput = 1,
};

DuplexSupport ProbeFullDuplex();
