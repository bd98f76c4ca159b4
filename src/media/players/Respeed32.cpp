#include "media/players/Respeed32.h"

#include "media/players/TimeStretcher.h"
#include "platform/core/Exceptions.h"
#include "platform/core/PostedCall.h"

#include <QElapsedTimer>

#include <algorithm>
#include <thread>

namespace {

constexpr std::chrono::milliseconds StepInterval(20);
constexpr int StereoVolume = 100;
// The safety factor on the estimated time to stretch the whole span.
constexpr double WorkMargin = 1.3;

// Raises the event from the event loop, unless its owner, to which `context` belongs, has gone by then.
void PostEvent(QObject& context, const TPlayerEvent& event, int times)
{
    for (int i = 0; i < times; ++i)
        QMetaObject::invokeMethod(&context, PostedCall([&event] { RaiseEvent(event); }), Qt::QueuedConnection);
}

} // namespace

struct TSlowPlayer::TPass
{
    TPass(TBasicWAVStream& source, float speed) : Stretcher(source, speed) { Clock.start(); }

    // Whether what is queued lasts until the rest has been made.
    bool IsFarEnoughAhead(int queuedUnits) const
    {
        const double span = Stretcher.Span();
        return queuedUnits > double(Clock.elapsed()) * span * WorkMargin / std::max(1, Stretcher.Processed()) - span;
    }

    TTimeStretcher Stretcher;
    QElapsedTimer Clock;
    int UnitsWritten = 0;
    bool AllWritten = false;
    int Displaced = 0; // earlier passes that this one cut short; their OnPlayingStopped follows its own
};

TSlowPlayer::TSlowPlayer()
{
    output_.OnOpen = [this] { AcquireSoundCard(); };
    output_.OnClose = [this] { ReleaseSoundCard(); };
    startTimer_.setSingleShot(true);
    startTimer_.callOnTimeout([this] { RunStep(&TSlowPlayer::BeginPass); });
    stepTimer_.callOnTimeout([this] { RunStep(&TSlowPlayer::ContinuePass); });
}

TSlowPlayer::~TSlowPlayer() = default;

void TSlowPlayer::SetFileName(const QString& name)
{
    Close();
    source_.SetFileName(name);
}

void TSlowPlayer::SetReadAhead(bool readAhead)
{
    if (readAhead && FileName().isEmpty())
        source_.StreamModes = smReadAhead;
    readAhead_ = readAhead;
}

void TSlowPlayer::Open()
{
    if (source_.SamplesPerSec() == 0)
        throw Exception("TSlowPlayer: keine WAV-Datei!");
    StopRunningPass();
    source_.SetChannels(1);
    source_.SetBitsPerSample(16);
    mode_ = tsIdle;
}

void TSlowPlayer::Close()
{
    Stop();
    mode_ = tsClosed;
}

void TSlowPlayer::StopRunningPass()
{
    if (IsRunning())
        Stop();
}

void TSlowPlayer::SetStartPos(int ms)
{
    StopRunningPass();
    source_.SetStartPos(ms);
}

void TSlowPlayer::SetEndPos(int ms)
{
    StopRunningPass();
    source_.SetEndPos(ms == 0 ? source_.Length() : ms);
}

void TSlowPlayer::SetStereo(bool stereo)
{
    StopRunningPass();
    stereo_ = stereo;
    if (stereo)
        leftVol_ = rightVol_ = StereoVolume;
}

void TSlowPlayer::SetLeftVol(int volume)
{
    leftVol_ = std::clamp(volume, 0, FullVolume);
}

void TSlowPlayer::SetRightVol(int volume)
{
    rightVol_ = std::clamp(volume, 0, FullVolume);
}

void TSlowPlayer::SetSpeed(float speed)
{
    speed_ = float(UsableSpeed(speed));
    if (pass_)
        pass_->Stretcher.SetSpeed(speed);
}

int TSlowPlayer::Position() const
{
    return startPosition_ + int(source_.BytesToMs(output_.PlayedBytes() / (stereo_ ? 2 : 1)) * speed_);
}

int TSlowPlayer::ProcessPosition() const
{
    return pass_ ? startPosition_ + pass_->Stretcher.Processed() : 0;
}

