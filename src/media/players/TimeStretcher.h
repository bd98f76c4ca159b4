// Makes speech slower or faster at the same pitch. The input is read in overlapping windows whose spacing follows the
// speed, and each is laid onto the output where it continues the waveform best.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class TBasicWAVStream;

// The speed nearest to the one asked for at which the stretcher works; also for a speed of 0 or below.
double UsableSpeed(double speed);

class TTimeStretcher
{
public:
    // Stretches a mono 16-bit stream from its position on. Near the normal speed it is copied instead.
    TTimeStretcher(TBasicWAVStream& source, float speed);

    // Goes on from the present input position.
    void SetSpeed(float speed);

    bool IsFinished() const;
    // Works through one window, and returns output when enough of it is final.
    std::vector<int16_t> Step();
    // The output that Step has not returned.
    std::vector<int16_t> TakeRest();

    // About how many ms of output there will be.
    int OutputLength() const { return int(span_ / speed_); }
    // In ms of input.
    int Span() const { return span_; }
    int Processed() const { return processed_; }

private:
    int ReadInput(int samples);
    void StartOutput();
    void AddWindow(std::span<const int16_t> input);
    void Mix(size_t start, std::span<const int16_t> input);

    TBasicWAVStream& source_;
    const bool unchanged_;
    const double samplesPerMs_;
    const int windowLength_;
    const int startPosition_;
    const int span_;

    double speed_ = 1;
    int hop_ = 1; // input samples for every half window of output
    int64_t inputPosition_ = 0;
    int processed_ = 0;
    double outputMs_ = 0;
    bool ended_ = false;

    std::vector<int16_t> input_;
    std::vector<float> window_;
    std::vector<int16_t> output_;
    std::vector<float> sum_;
    std::vector<float> weight_;
};

// The index in `output` at which `input` matches it best, for an overlap from `lo` to `hi` samples and near `half`.
int FindSplicePoint(std::span<const int16_t> input, std::span<const int16_t> output, int lo, int hi, int half);
