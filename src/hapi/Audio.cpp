#include "hapi/Audio.h"

#include "hapi/Config.h"
#include "hapi/Status.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace hapi {

namespace {

std::mutex driversLock;
std::vector<HapiSrcDriverDef> drivers;

constexpr int Taps = 32;
constexpr int HalfTaps = Taps / 2; // on either side
constexpr int Phases = 256;

double Kaiser(double x, double beta)
{
    const auto bessel = [](double v) {
        double sum = 1, term = 1;
        for (int k = 1; k < 30; ++k) {
            term *= (v / (2 * k)) * (v / (2 * k));
            sum += term;
        }
        return sum;
    };
    return x <= -1 || x >= 1 ? 0 : bessel(beta * std::sqrt(1 - x * x)) / bessel(beta);
}

// A number from [0, 1) for each n, the same every time.
double Uniform(uint64_t n)
{
    uint64_t z = n + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) / double(uint64_t(1) << 53);
}

// Digital silence, which a muted or gated microphone and the gaps of a stream give, has no spectrum: every phone
// model fits it alike, so the search lays words on it at no cost, and where a sound begins in it changes what is
// heard. A frame of it gets a triangular dither of one step, the spectrum of faint noise; a frame with any sound
// in it stays as it was. The dither depends on the sample's place in the session alone, so the same sound decodes
// the same.
void DitherSilence(Frame& frame)
{
    if (!std::all_of(frame.samples, frame.samples + Coder::FrameSamples,
                     [&](int16_t sample) { return sample == frame.samples[0]; }))
        return;
    for (int i = 0; i < Coder::FrameSamples; ++i) {
        const uint64_t at = uint64_t(frame.index) * Coder::FrameSamples + uint64_t(i);
        const double offset = Uniform(2 * at) + Uniform(2 * at + 1) - 1.0;
        frame.samples[i] = int16_t(std::clamp(std::lround(frame.samples[i] + offset), -32768L, 32767L));
    }
}

} // namespace

int RegisterDriver(const HapiSrcDriverDef& driver)
{
    if (!driver.current || !driver.start || !driver.stop || !driver.getSamples || driver.samplePeriod <= 0)
        Fail("The audio driver lacks a callback or its sample period");
    if (driver.sampleKind != HapiSampleKind8 && driver.sampleKind != HapiSampleKind16)
        Fail("The audio driver's samples are of an unknown kind");
    std::lock_guard guard(driversLock);
    drivers.push_back(driver);
    return int(drivers.size());
}

double LevelDb(const int16_t* samples, int count)
{
    if (count < 1)
        return 0;
    double sum = 0, squares = 0;
    for (int i = 0; i < count; ++i) {
        sum += samples[i];
        squares += double(samples[i]) * samples[i];
    }
    const double mean = sum / count, variance = squares / count - mean * mean;
    return variance > 0 ? 10 * std::log10(variance / 0.32768) : 0;
}

Source::Source(int driver)
{
    std::lock_guard guard(driversLock);
    if (driver < 1 || driver > int(drivers.size()))
        Fail("There is no audio driver " + std::to_string(driver));
    def_ = drivers[size_t(driver - 1)];
    rate_ = int(std::lround(1e7 / def_.samplePeriod));
    bits_ = def_.sampleKind == HapiSampleKind8 ? 8 : 16;
    if (rate_ < 8000 || rate_ > 192000)
        Fail("The audio driver's rate of " + std::to_string(rate_) + " Hz is not usable");
}

void Source::Initialise()
{
    initialised_ = true;
}

void Source::Check(const HapiDriverStatus& status, const char* what) const
{
    if (status.code == -1)
        Fail(std::string(what) + ": " + std::string(status.message, strnlen(status.message, sizeof status.message)),
             HapiErrorAudio);
}

void Source::Bind()
{
    HapiDriverStatus status{};
    driver_ = def_.current(&status, nullptr);
    Check(status, "The audio driver has no device");
    bound_ = true;
}

void Source::Start()
{
    if (!initialised_)
        Fail("The audio source is not initialised");
    Bind();
    HapiDriverStatus status{};
    const int32_t result = def_.start(&status, driver_);
    Check(status, "The audio driver cannot start");
    if (result < 0)
        Fail("The audio driver cannot start", HapiErrorAudio);
}

void Source::Stop()
{
    if (!bound_)
        return;
    HapiDriverStatus status{};
    def_.stop(&status, driver_);
    Check(status, "The audio driver cannot stop");
}

