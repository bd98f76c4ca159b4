// Plays a span of a course item slower or faster at the same pitch, and can pan it between the speakers.
// Set the file name, call Open, set span, speed and volumes, and call Play. Main thread only.
#pragma once

#include "media/players/AsPlayer32.h"
#include "media/streams/WavStrm.h"

#include <QTimer>

enum TSlowPlayerMode
{
    tsClosed,
    tsIdle,
    tsRunAhead, // a pass works ahead, and nothing is heard yet
    tsPlaying,
};

class TSlowPlayer : public TSoundCardUser
{
public:
    static constexpr int FullVolume = 128;

    TSlowPlayer();
    ~TSlowPlayer() override;

    const QString& FileName() const { return source_.FileName(); }
    void SetFileName(const QString& name);
    bool ReadAhead() const { return readAhead_; }
    void SetReadAhead(bool readAhead);
    void Open();
    void Close();

    // Setting these three stops a running pass. An end position of 0 is the end of the item.
    int StartPos() const { return source_.StartPos(); }
    void SetStartPos(int ms);
    int EndPos() const { return source_.EndPos(); }
    void SetEndPos(int ms);
    bool Stereo() const { return stereo_; }
    void SetStereo(bool stereo);

    int LeftVol() const { return leftVol_; }
    void SetLeftVol(int volume);
    int RightVol() const { return rightVol_; }
    void SetRightVol(int volume);
    // Input ms for every ms of output, within the range that the stretcher works at.
    float Speed() const { return speed_; }
    void SetSpeed(float speed);

    // Starts a pass from the event loop. Without a sound device it takes its time all the same.
    void Play();
    // Also withdraws a pass that has not started yet.
    void Stop();

    TSlowPlayerMode Mode() const { return mode_; }
    // The input positions that are audible now, and that have been worked through.
    int Position() const;
    int ProcessPosition() const;

    bool Wait = false;     // Play returns only after the pass
    bool Threaded = false; // the pass runs beside the caller, even with Wait
    int MinAhead = 1500;   // ms of input that are kept queued

    TPlayerEvent OnPlayStart;
    TPlayerEvent OnPlaying;
    TPlayerEvent OnPlayingDone;    // only at the normal end
    TPlayerEvent OnPlayingStopped; // after every pass

private:
    struct TPass;

    bool IsRunning() const { return mode_ == tsRunAhead || mode_ == tsPlaying; }
    void StopRunningPass();
    void PlayPass();
    void RunStep(void (TSlowPlayer::*step)());
    void BeginPass();
    void ContinuePass();
    bool Produce(TPass& pass);
    void WriteOutput(std::span<const int16_t> samples, int units);
    void StartOutput();
    void FinishPass();

    TBufferedWAVStream source_;
    TAsyncPlayer output_;
    std::shared_ptr<TPass> pass_;
    QTimer startTimer_;
    QTimer stepTimer_;
    TSlowPlayerMode mode_ = tsClosed;
    int startPosition_ = 0;
    float speed_ = 1;
    int leftVol_ = FullVolume;
    int rightVol_ = FullVolume;
    bool stereo_ = false;
    bool readAhead_ = false;
};

TSlowPlayer& GetSlowPlayer();
