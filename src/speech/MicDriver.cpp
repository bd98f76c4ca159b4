#include "speech/MicDriver.h"

#include "base/DebugIF.h"
#include "media/players/SndPlay.h"
#include "platform/core/Format.h"
#include "speech/HapiBinding.h"

#include <chrono>
#include <cmath>
#include <cstring>

namespace {

// How often a reader that waits for sound looks whether it was stopped.
constexpr std::chrono::milliseconds ReadWait(100);

std::atomic<TMicAudioDriver*> Current = nullptr;
HapiSrcDriverDef DriverDef{};

void Fail(HapiDriverStatus* status, const char* message)
{
    if (!status)
        return;
    status->code = -1;
    std::snprintf(status->message, sizeof status->message, "%s", message);
}

TMicAudioDriver* DriverOf(void* driver)
{
    return driver ? static_cast<TMicAudioDriver*>(driver) : Current.load();
}

extern "C" void* DriverCurrent(HapiDriverStatus*, void*)
{
    return Current.load();
}

extern "C" int32_t DriverIsCapturing(HapiDriverStatus*, void* driver)
{
    TMicAudioDriver* mic = DriverOf(driver);
    return mic ? mic->IsCapturing() : TMicAudioDriver::NotCapturing;
}

extern "C" int32_t DriverStart(HapiDriverStatus* status, void* driver)
{
    TMicAudioDriver* mic = DriverOf(driver);
    if (!mic) {
        Fail(status, "AudioDriverStart: HAPI callback called without active audio driver");
        return -1;
    }
    try {
        if (mic->Start())
            return 0;
    } catch (const std::exception& error) {
        TracePoint(std::string("AudioDriverStart: ") + error.what());
    }
    Fail(status, "AudioDriverStart: Unable to start audio driver");
    return -1;
}

extern "C" void DriverStop(HapiDriverStatus* status, void* driver)
{
    if (TMicAudioDriver* mic = DriverOf(driver))
        mic->Stop();
    else
        Fail(status, "AudioDriverStop: No driver assigned!");
}

extern "C" int32_t DriverNumSamples(HapiDriverStatus* status, void* driver)
{
    if (TMicAudioDriver* mic = DriverOf(driver))
        return mic->NumSamples();
    Fail(status, "AudioDriverNumSamples: No driver assigned!");
    return 0;
}

extern "C" int32_t DriverGetSamples(HapiDriverStatus* status, void* driver, void* buffer, int32_t count)
{
    if (TMicAudioDriver* mic = DriverOf(driver))
        return mic->GetSamples(buffer, count);
    Fail(status, "AudioDriverGetSamples: No driver assigned!");
    return 0;
}

} // namespace

TMicAudioDriver* CurrentAudioDriver()
{
    return Current.load();
}

TMicAudioDriver::TMicAudioDriver(int sampleRate, int bitsPerSample, float /*bufferSeconds*/, bool raiseOnError)
    : mainThread_(std::this_thread::get_id()), format_{1, sampleRate, bitsPerSample}
{
    // The wave input keeps half a minute itself, more than any buffer a caller asks for.
    if (const WaveResult result = TWaveIn::Query(format_); result != WaveResult::Ok && raiseOnError)
        throw ERecognizer(Format("TMicAudioDriver: %s", QString::fromUtf8(WaveErrorText(result))));
}

TMicAudioDriver::~TMicAudioDriver()
{
    {
        const std::lock_guard lock(lock_);
        Stopped = true;
        if (open_)
            waveIn_.Close();
        open_ = false;
    }
    TMicAudioDriver* self = this;
    Current.compare_exchange_strong(self, nullptr);
    DeleteHapiObjects();
}

void TMicAudioDriver::DeleteHapiObjects()
{
    if (IsHapiLoaded()) {
        if (coder_)
            Hapi().hapiDeleteCoderObject(coder_);
        if (source_)
            Hapi().hapiDeleteSourceObject(source_);
    }
    coder_ = nullptr;
    source_ = nullptr;
}

bool TMicAudioDriver::CanOpen() const
{
    return TWaveIn::Query(format_) == WaveResult::Ok;
}

bool TMicAudioDriver::Start()
{
    std::unique_lock lock(lock_);
    if (!IsMainThread()) {
        if (waveIn_.IsLost())
            off_ = true;
        if (!open_ || off_)
            return false;
        // A stopped pass on its way out leaves the buffer to the pass that reads it now.
        if (!IsReader())
            return true;
        if (resetPending_.exchange(false)) {
            RecordUnread();
            waveIn_.Reset();
            bytesRead_ = 0;
            if (open_)
                waveIn_.Start();
        }
        return true;
    }
    if (open_)
        throw ERecognizer("MicAudioDriver.StartRecording called twice from FG");
    WaveResult result = WaveResult::Ok;
    if (!waveIn_.IsOpen() || waveIn_.IsLost())
        result = waveIn_.Open(format_);
    if (result == WaveResult::Ok)
        result = waveIn_.Start();
    if (result != WaveResult::Ok) {
        waveIn_.Close();
        off_ = true;
        // The learner is told in a message box, whose events may well use the driver.
        lock.unlock();
        if (OnDeviceError)
            OnDeviceError(QString::fromUtf8(WaveErrorText(result)));
        return false;
    }
    off_ = false;
    open_ = true;
    bytesRead_ = 0;
    resetPending_ = false;
    Stopped = false;
    return true;
}

