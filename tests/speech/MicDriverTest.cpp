#include "speech/MicDriver.h"
#include "speech/RecognizerError.h"
#include "support/common/WaitFor.h"
#include "support/sound/SoundServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace {

struct TReader
{
    explicit TReader(TMicAudioDriver& driver) : driver_(driver) {}

    // Takes count samples on a thread of its own, as a pass does.
    std::future<std::vector<int16_t>> Take(int count)
    {
        return std::async(std::launch::async, [this, count] {
            driver_.ReaderThreadId = std::this_thread::get_id();
            std::vector<int16_t> samples(static_cast<size_t>(count));
            samples.resize(size_t(driver_.GetSamples(samples.data(), count)));
            return samples;
        });
    }

    TMicAudioDriver& driver_;
};

// What a reader took. When the microphone hands out too little within 30 s the test fails, and the driver is stopped,
// which ends the reader's wait, so that the test does not wait for ever.
template <class T>
T Awaited(std::future<T> reading, TMicAudioDriver& driver)
{
    if (reading.wait_for(30s) != std::future_status::ready) {
        ADD_FAILURE() << "The microphone handed out too little within 30 s";
        driver.Stop();
    }
    return reading.get();
}

} // namespace

TEST(MicAudioDriver, HandsOutWhatTheMicrophoneHearsAndMeasuresIt)
{
    TSoundServer server;
    TMicAudioDriver driver(22050, 16, 8.0f, true);
    std::atomic<float> heardLevel = 0;
    driver.OnLevel = [&](float level) { heardLevel = level; };
    driver.SetRecordWave(true);
    ASSERT_TRUE(driver.Start());
    EXPECT_EQ(driver.IsCapturing(), TMicAudioDriver::Capturing);
    EXPECT_THROW(driver.Start(), ERecognizer);

    server.Speak(Tone(440, 1500));
    TReader reader(driver);
    const std::vector<int16_t> samples = Awaited(reader.Take(22050), driver);
    ASSERT_EQ(samples.size(), 22050u);
    EXPECT_GT(heardLevel.load(), 60.0f);
    EXPECT_LT(driver.NumSamples(), 0);

    driver.Stop();
    EXPECT_EQ(driver.IsCapturing(), TMicAudioDriver::NotCapturing);
    EXPECT_EQ(driver.NumSamples(), 0);
    EXPECT_EQ(driver.Level(), 0.0f);
    const auto recording = driver.TakeRecording();
    EXPECT_GE(recording->GetDataSize(), 44100);
}

// The recording keeps everything the microphone heard, also what a stop drops before the reader took it: both the
// buffer that a stop from the reader drops at its next start, and what is left when the main thread stops.
TEST(MicAudioDriver, RecordsWhatAStopDropsUnread)
{
    TSoundServer server;
    TMicAudioDriver driver(22050, 16, 8.0f, true);
    driver.SetRecordWave(true);
    ASSERT_TRUE(driver.Start());
    const TSamples spoken = Noise(22050);
    server.Speak(spoken);
    int taken = 0;
    Awaited(std::async(std::launch::async,
                       [&] {
                           driver.ReaderThreadId = std::this_thread::get_id();
                           std::vector<int16_t> samples(441);
                           taken += driver.GetSamples(samples.data(), 441);
                           EXPECT_TRUE(WaitFor([&] { return driver.NumSamples() < -11025; }));
                           driver.Stop();
                           driver.Start();
                           taken += driver.GetSamples(samples.data(), 441);
                       }),
            driver);
    ASSERT_TRUE(WaitFor([&] { return driver.NumSamples() < -22050; }));
    const int unread = -driver.NumSamples() - 1;
    driver.Stop();
    const auto recording = driver.TakeRecording();
    EXPECT_GE(recording->GetDataSize(), 2 * (taken + 11025 + unread));
    // Nothing doubled or out of order: the spoken noise is in it whole.
    const std::span<int16_t> samples = recording->GetSamples();
    const TSamples recorded(samples.begin(), samples.end());
    const auto start = std::search(recorded.begin(), recorded.end(), spoken.begin(), spoken.begin() + 16);
    ASSERT_GE(recorded.end() - start, std::ssize(spoken));
    EXPECT_TRUE(std::equal(spoken.begin(), spoken.end(), start));
}

// Whatever the blocks that the reader asks for and the sound server hands on, the sound arrives as it was spoken:
// nothing lost, doubled or out of order.
TEST(MicAudioDriver, HandsOutTheSoundUnchangedInAnyBlockSize)
{
    TSoundServer server;
    for (const int block : {7, 441, 4410}) {
        TMicAudioDriver driver(22050, 16, 8.0f, true);
        ASSERT_TRUE(driver.Start());
        const TSamples spoken = Noise(22050, unsigned(block));
        server.Speak(spoken);
        const std::vector<int16_t> heard =
            Awaited(std::async(std::launch::async,
                               [&] {
                                   driver.ReaderThreadId = std::this_thread::get_id();
                                   std::vector<int16_t> samples, taken(static_cast<size_t>(block));
                                   while (samples.size() < spoken.size() + 11025 &&
                                          driver.GetSamples(taken.data(), block) == block)
                                       samples.insert(samples.end(), taken.begin(), taken.end());
                                   return samples;
                               }),
                    driver);
        driver.Stop();
        const auto start = std::search(heard.begin(), heard.end(), spoken.begin(), spoken.begin() + 16);
        ASSERT_GE(heard.end() - start, std::ssize(spoken)) << "block " << block;
        EXPECT_TRUE(std::equal(spoken.begin(), spoken.end(), start)) << "block " << block;
        EXPECT_TRUE(std::all_of(heard.begin(), start, [](int16_t sample) { return sample == 0; })) << "block " << block;
    }
}