bool Source::Live() const
{
    if (!bound_ || !def_.numSamples)
        return true;
    HapiDriverStatus status{};
    return def_.numSamples(&status, driver_) < 0;
}

int Source::Read(int16_t* samples, int count)
{
    if (!bound_)
        Bind();
    HapiDriverStatus status{};
    int got = 0;
    if (bits_ == 16) {
        got = def_.getSamples(&status, driver_, samples, count);
    } else {
        bytes_.resize(size_t(count));
        got = def_.getSamples(&status, driver_, bytes_.data(), count);
        for (int i = 0; i < std::clamp(got, 0, count); ++i)
            samples[i] = int16_t((int(bytes_[size_t(i)]) - 128) * 256);
    }
    Check(status, "The audio driver failed");
    return std::clamp(got, 0, count);
}

Resampler::Resampler(int from, int to) : step_(double(from) / to), same_(from == to)
{
    const double cutoff = std::min(1.0, double(to) / from) * 0.92;
    table_.resize(size_t(Taps) * Phases);
    for (int phase = 0; phase < Phases; ++phase)
        for (int tap = 0; tap < Taps; ++tap) {
            // Tap k weighs input floor(t) + k - Taps/2 + 1 at fraction phase/Phases past floor(t).
            const double x = double(tap - HalfTaps + 1) - double(phase) / Phases;
            const double sinc = x == 0 ? 1 : std::sin(M_PI * cutoff * x) / (M_PI * cutoff * x);
            table_[size_t(phase) * Taps + tap] = float(cutoff * sinc * Kaiser(x / HalfTaps, 8.0));
        }
}

void Resampler::Reset()
{
    input_.clear();
    inputBase_ = produced_ = received_ = 0;
}

void Resampler::Push(const int16_t* samples, int count, std::vector<int16_t>& out)
{
    if (same_) {
        out.insert(out.end(), samples, samples + count);
        return;
    }
    input_.insert(input_.end(), samples, samples + count);
    received_ += count;
    Produce(out, false);
}

void Resampler::Flush(std::vector<int16_t>& out)
{
    if (!same_)
        Produce(out, true);
}

void Resampler::Produce(std::vector<int16_t>& out, bool flushing)
{
    for (;;) {
        const double t = double(produced_) * step_;
        const int64_t whole = int64_t(t);
        if (whole + HalfTaps >= received_ && !(flushing && whole < received_))
            break;
        const int phase = std::min(Phases - 1, int((t - double(whole)) * Phases));
        const float* weights = &table_[size_t(phase) * Taps];
        const int64_t first = whole - HalfTaps + 1 - inputBase_;
        double sum = 0;
        if (first >= 0 && first + Taps <= int64_t(input_.size())) {
            const float* in = input_.data() + first;
            for (int tap = 0; tap < Taps; ++tap)
                sum += weights[tap] * in[tap];
        } else {
            // Near the edges of what has arrived, the taps beyond it count nothing.
            for (int tap = 0; tap < Taps; ++tap)
                if (first + tap >= 0 && first + tap < int64_t(input_.size()))
                    sum += weights[tap] * input_[size_t(first + tap)];
        }
        out.push_back(int16_t(std::clamp(std::lround(sum), -32768L, 32767L)));
        ++produced_;
    }
    const int64_t keepFrom = int64_t(double(produced_) * step_) - HalfTaps;
    if (keepFrom - inputBase_ > 4096) {
        input_.erase(input_.begin(), input_.begin() + (keepFrom - inputBase_));
        inputBase_ = keepFrom;
    }
}

Coder::Coder(std::shared_ptr<Source> source) : source_(std::move(source)), resampler_(source_->Rate(), Rate) {}

void Coder::CheckInitialised() const
{
    if (!initialised_)
        Fail("The coder is not initialised");
}

void Coder::Initialise()
{
    initialised_ = true;
    ResetSession();
}

void Coder::ResetSession()
{
    CheckInitialised();
    ++session_;
    resampler_.Reset();
    pending_.clear();
    pendingAt_ = 0;
    ended_ = false;
    frames_ = 0;
    history_.clear();
    historyBase_ = 0;
    utteranceStart_ = -1;
}

void Coder::Prepare()
{
    CheckInitialised();
    ended_ = false;
}

void Coder::Complete()
{
    CheckInitialised();
}

int64_t Coder::RawAt(int64_t frame) const
{
    return std::lround(double(frame) * FrameSamples * source_->Rate() / double(Rate));
}