void TSlowPlayer::Play()
{
    if (Wait && !Threaded)
        PlayPass();
    else
        startTimer_.start(0);
}

void TSlowPlayer::Stop()
{
    startTimer_.stop();
    stepTimer_.stop();
    // The event follows later, so that its handler never runs inside whoever stops the player.
    if (const auto pass = std::exchange(pass_, nullptr))
        PostEvent(stepTimer_, OnPlayingStopped, 1 + pass->Displaced);
    mode_ = tsIdle;
    output_.Close();
}

void TSlowPlayer::PlayPass()
{
    try {
        BeginPass();
        for (const auto pass = pass_; pass && pass == pass_;) {
            std::this_thread::sleep_for(StepInterval);
            output_.WaveOutDone();
            ContinuePass();
        }
    } catch (...) {
        Stop();
        throw;
    }
}

void TSlowPlayer::RunStep(void (TSlowPlayer::*step)())
{
    RunPlaybackStep([&] { (this->*step)(); }, [this] { Stop(); });
}

void TSlowPlayer::BeginPass()
{
    const int displaced = pass_ ? 1 + pass_->Displaced : 0;
    pass_.reset();
    Stop();
    try {
        Open();
        output_.Open(source_.SamplesPerSec(), source_.BitsPerSample(), stereo_ ? 2 : 1);
        startPosition_ = source_.Position();
        pass_ = std::make_shared<TPass>(source_, speed_);
    } catch (...) {
        PostEvent(stepTimer_, OnPlayingStopped, 1 + displaced);
        throw;
    }
    const auto pass = pass_;
    pass->Displaced = displaced;
    mode_ = tsRunAhead;
    stepTimer_.start(StepInterval);
    RaiseEvent(OnPlayStart);
    if (pass == pass_)
        ContinuePass();
}

// Any handler may stop the pass or start another, which shows in `pass_`.
void TSlowPlayer::ContinuePass()
{
    const auto pass = pass_;
    do {
        RaiseEvent(OnPlaying);
        if (pass != pass_)
            return;
    } while (output_.HasDevice() && Produce(*pass));

    if (!output_.HasDevice()) {
        mode_ = tsPlaying;
        if (pass->Clock.elapsed() >= pass->Stretcher.OutputLength())
            FinishPass();
    } else if (pass->AllWritten && output_.State() != AsyncPlayerState::Playing) {
        FinishPass();
    }
}

// False when there is nothing to do for now.
bool TSlowPlayer::Produce(TPass& pass)
{
    TTimeStretcher& stretcher = pass.Stretcher;
    if (pass.AllWritten || (output_.State() == AsyncPlayerState::Playing && output_.QueuedUnits() >= MinAhead))
        return false;

    if (stretcher.IsFinished()) {
        WriteOutput(stretcher.TakeRest(), stretcher.Span() - pass.UnitsWritten);
        pass.AllWritten = true;
        StartOutput();
    } else if (const auto samples = stretcher.Step(); !samples.empty()) {
        // Half of the stretcher's buffer has come out, so about half of the input not yet accounted for.
        const int units = (stretcher.Processed() - pass.UnitsWritten) / 2;
        WriteOutput(samples, units);
        pass.UnitsWritten += units;
        if (pass.IsFarEnoughAhead(output_.QueuedUnits()) || output_.State() == AsyncPlayerState::Playing)
            StartOutput();
    }
    return true;
}

void TSlowPlayer::WriteOutput(std::span<const int16_t> samples, int units)
{
    std::vector<int16_t> panned;
    if (stereo_) {
        for (const int sample : samples)
            for (const int volume : {leftVol_, rightVol_})
                panned.push_back(int16_t(sample * volume / FullVolume));
        samples = panned;
    }
    output_.Write({reinterpret_cast<const char*>(samples.data()), samples.size_bytes()}, units);
}

void TSlowPlayer::StartOutput()
{
    output_.Start();
    mode_ = tsPlaying;
}

void TSlowPlayer::FinishPass()
{
    stepTimer_.stop();
    const int displaced = std::exchange(pass_, nullptr)->Displaced;
    mode_ = tsIdle;
    output_.Close();
    RaiseEvent(OnPlayingDone);
    RaiseEvent(OnPlayingStopped);
    PostEvent(stepTimer_, OnPlayingStopped, displaced);
}
