// The clock thread of a player. It ticks every millisecond, and makes up for ticks that it has missed.
#include "vorbeo/MediaPlayer.h"

#include <cstdio>

using namespace std::chrono_literals;

namespace {

constexpr int TicksPerAudioCheck = 10;
constexpr size_t MostCachedPixels = size_t(256) << 20;

class TOverlay
{
public:
    static constexpr uint32_t Green = 0x00FF00;
    static constexpr uint32_t Red = 0x0000FF;

    template <class... Numbers>
    void AddLine(bool wanted, const char* format, Numbers... numbers)
    {
        if (!wanted)
            return;
        VorbeoLabel& label = Labels.emplace_back(VorbeoLabel{LineHeight * lines_++, Green});
        std::snprintf(label.Text, sizeof label.Text, format, int(numbers)...);
    }

    void AddKeyJumpWarning() { Labels.push_back({LineHeight * lines_++, Red, "On key jumping!"}); }

    void AddMarks(int count, int bottom)
    {
        for (int mark = 1; mark <= count; ++mark)
            Labels.push_back({bottom - LineHeight * mark, Green, "*"});
    }

    std::vector<VorbeoLabel> Labels;

private:
    static constexpr int LineHeight = 14;

    int lines_ = 0;
};

} // namespace

void COggMediaPlayer::ClockThread()
{
    try {
        for (auto next = std::chrono::steady_clock::now();; next += 1ms) {
            std::this_thread::sleep_until(next);
            bool hasFadedOut = false;
            {
                TLock lock(*this);
                if (!NeedsClock()) {
                    wakeClock_.wait(lock.Held, [this] { return destroyed_ || NeedsClock(); });
                    next = std::chrono::steady_clock::now();
                }
                if (destroyed_)
                    return;
                hasFadedOut = !Tick();
            }
            // While another player is being closed, this player is closed after it.
            if (hasFadedOut)
                close_();
        }
    } catch (const std::exception& error) {
        PrintError("%s\n", error.what());
        StopPlayback();
    }
}

bool COggMediaPlayer::NeedsClock() const
{
    return fadingOut_ || loop_ || (state_.State == StatePlayback && !stopping_ && HasVideo());
}

// False when a fade-out has ended.
bool COggMediaPlayer::Tick()
{
    if (fadingOut_)
        return FadeOutClock();
    if (loop_)
        LoopClock(*loop_);
    else
        FrameClock();
    return true;
}

void COggMediaPlayer::FrameClock()
{
    if (++run_.MillisecondsTicked % TicksPerAudioCheck == 0)
        FollowAudio();
    PassMarkers();
    if (!pacer_.Tick())
        return;
    // Where the sound outlasts the picture, each period until it ends counts as skipped.
    if (!run_.Ready.empty())
        ShowNextFrame();
    else
        SkipFrame();
    if (state_.LoopState == LoopCaching)
        StartLoopWhenCached();
}

void COggMediaPlayer::FollowAudio()
{
    if (run_.Skipping || !waveOut_.IsOpen())
        return;
    // Chasing such a clock would jump the pictures to the end; they go on by this clock alone, and in silence.
    if (waveOut_.RunsAheadOf(run_.MillisecondsTicked)) {
        Print("WaveOut lost, video goes on without audio\n");
        waveOut_.Close();
        return;
    }
    // Counted back from the decoder, so that the frames from before a key jump do not ask for another.
    const int64_t lastShown = run_.LastDecoded - std::ssize(run_.Ready);
    const int64_t lead = waveOut_.PositionMs() - int64_t(double(lastShown) * rate_.PeriodMs());
    if (pacer_.FollowAudio(lead, int(run_.Ready.size()), waveOut_.HasEnded()) && !run_.VideoEnded)
        run_.KeyJumpRequested = true;
}

