// A recognition thread on a live source that the main thread stops, as the Player starts and stops listening.
#include "support/speech/SpeechLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Delivers a recording in real time, then silence, until stopped.
struct TLiveSource
{
    std::atomic<bool> stopped{false};
    TRecording recording;
    size_t at = 0; // the recognition thread's alone
};

TLiveSource live;

void* Current(HapiDriverStatus*, void*)
{
    return &live;
}

int32_t Start(HapiDriverStatus*, void*)
{
    return 0;
}

void Stop(HapiDriverStatus*, void*)
{
    live.stopped = true;
}

int32_t NumSamples(HapiDriverStatus*, void*)
{
    return -1;
}

int32_t IsCapturing(HapiDriverStatus*, void*)
{
    return live.stopped ? 0 : -1;
}

int32_t GetSamples(HapiDriverStatus*, void*, void* buffer, int32_t count)
{
    const auto due = std::chrono::steady_clock::now() + std::chrono::microseconds(count * 1'000'000LL / 22050);
    while (std::chrono::steady_clock::now() < due && !live.stopped)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (live.stopped)
        return 0;
    auto* samples = static_cast<int16_t*>(buffer);
    for (int32_t i = 0; i < count; ++i, ++live.at)
        samples[i] = live.at < live.recording.samples.size() ? live.recording.samples[live.at] : 0;
    return count;
}

std::atomic<int> finals{0};

int32_t Count(HapiRes result)
{
    if (hapiResAllWordIds(result, nullptr) > 0)
        ++finals;
    return 0;
}

} // namespace

TEST(Live, StopsARecognitionThreadFromTheMainThread)
{
    TSpeechLibrary library;
    live.recording = Join({Silence(0.3), LoadRecording("/usr/share/pocketsphinx/test/data/cards/001.wav")});
    const HapiNet network = library.BuildNetwork({"ten of clubs"});
    const auto [source, coder] = OpenSampleSource({.current = Current,
                                                   .isCapturing = IsCapturing,
                                                   .start = Start,
                                                   .stop = Stop,
                                                   .numSamples = NumSamples,
                                                   .getSamples = GetSamples},
                                                  22050);

    std::atomic<bool> terminated{false};
    std::atomic<int> failures{0};
    std::thread recognition([&] {
        HapiRec rec = hapiCreateRecObject(HapiObjectKind, HapiRecMode, library.Model(), nullptr);
        HapiRes partial = hapiCreateResObject(rec, HapiMaskPartial), final = hapiCreateResObject(rec, HapiMaskFinal);
        failures += hapiRecInitialise(rec) < 0;
        failures += hapiCoderResetSession(coder) < 0;
        while (!terminated) {
            failures += hapiCoderPrepare(coder) < 0;
            failures += hapiSourceStart(source) < 0;
            failures += hapiRecRecognise(rec, network, coder, final, 5, partial, Count) < 0;
            failures += hapiCoderComplete(coder) < 0;
        }
        hapiDeleteResObject(final);
        hapiDeleteResObject(partial);
        hapiDeleteRecObject(rec);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (finals == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    terminated = true;
    ASSERT_EQ(hapiSourceStop(source), 0);
    recognition.join();
    EXPECT_EQ(finals, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(hapiDeleteCoderObject(coder), 0);
    EXPECT_EQ(hapiDeleteSourceObject(source), 0);
}

namespace {

// Delivers a recording, and fails once it is half way through.
struct TFailingSource
{
    TRecording recording;
    size_t at = 0;
};

TFailingSource failing;

void* FailingCurrent(HapiDriverStatus*, void*)
{
    return &failing;
}

int32_t FailingGetSamples(HapiDriverStatus* status, void*, void* buffer, int32_t count)
{
    if (failing.at >= failing.recording.samples.size() / 2) {
        status->code = -1;
        std::strcpy(status->message, "the device is gone");
        return 0;
    }
    auto* samples = static_cast<int16_t*>(buffer);
    for (int32_t i = 0; i < count; ++i, ++failing.at)
        samples[i] = failing.recording.samples[failing.at];
    return count;
}

int32_t Ignore(HapiRes)
{
    return 0;
}

} // namespace

TEST(Live, RecognisesAfterTheDeviceFailedDuringAPartialResult)
{
    TSpeechLibrary library;
    const TRecording recording =
        Join({Silence(0.3), LoadRecording("/usr/share/pocketsphinx/test/data/cards/001.wav"), Silence(1.5)});
    const HapiNet network = library.BuildNetwork({"ten of clubs"});
    failing.recording = recording;
    const auto [source, coder] = OpenSampleSource(
        {.current = FailingCurrent, .start = Start, .stop = Stop, .getSamples = FailingGetSamples}, 22050);
    HapiRec rec = hapiCreateRecObject(HapiObjectKind, HapiRecMode, library.Model(), nullptr);
    HapiRes partial = hapiCreateResObject(rec, HapiMaskPartial), final = hapiCreateResObject(rec, HapiMaskFinal);
    ASSERT_EQ(hapiRecInitialise(rec), 0);
    ASSERT_EQ(hapiCoderResetSession(coder), 0);
    ASSERT_EQ(hapiSourceStart(source), 0);
    EXPECT_LT(hapiRecRecognise(rec, network, coder, final, 5, partial, Ignore), 0);
    EXPECT_THAT(HapiStatus(), testing::HasSubstr("the device is gone"));
    hapiDeleteResObject(final);
    hapiDeleteResObject(partial);
    hapiDeleteRecObject(rec);
    hapiDeleteCoderObject(coder);
    hapiDeleteSourceObject(source);

    // The decoder of partial results that the failure left goes on to serve the next recogniser.
    const TRecognition after = library.Recognise(network, recording, true);
    EXPECT_GT(after.partials, 0);
    EXPECT_EQ(after.finals, 1);
    EXPECT_GE(TSpeechLibrary::SentenceScore(after.words), 0.8);
}
