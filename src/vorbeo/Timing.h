// When frames fall due: the frame rate, the pacing by millisecond ticks, and the loop section's markers and motion.
#pragma once

#include <cstdint>
#include <string_view>

struct TFrameRate
{
    int64_t Numerator = 25; // also the rate by which a stream without video is sought
    int64_t Denominator = 1;

    double PerSecond() const { return double(Numerator) / double(Denominator); }
    double PeriodMs() const { return 1000 / PerSecond(); }
};

// Periods are whole ticks, and differ by one where that keeps the rate exact: 42, 41, 42 at 24 frames a second.
class TFramePacer
{
public:
    // The first frame is due on the first tick.
    explicit TFramePacer(TFrameRate rate = {});

    // Whether a frame is due on this tick.
    bool Tick();
    // Hurries or holds the next frame when the sound is that far ahead of the last one shown.
    // True when the frames in hand are too few to catch up.
    bool FollowAudio(int64_t audioLeadMs, int framesReady, bool audioHasEnded);

private:
    int64_t Period() const;

    TFrameRate rate_;
    int64_t excess_; // by which the periods so far were too long, in 1 / Numerator ms
    int64_t subCounter_;
};

// In frames; -1 where there is none.
struct TLoopMarkers
{
    // From "-[start,end]" or "-[early close,start,end]" in ms, numbers of any length. Unreadable or reversed markers,
    // and ones beyond 32 bits, count as none.
    static TLoopMarkers FromName(std::string_view name, TFrameRate rate);

    int LoopLength() const { return LoopEnd - LoopStart + 1; }

    bool Present = false;
    int EarlyClose = -1;
    int LoopStart = -1;
    int LoopEnd = -1;
};

// Swings through the cached frames, backwards first, and slows down towards both ends.
class TLoopMotion
{
public:
    explicit TLoopMotion(int frameCount) : count_(frameCount), position_(float(frameCount - 1)) {}

    int Frame() const { return int(position_); }
    bool IsBackward() const { return step_ < 0; }
    // True when it has turned.
    bool Advance();

private:
    void Ease();

    int count_;
    float position_;
    float step_ = -0.5F;
};