bool Coder::NextFrame(Frame& frame)
{
    CheckInitialised();
    int16_t block[1024];
    const int blockSize = std::max(1, source_->Rate() / 50);
    while (pending_.size() - pendingAt_ < size_t(FrameSamples)) {
        if (ended_)
            return false;
        const int got = source_->Read(block, std::min(blockSize, int(std::size(block))));
        if (got == 0) {
            ended_ = true;
            resampler_.Flush(pending_);
            continue;
        }
        history_.insert(history_.end(), block, block + got);
        resampler_.Push(block, got, pending_);
    }
    std::memcpy(frame.samples, pending_.data() + pendingAt_, sizeof frame.samples);
    pendingAt_ += FrameSamples;
    // Once a second's worth has been taken.
    if (pendingAt_ > size_t(Rate)) {
        pending_.erase(pending_.begin(), pending_.begin() + ptrdiff_t(pendingAt_));
        pendingAt_ = 0;
    }
    frame.level = LevelDb(frame.samples, FrameSamples);
    frame.index = frames_++;
    DitherSilence(frame);
    TrimHistory();
    return true;
}

void Coder::TrimHistory()
{
    const int64_t keep = utteranceStart_ >= 0 ? utteranceStart_ : RawAt(frames_ - PreRollFrames - 2);
    if (keep - historyBase_ > source_->Rate()) {
        history_.erase(history_.begin(), history_.begin() + (keep - historyBase_));
        historyBase_ = keep;
    }
}

void Coder::OpenUtterance(int64_t firstFrame)
{
    utteranceStart_ = std::max(historyBase_, RawAt(firstFrame));
}

void Coder::CloseUtterance(int64_t firstFrame, int64_t lastFrame)
{
    if (utteranceStart_ < 0)
        return;
    utteranceStart_ = std::max(utteranceStart_, RawAt(firstFrame));
    const int64_t end = std::min(historyBase_ + int64_t(history_.size()), RawAt(lastFrame + 1));
    wave_.assign(history_.begin() + (utteranceStart_ - historyBase_),
                 history_.begin() + std::max(utteranceStart_, end) - historyBase_);
    utteranceStart_ = -1;
}

int Coder::AccessWave(int start, int end, void* buffer) const
{
    CheckInitialised();
    const int64_t total = int64_t(wave_.size());
    const int64_t first = std::clamp<int64_t>(start <= 1 ? 0 : RawAt(start - 1), 0, total);
    const int64_t last = end < 0 ? total : std::clamp<int64_t>(RawAt(end), first, total);
    const int count = int(last - first);
    if (buffer) {
        if (source_->Bits() == 16) {
            std::memcpy(buffer, wave_.data() + first, size_t(count) * 2);
        } else {
            auto* bytes = static_cast<uint8_t*>(buffer);
            for (int i = 0; i < count; ++i)
                bytes[i] = uint8_t((wave_[size_t(first + i)] >> 8) + 128);
        }
    }
    return count;
}

void Coder::Calibrate(HapiCalibration& result)
{
    const Config& config = Config::Instance();
    const double threshold = config.Number("SPEECHTHRESH", 9);
    const int endSilence = int(config.Number("CALSILCOUNT", 50));
    const int maxFrames = int(config.Number("CALMAXFRAMES", 800));
    // A measurement of its own: a session that ran dry when its pass was stopped must not end it at once.
    ResetSession();
    result = {};
    result.speechLevel = -1;
    std::vector<double> levels;
    Frame frame;
    int speech = 0, silence = 0;
    while (int(levels.size()) < maxFrames && NextFrame(frame)) {
        levels.push_back(frame.level);
        if (levels.size() < 20)
            continue;
        std::vector<double> sorted = levels;
        std::nth_element(sorted.begin(), sorted.begin() + ptrdiff_t(sorted.size() / 10), sorted.end());
        const bool loud = frame.level > sorted[sorted.size() / 10] + threshold;
        speech += loud ? 1 : 0;
        silence = loud ? 0 : silence + 1;
        if (speech >= 20 && silence >= endSilence)
            break;
    }
    if (levels.empty())
        return;
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    const double noise = sorted[sorted.size() / 10];
    double speechSum = 0;
    int speechFrames = 0;
    for (const double level : levels)
        if (level > noise + threshold) {
            speechSum += level;
            ++speechFrames;
        }
    result.noiseLevel = float(noise);
    result.peakLevel = float(sorted.back());
    result.frames = int32_t(levels.size());
    const int speechMs = speechFrames * 1000 / FramesPerSecond;
    result.speechMs = float(speechMs);
    if (speechFrames >= 20)
        result.speechLevel = float(speechSum / speechFrames);
}

} // namespace hapi
