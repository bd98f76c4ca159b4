// Audio from a registered driver: the source pulls the driver's samples, the coder turns them into 10 ms
// frames at the model's rate with their level, keeps what it needs of the raw samples for the last utterance,
// and measures noise and speech for calibration.
#pragma once

#include "hapi/Hapi.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace hapi {

int RegisterDriver(const HapiSrcDriverDef& driver);

class Source
{
public:
    explicit Source(int driver);

    void Initialise();
    void Start();
    void Stop();
    int Rate() const { return rate_; }
    int Bits() const { return bits_; }
    bool Live() const;
    // Blocks until count samples or the end; answers what it got, 0 at the end or once stopped.
    int Read(int16_t* samples, int count);

private:
    void Bind();
    void Check(const HapiDriverStatus& status, const char* what) const;

    HapiSrcDriverDef def_;
    void* driver_ = nullptr;
    bool bound_ = false, initialised_ = false;
    int rate_ = 0, bits_ = 16;
    std::vector<uint8_t> bytes_;
};

// A windowed-sinc converter from any rate to the model's, without delay: output n lies at input n × step.
class Resampler
{
public:
    Resampler(int from, int to);
    void Push(const int16_t* samples, int count, std::vector<int16_t>& out);
    void Flush(std::vector<int16_t>& out);
    void Reset();

private:
    void Produce(std::vector<int16_t>& out, bool flushing);

    double step_;
    bool same_;
    std::vector<float> table_; // Taps × Phases
    std::vector<float> input_;
    int64_t inputBase_ = 0; // absolute index of input_[0]
    int64_t produced_ = 0;  // outputs made
    int64_t received_ = 0;  // inputs taken
};

struct Frame;

class Coder
{
public:
    // The model's rate, at which frames are made.
    static constexpr int Rate = 16000;
    static constexpr int FramesPerSecond = 100;
    static constexpr int FrameSamples = Rate / FramesPerSecond;
    // How many frames before the first loud one an utterance begins: the coder keeps their raw samples.
    static constexpr int PreRollFrames = 30;

    explicit Coder(std::shared_ptr<Source> source);

    void Initialise();
    void ResetSession();
    void Prepare();
    void Complete();
    uint64_t Session() const { return session_; }
    Source& Input() const { return *source_; }

    bool NextFrame(Frame& frame);
    // Keeps the raw samples from this frame on; Close makes the frames from first to last the utterance.
    void OpenUtterance(int64_t firstFrame);
    void CloseUtterance(int64_t firstFrame, int64_t lastFrame);
    int AccessWave(int start, int end, void* buffer) const;
    void Calibrate(HapiCalibration& result);

private:
    void CheckInitialised() const;
    int64_t RawAt(int64_t frame) const;
    void TrimHistory();

    std::shared_ptr<Source> source_;
    bool initialised_ = false;
    uint64_t session_ = 0;
    Resampler resampler_;
    std::vector<int16_t> pending_;
    size_t pendingAt_ = 0;
    bool ended_ = false;
    int64_t frames_ = 0;
    std::vector<int16_t> history_; // raw samples
    int64_t historyBase_ = 0;      // absolute raw index of history_[0]
    int64_t utteranceStart_ = -1;  // raw index, -1 without an open utterance
    std::vector<int16_t> wave_;    // the last utterance, raw
};

struct Frame
{
    int16_t samples[Coder::FrameSamples]; // as decoded: a frame of digital silence is dithered
    double level = 0;                     // dB, of the sound as it came
    int64_t index = 0;                    // since the session began
};

double LevelDb(const int16_t* samples, int count);

} // namespace hapi
