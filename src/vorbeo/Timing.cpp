#include "vorbeo/Timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

// The first period is the longer one, like every period that opens a cycle: 42, 41, 42, 42, 41 at 24 a second.
TFramePacer::TFramePacer(TFrameRate rate) : rate_(rate), excess_(0), subCounter_(Period()) {}

int64_t TFramePacer::Period() const
{
    return (1000 * rate_.Denominator - excess_ + rate_.Numerator - 1) / rate_.Numerator;
}

bool TFramePacer::Tick()
{
    const bool due = subCounter_ >= Period();
    if (due) {
        excess_ += Period() * rate_.Numerator - 1000 * rate_.Denominator;
        subCounter_ = 0;
    }
    ++subCounter_;
    return due;
}

bool TFramePacer::FollowAudio(int64_t audioLeadMs, int framesReady, bool audioHasEnded)
{
    if (audioLeadMs > 0) {
        subCounter_ = std::min(subCounter_ + audioLeadMs, Period());
        return subCounter_ == Period() && audioLeadMs >= Period() * framesReady;
    }
    if (audioLeadMs < 0 && !audioHasEnded && -audioLeadMs >= subCounter_)
        subCounter_ = 0;
    return false;
}

TLoopMarkers TLoopMarkers::FromName(std::string_view name, TFrameRate rate)
{
    const size_t opening = name.find("-[");
    if (opening == std::string_view::npos)
        return {};
    int earlyClose = -1;
    int start = -1;
    int end = -1;
    std::sscanf(std::string(name.substr(opening + 1)).c_str(), "[%9d,%9d,%9d]", &earlyClose, &start, &end);
    if (end == -1) {
        end = start;
        start = earlyClose;
        earlyClose = -1;
    }
    if (start < 0 || end < start)
        return {};
    const auto frameAt = [rate](int ms) { return ms < 0 ? -1 : int(std::lrint(ms / rate.PeriodMs())); };
    return {true, frameAt(earlyClose), frameAt(start), frameAt(end)};
}

bool TLoopMotion::Advance()
{
    position_ += step_;
    const bool turns = Frame() >= count_ || position_ <= 0;
    if (turns) {
        position_ = IsBackward() ? 0 : float(count_ - 1);
        step_ = -step_;
    }
    Ease();
    return turns;
}

void TLoopMotion::Ease()
{
    constexpr int LongestZone = 5;
    constexpr float StepPerFrame = 0.15F;
    const int zone = count_ < LongestZone ? count_ / 2 : LongestZone;
    if (Frame() > 0 && Frame() <= zone)
        step_ = std::copysign(StepPerFrame * (position_ + 1), step_);
    if (Frame() >= count_ - zone)
        step_ = std::copysign(StepPerFrame * float(count_ - Frame() + 1), step_);
}
