#include "media/players/TimeStretcher.h"

#include "media/streams/WavStrm.h"
#include "platform/core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

constexpr int WindowMs = 32;
constexpr int HalfWindowMs = WindowMs / 2;
constexpr int SearchMs = 10;
constexpr int WorkingWindows = 10;
constexpr double UnchangedTolerance = 0.05;
constexpr double SlowestSpeed = 0.1;
constexpr double FastestSpeed = 10;

// The search compares sums of this many samples, which is fine enough for the pitch of a voice.
constexpr int BlockLength = 8;
constexpr int LongestSearch = 2045;

std::vector<int> LastBlocks(std::span<const int16_t> samples, int count)
{
    std::vector<int> blocks(count);
    auto first = samples.end() - count * BlockLength;
    for (int& block : blocks) {
        block = std::accumulate(first, first + BlockLength, 0) / 256;
        first += BlockLength;
    }
    return blocks;
}

// The overlap, in blocks, of the strong correlation peak that is nearest to the preferred one; 0 without any.
int BestLag(const std::vector<int>& input, const std::vector<int>& output, int firstLag, int preferredLag)
{
    constexpr int Margin = 2;
    const auto lastLag = int(input.size());
    std::vector<float> storage(lastLag + 1 + 2 * Margin);
    float* const match = &storage[Margin];
    for (int lag = firstLag; lag <= lastLag; ++lag)
        match[lag] = float(std::inner_product(output.end() - lag, output.end(), input.begin(), 0)) / float(lag);
    for (int lag = firstLag; lag <= lastLag; ++lag)
        match[lag] = std::accumulate(match + lag - Margin, match + lag + Margin + 1, 0.0f) / (2 * Margin + 1);

    const float threshold = 0.75f * std::ranges::max(storage);
    int best = 0;
    for (int lag = firstLag, distance = lastLag; lag <= lastLag; ++lag) {
        const bool isPeak = match[lag] > std::max({threshold, match[lag - 1], match[lag + 1]});
        if (isPeak && std::abs(lag - preferredLag) < distance) {
            best = lag;
            distance = std::abs(lag - preferredLag);
        }
    }
    return best;
}

// 0.5 + amplitude * cos, over the given angle without its two ends.
std::vector<float> RaisedCosine(size_t length, double amplitude, double angle)
{
    std::vector<float> window(length);
    for (size_t i = 0; i < length; ++i)
        window[i] = float(0.5 + amplitude * std::cos(double(i + 1) * angle / double(length + 1)));
    return window;
}

} // namespace

double UsableSpeed(double speed)
{
    return speed > SlowestSpeed ? std::min(speed, FastestSpeed) : SlowestSpeed;
}

int FindSplicePoint(std::span<const int16_t> input, std::span<const int16_t> output, int lo, int hi, int half)
{
    const auto inputLength = int(input.size());
    const auto outputLength = int(output.size());
    const int defaultOverlap = inputLength / 2 <= outputLength ? inputLength / 2 : 0;
    if (lo >= inputLength)
        return outputLength - defaultOverlap;

    int end = std::min({hi, outputLength, LongestSearch});
    if (end > inputLength)
        end = inputLength - 1;
    const int blocks = end / BlockLength;
    const int lag = BestLag(LastBlocks(input.first(end), blocks), LastBlocks(output, blocks),
                            std::max(1, lo / BlockLength), half / BlockLength);
    return outputLength - (lag == 0 ? defaultOverlap : std::min(BlockLength * (lag + 1) - 1, outputLength));
}

TTimeStretcher::TTimeStretcher(TBasicWAVStream& source, float speed)
    : source_(source), unchanged_(std::abs(speed - 1.0) < UnchangedTolerance),
      samplesPerMs_(source.SamplesPerSec() / 1000.0), windowLength_(Round(WindowMs * samplesPerMs_) / 2 * 2),
      startPosition_(source.Position()), span_(source.EndPos() - source.StartPos() + 1), input_(windowLength_),
      sum_(WorkingWindows * windowLength_), weight_(sum_.size())
{
    SetSpeed(speed);
    if (!unchanged_)
        StartOutput();
}

void TTimeStretcher::SetSpeed(float speed)
{
    speed_ = UsableSpeed(speed);
    hop_ = std::max(1, int(HalfWindowMs * speed_ * samplesPerMs_));
    outputMs_ = (double(inputPosition_) / hop_ + 1) * HalfWindowMs;
}

bool TTimeStretcher::IsFinished() const
{
    return ended_ || (!unchanged_ && outputMs_ >= span_ / speed_);
}

int TTimeStretcher::ReadInput(int samples)
{
    const int read = source_.Read(input_.data(), samples * int(sizeof(int16_t))) / int(sizeof(int16_t));
    ended_ = read < samples || read == 0;
    return read;
}

// The sound starts at full level: with the falling half of a window.
void TTimeStretcher::StartOutput()
{
    const auto input = std::span(input_).first(ReadInput(windowLength_ / 2));
    window_ = RaisedCosine(input.size(), 0.5, std::numbers::pi);
    Mix(0, input);
    window_.clear();
}

std::vector<int16_t> TTimeStretcher::Step()
{
    if (!unchanged_)
        inputPosition_ = std::max<int64_t>(0, int64_t((outputMs_ / HalfWindowMs - 1) * hop_));
    processed_ = int(double(inputPosition_) / samplesPerMs_);
    if (!unchanged_)
        source_.SetPosition(startPosition_ + processed_);

    const auto input = std::span(input_).first(ReadInput(windowLength_));
    if (unchanged_) {
        output_.insert(output_.end(), input.begin(), input.end());
        inputPosition_ += std::ssize(input);
    } else {
        AddWindow(input);
    }
    if (output_.size() < sum_.size() - windowLength_)
        return {};

    const auto half = std::ssize(sum_) / 2;
    std::vector<int16_t> finished(output_.begin(), output_.begin() + half);
    output_.erase(output_.begin(), output_.begin() + half);
    for (std::vector<float>* values : {&sum_, &weight_})
        std::fill(std::shift_left(values->begin(), values->end(), half), values->end(), 0.0f);
    return finished;
}

std::vector<int16_t> TTimeStretcher::TakeRest()
{
    processed_ = span_;
    return std::exchange(output_, {});
}

void TTimeStretcher::AddWindow(std::span<const int16_t> input)
{
    const int half = windowLength_ / 2;
    const auto reach = int(SearchMs * samplesPerMs_);
    const int lo = std::max(half - reach, windowLength_ / 16);
    const int hi = std::min(half + reach, 15 * windowLength_ / 16);
    const auto previousLength = int(output_.size());
    // At very low rates a block is so long that the overlap could cover the whole window, and the output never grow.
    const int splice = std::max(FindSplicePoint(input, output_, lo, hi, half), previousLength - windowLength_ + 1);

    if (window_.size() != input.size())
        window_ = RaisedCosine(input.size(), -0.5, 2 * std::numbers::pi);
    Mix(splice, input);
    outputMs_ += double(std::ssize(output_) - previousLength) / samplesPerMs_;
}

void TTimeStretcher::Mix(size_t start, std::span<const int16_t> input)
{
    output_.resize(start + input.size());
    for (size_t i = 0, at = start; i < input.size(); ++i, ++at) {
        sum_[at] += float(input[i]) * window_[i];
        weight_[at] += window_[i];
        output_[at] = int16_t(std::clamp<float>(sum_[at] / weight_[at], INT16_MIN, INT16_MAX));
    }
}