TEST(MicAudioDriver, AStopEndsAWaitingReaderWithNothing)
{
    TSoundServer server;
    TMicAudioDriver driver(22050, 16, 8.0f, true);
    ASSERT_TRUE(driver.Start());
    TReader reader(driver);
    auto taken = reader.Take(22050 * 20);
    EXPECT_EQ(taken.wait_for(300ms), std::future_status::timeout);
    driver.Stop();
    EXPECT_TRUE(taken.get().empty());
}

TEST(MicAudioDriver, AStopFromTheReaderDropsTheBufferAtItsNextStart)
{
    TSoundServer server;
    TMicAudioDriver driver(22050, 16, 8.0f, true);
    ASSERT_TRUE(driver.Start());
    server.Speak(Tone(440, 3000));
    ASSERT_TRUE(WaitFor([&] { return driver.NumSamples() < -22050; }));
    Awaited(std::async(std::launch::async,
                       [&] {
                           driver.ReaderThreadId = std::this_thread::get_id();
                           driver.Stop();
                           EXPECT_EQ(driver.IsCapturing(), TMicAudioDriver::Capturing) << "the device stays open";
                           driver.Start();
                           EXPECT_GT(driver.NumSamples(), -22050);
                           std::vector<int16_t> samples(100);
                           EXPECT_EQ(driver.GetSamples(samples.data(), 100), 100);
                       }),
            driver);
    driver.Stop();
}

// A pass that is stopped without waiting may still be on its way to take samples when the next one starts: what it
// would take is the next pass's sound, which that one then never hears.
TEST(MicAudioDriver, TheReaderOfAStoppedPassTakesNothingOfTheNext)
{
    TSoundServer server;
    TMicAudioDriver driver(22050, 16, 8.0f, true);
    ASSERT_TRUE(driver.Start());
    std::promise<void> restarted;
    std::atomic<bool> tookSome = false;
    auto stale = std::async(std::launch::async, [&] {
        driver.ReaderThreadId = std::this_thread::get_id();
        std::vector<int16_t> samples(100);
        const int before = driver.GetSamples(samples.data(), 100);
        tookSome = true;
        restarted.get_future().wait();
        return std::pair{before, driver.GetSamples(samples.data(), 100)};
    });
    // An expectation: a failed assertion would leave the reader waiting, and the test with it.
    EXPECT_TRUE(WaitFor([&] { return tookSome.load(); }));
    driver.Stop();
    ASSERT_TRUE(driver.Start());
    restarted.set_value();
    const auto [before, after] = Awaited(std::move(stale), driver);
    EXPECT_EQ(before, 100);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(Awaited(TReader(driver).Take(100), driver).size(), 100u);
    driver.Stop();
}

TEST(MicAudioDriver, OnlyTheReaderTakesSamples)
{
    TSoundServer server;
    TMicAudioDriver driver(22050, 16, 8.0f, true);
    ASSERT_TRUE(driver.Start());
    std::vector<int16_t> samples(10);
    EXPECT_EQ(driver.GetSamples(samples.data(), 10), 0);
    driver.Stop();
}

TEST(MicAudioDriver, MeasuresSignalsInDecibels)
{
    const std::vector<int16_t> constant(100, 1234);
    EXPECT_EQ(TMicAudioDriver::SignalLevelDb(constant.data(), 100), 0.0f);
    EXPECT_EQ(TMicAudioDriver::SignalLevelDb(constant.data(), 0), 0.0f);
    const int16_t square[] = {100, -100, 100, -100};
    EXPECT_NEAR(TMicAudioDriver::SignalLevelDb(square, 4), 10 * std::log10(10000 / 0.32768), 1e-3);
}

TEST(MicAudioDriver, WithoutAMicrophoneRefusesOrFailsToStart)
{
    TSoundServer server;
    server.Kill();
    EXPECT_THROW(TMicAudioDriver(22050, 16, 8.0f, true), ERecognizer);
    TMicAudioDriver quiet(22050, 16, 8.0f, false);
    QString error;
    bool freeWhileTold = false;
    std::future<void> used;
    quiet.OnDeviceError = [&](const QString& text) {
        error = text;
        // The learner is told in a message box, whose events may use the driver.
        auto use = std::make_shared<std::promise<void>>();
        used = use->get_future();
        std::thread([&quiet, use] {
            quiet.IsCapturing();
            use->set_value();
        }).detach();
        freeWhileTold = used.wait_for(2s) == std::future_status::ready;
    };
    EXPECT_FALSE(quiet.CanOpen());
    EXPECT_FALSE(quiet.Start());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(freeWhileTold);
    EXPECT_TRUE(quiet.IsOff());
    used.wait();
}

// Gone while open, the microphone stays off once the recognizer stops it, and a start cannot turn it on again.
TEST(MicAudioDriver, IsOffOnceItsDeviceGoesAway)
{
    TSoundServer server;
    TMicAudioDriver driver(22050, 16, 8.0f, true);
    ASSERT_TRUE(driver.Start());
    EXPECT_FALSE(driver.IsOff());
    server.Kill();
    EXPECT_TRUE(WaitFor([&] { return driver.IsOff(); }));
    driver.Stop();
    EXPECT_TRUE(driver.IsOff());
    EXPECT_FALSE(driver.Start());
    EXPECT_TRUE(driver.IsOff());
}