void COggMediaPlayer::PassMarkers()
{
    if (state_.LoopState != LoopNone)
        return;
    const auto hasReached = [this](int marker) { return marker >= 0 && state_.CurrentFrame >= marker; };
    const bool loopStarts = hasReached(markers_.LoopStart);
    if (!state_.AudioClosed && (hasReached(markers_.EarlyClose) || (loopStarts && !markers_.Present))) {
        Print("Early close WaveOut for early recognizer start\n");
        CloseAudioEarly();
        Announce(EventAudioClosed);
    }
    if (loopStarts && markers_.Present) {
        Print("Loop Caching\n");
        CloseAudioEarly();
        SetLoopState(LoopCaching);
    }
}

void COggMediaPlayer::CloseAudioEarly()
{
    waveOut_.Close();
    state_.AudioClosed = 1;
}

void COggMediaPlayer::ShowNextFrame()
{
    TPixels& frame = run_.Ready.front();
    presenter_.Compose(frame);
    Present();
    (state_.LoopState == LoopCaching ? loopCache_ : spareFrames_).push_back(std::move(frame));
    run_.Ready.pop_front();
    run_.Skipping = false;
    wakeDecoder_.notify_one();

    ++state_.CurrentFrame;
    if (state_.CurrentFrame % std::max(int(presenter_.Config.FramesPerSecond), 1) == 0)
        Announce(EventSecond);
}

void COggMediaPlayer::SkipFrame()
{
    if (!run_.Skipping) {
        Print("Frame Skip started at Frame %d\n", state_.CurrentFrame);
        run_.Skipping = run_.DropNext = true;
    }
    ++state_.FramesSkipped;
    if (Options().PrintSkippedFrames)
        Print("Framecounter Callback: No video frame ready!\n");
}

void COggMediaPlayer::StartLoopWhenCached()
{
    const bool videoIsOver = run_.VideoEnded && run_.Ready.empty();
    if (loopCache_.empty()) {
        if (videoIsOver) {
            markers_.Present = false;
            SetLoopState(LoopNone);
        }
    } else if (videoIsOver || std::ssize(loopCache_) >= markers_.LoopLength() ||
               loopCache_.size() * loopCache_.front().size() >= MostCachedPixels) {
        Print("Decoded Playback ended\n");
        loop_.emplace(int(loopCache_.size()));
        SetLoopState(LoopBackward);
    }
}

void COggMediaPlayer::LoopClock(TLoopMotion& loop)
{
    if (!pacer_.Tick())
        return;
    presenter_.Compose(loopCache_[loop.Frame()]);
    Present();
    if (loop.Advance()) {
        Print(loop.IsBackward() ? "%x: Loop end reached\n" : "%x: Loop start reached\n", state_.Handle);
        SetLoopState(loop.IsBackward() ? LoopBackward : LoopForward);
    }
}

bool COggMediaPlayer::FadeOutClock()
{
    if (!pacer_.Tick())
        return true;
    const bool goesOn = presenter_.ComposeFadeOutStep();
    if (goesOn)
        Present();
    return goesOn;
}

void COggMediaPlayer::Present()
{
    const GenericConfig options = Options();
    TOverlay overlay;
    if (options.MarkReadyFrames)
        overlay.AddMarks(int(run_.Ready.size()), presenter_.Config.DestHeight);
    if (options.Overlay) {
        overlay.AddLine(options.OverlayFrame, "Frame %04d", state_.CurrentFrame);
        overlay.AddLine(options.OverlaySkips, "Skips %04d", state_.FramesSkipped);
        overlay.AddLine(options.OverlayThreads, "B%d D%d", state_.Reserved, state_.Decoding);
        overlay.AddLine(options.OverlayRunTime, "RT %06d ms", run_.MillisecondsTicked);
        overlay.AddLine(true, "LoopState %d", state_.LoopState);
        if (options.OverlayKeyJump && run_.KeyJumpRequested)
            overlay.AddKeyJumpWarning();
    }
    presenter_.Present(overlay.Labels, false);
}
