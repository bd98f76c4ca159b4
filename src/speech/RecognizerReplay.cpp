#include "speech/RecognizerReplay.h"

#include "speech/HapiBinding.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace {

TUtteranceReplay* ReplayOf(void* driver)
{
    return static_cast<TUtteranceReplay*>(driver);
}

// The library asks for the driver each time the source starts.
std::atomic<TUtteranceReplay*> Playing = nullptr;

extern "C" void* ReplayCurrent(HapiDriverStatus*, void*)
{
    return Playing.load();
}

extern "C" int32_t ReplayIsCapturing(HapiDriverStatus*, void* driver)
{
    return driver && ReplayOf(driver)->Remaining() > 0 ? 1 : 0;
}

extern "C" int32_t ReplayStart(HapiDriverStatus*, void*)
{
    return 0;
}

extern "C" void ReplayStop(HapiDriverStatus*, void* driver)
{
    if (driver)
        ReplayOf(driver)->Take(nullptr, ReplayOf(driver)->Remaining());
}

extern "C" int32_t ReplayNumSamples(HapiDriverStatus*, void* driver)
{
    return driver ? ReplayOf(driver)->Remaining() : 0;
}

extern "C" int32_t ReplayGetSamples(HapiDriverStatus*, void* driver, void* buffer, int32_t count)
{
    return driver ? ReplayOf(driver)->Take(static_cast<int16_t*>(buffer), count) : 0;
}

} // namespace

TUtteranceReplay::~TUtteranceReplay()
{
    Close();
}

HapiCoder TUtteranceReplay::Play(std::vector<int16_t> samples, int rate)
{
    if (rate != rate_)
        Open(rate);
    samples_ = std::move(samples);
    at_ = 0;
    Playing = this;
    return coder_;
}

int TUtteranceReplay::Take(int16_t* buffer, int count)
{
    const int taken = std::clamp(count, 0, Remaining());
    if (buffer && taken > 0)
        std::memcpy(buffer, samples_.data() + at_, size_t(taken) * sizeof(int16_t));
    at_ += size_t(taken);
    return taken;
}

void TUtteranceReplay::Open(int rate)
{
    Close();
    HapiSrcDriverDef driver = CaptureDriverDef(
        rate, HapiSampleKind16,
        {&ReplayCurrent, &ReplayIsCapturing, &ReplayStart, &ReplayStop, &ReplayNumSamples, &ReplayGetSamples});
    source_ = HapiCheck(Hapi().hapiCreateSourceObject, HapiCheck(Hapi().hapiRegisterSrcDriver, &driver));
    HapiCheck(Hapi().hapiSourceInitialise, source_);
    coder_ = HapiCheck(Hapi().hapiCreateCoderObject, source_);
    HapiCheck(Hapi().hapiCoderInitialise, coder_, static_cast<const char*>(nullptr));
    rate_ = rate;
}

void TUtteranceReplay::Close()
{
    if (coder_)
        Hapi().hapiDeleteCoderObject(std::exchange(coder_, nullptr));
    if (source_)
        Hapi().hapiDeleteSourceObject(std::exchange(source_, nullptr));
    rate_ = 0;
    TUtteranceReplay* self = this;
    Playing.compare_exchange_strong(self, nullptr);
}
