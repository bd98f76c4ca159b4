#include "vorbeo/Timing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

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

namespace {

// Reads "[a,b,c]" as scanf's "[%d,%d,%d]" does: blanks may stand before a number, any count of digits follows, and
// reading stops at the first mismatch, leaving the rest at -1. A number beyond 32 bits makes the whole unreadable.
std::optional<std::array<int, 3>> ReadMarkerValues(std::string_view text)
{
    std::array<int, 3> values{-1, -1, -1};
    for (size_t index = 0; index < values.size(); ++index) {
        if (text.empty() || text.front() != (index == 0 ? '[' : ','))
            break;
        text.remove_prefix(1);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
            text.remove_prefix(1);
        if (text.starts_with('+') && text.size() > 1 && text[1] != '-')
            text.remove_prefix(1);
        const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), values[index]);
        if (error == std::errc::result_out_of_range)
            return std::nullopt;
        if (error != std::errc())
            break;
        text.remove_prefix(size_t(stop - text.data()));
    }
    return values;
}

} // namespace

TLoopMarkers TLoopMarkers::FromName(std::string_view name, TFrameRate rate)
{
    const size_t opening = name.find("-[");
    if (opening == std::string_view::npos)
        return {};
    const auto values = ReadMarkerValues(name.substr(opening + 1));
    if (!values)
        return {};
    auto [earlyClose, start, end] = *values;
    if (end == -1) {
        end = start;
        start = earlyClose;
        earlyClose = -1;
    }
    if (start < 0 || end < start)
        return {};
    // A frame beyond 32 bits, as a rate of thousands a second can give, is never reached.
    const auto frameAt = [rate](int ms) -> std::optional<int> {
        if (ms < 0)
            return -1;
        const double frame = std::nearbyint(ms / rate.PeriodMs());
        return frame <= std::numeric_limits<int>::max() ? std::optional(int(frame)) : std::nullopt;
    };
    const auto startFrame = frameAt(start);
    const auto endFrame = frameAt(end);
    if (!startFrame || !endFrame)
        return {};
    return {true, frameAt(earlyClose).value_or(std::numeric_limits<int>::min()), *startFrame, *endFrame};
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