void TMicAudioDriver::Stop()
{
    {
        const std::lock_guard lock(lock_);
        if (!open_)
            return;
        if (IsMainThread()) {
            if (waveIn_.IsLost())
                off_ = true;
            ++StopCount;
            Stopped = true;
            // The stopped pass's thread may not have left yet; the next pass's is named the reader when it starts.
            ReaderThreadId = std::thread::id();
            RecordUnread();
            if (standBy_ && !waveIn_.IsLost())
                waveIn_.Reset();
            else
                waveIn_.Close();
            open_ = false;
        } else if (IsReader()) {
            resetPending_ = true;
        }
    }
    level_ = 0;
}

// Under the lock. What the microphone heard but no reader took is dropped next: the recording keeps it all the same.
// While a reader holds a block it has not counted yet, the rest is left out: it would land before that block.
void TMicAudioDriver::RecordUnread()
{
    if (!recordWave_)
        return;
    const uint64_t position = waveIn_.Position();
    if (position <= bytesRead_)
        return;
    const size_t start = recording_.size();
    recording_.resize(start + size_t(position - bytesRead_));
    if (waveIn_.Read({reinterpret_cast<uint8_t*>(recording_.data()) + start, recording_.size() - start},
                     std::chrono::milliseconds(0)))
        bytesRead_ = position;
    else
        recording_.resize(start);
}

void TMicAudioDriver::SetStandBy(bool on)
{
    const std::lock_guard lock(lock_);
    standBy_ = on;
    if (!on && !open_)
        waveIn_.Close();
}

int TMicAudioDriver::GetSamples(void* buffer, int count)
{
    if (count <= 0 || Stopped || !IsReader())
        return 0;
    const int bytesPerSample = format_.BitsPerSample / 8;
    const std::span block(static_cast<uint8_t*>(buffer), size_t(count) * bytesPerSample);
    while (!waveIn_.Read(block, ReadWait)) {
        if (waveIn_.IsLost())
            off_ = true;
        if (Stopped || resetPending_ || off_ || !IsReader())
            return 0;
    }
    // A pass that was stopped while it waited leaves the sound to the next one.
    if (!IsReader())
        return 0;
    {
        const std::lock_guard lock(lock_);
        bytesRead_ += block.size();
        if (recordWave_)
            recording_.append(reinterpret_cast<const char*>(block.data()), block.size());
    }
    if (format_.BitsPerSample == 16)
        level_ = SignalLevelDb(static_cast<const int16_t*>(buffer), count);
    if (!Stopped && OnLevel)
        OnLevel(level_);
    return count;
}

int TMicAudioDriver::NumSamples() const
{
    const std::lock_guard lock(lock_);
    if (!open_ || Stopped)
        return 0;
    const uint64_t position = waveIn_.Position();
    const int64_t available = position > bytesRead_ ? int64_t(position - bytesRead_) : 0;
    return -int(available / (format_.BitsPerSample / 8) + 1);
}

bool TMicAudioDriver::IsOff() const
{
    const std::lock_guard lock(lock_);
    return off_ || waveIn_.IsLost();
}

int TMicAudioDriver::IsCapturing() const
{
    const std::lock_guard lock(lock_);
    return open_ && !Stopped ? Capturing : NotCapturing;
}

void TMicAudioDriver::ResetRecording()
{
    const std::lock_guard lock(lock_);
    recording_.clear();
}

std::unique_ptr<TWAVStream> TMicAudioDriver::NewWave() const
{
    auto wave = std::make_unique<TWAVStream>();
    wave->SetChannels(1);
    wave->SetBitsPerSample(format_.BitsPerSample);
    wave->CreateEmptyWAV(format_.SamplesPerSec);
    return wave;
}

std::unique_ptr<TWAVStream> TMicAudioDriver::TakeRecording()
{
    auto wave = NewWave();
    const std::lock_guard lock(lock_);
    wave->WriteData(recording_.data(), int(recording_.size()));
    return wave;
}

HapiSource TMicAudioDriver::CreateHapiSource()
{
    if (source_)
        return source_;
    DriverDef = CaptureDriverDef(
        int(format_.SamplesPerSec), format_.BitsPerSample == 8 ? HapiSampleKind8 : HapiSampleKind16,
        {&DriverCurrent, &DriverIsCapturing, &DriverStart, &DriverStop, &DriverNumSamples, &DriverGetSamples});
    driverId_ = HapiCheck(Hapi().hapiRegisterSrcDriver, &DriverDef);
    Current = this;
    source_ = HapiCheck(Hapi().hapiCreateSourceObject, driverId_);
    HapiCheck(Hapi().hapiSourceInitialise, source_);
    return source_;
}

HapiCoder TMicAudioDriver::CreateHapiCoder()
{
    if (coder_)
        return coder_;
    coder_ = HapiCheck(Hapi().hapiCreateCoderObject, CreateHapiSource());
    HapiCheck(Hapi().hapiCoderInitialise, coder_, static_cast<const char*>(nullptr));
    return coder_;
}

float TMicAudioDriver::SignalLevelDb(const int16_t* samples, int count)
{
    if (count < 1)
        return 0;
    double sum = 0;
    double squares = 0;
    for (int i = 0; i < count; ++i) {
        sum += samples[i];
        squares += double(samples[i]) * samples[i];
    }
    const double mean = sum / count;
    const double variance = squares / count - mean * mean;
    return variance > 0 ? float(10.0 * std::log10(variance / 0.32768)) : 0.0f;
}
