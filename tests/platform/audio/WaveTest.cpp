#include "platform/audio/WaveIn.h"
#include "platform/audio/WaveOut.h"
#include "support/common/WaitFor.h"
#include "support/sound/SoundServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <limits>
#include <span>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr TWaveFormat Mono{1, 22050, 16};

bool Drains(const TWaveOut& out)
{
    return WaitFor([&] { return out.PendingBuffers() == 0; });
}

// How many frames, at most, the output's position gains over the time that passes from now on, for a tenth of a
// second. A position that runs ahead of time lets a short sound be closed before it is heard.
std::int64_t LeadOverTime(const TWaveOut& out, const std::function<void()>& start)
{
    const auto startedAt = std::chrono::steady_clock::now();
    const std::int64_t from = std::int64_t(out.Position());
    start();
    std::int64_t lead = std::numeric_limits<std::int64_t>::min();
    for (auto now = startedAt; now - startedAt < 100ms;) {
        const std::int64_t frames = (std::int64_t(out.Position()) - from) / Mono.BlockAlign();
        now = std::chrono::steady_clock::now();
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - startedAt).count();
        lead = std::max(lead, frames - us * Mono.SamplesPerSec / 1'000'000);
    }
    return lead;
}

} // namespace

TEST(WaveOut, PlaysOddBuffersBitExactToTheLastSample)
{
    TSoundServer server(44100, 2);
    const TSamples tone = Tone(440, 1000, 44100);
    std::atomic<int> done = 0;
    TWaveOut out;
    ASSERT_EQ(out.Open({2, 44100, 16}, [&] { ++done; }), WaveResult::Ok);

    const auto bytes = BytesOf(tone);
    for (const auto buffer : {bytes.first(0), bytes.first(30001), bytes.subspan(30001, 2), bytes.subspan(30003)})
        out.Write(buffer);
    ASSERT_TRUE(WaitFor([&] { return done == 4; }));
    EXPECT_EQ(out.Position(), bytes.size());
    out.Close();

    EXPECT_EQ(WithoutSilence(server.Heard()), tone);
}

TEST(WaveOut, WidensEightBitsAndLeavesGapsOutOfThePosition)
{
    TSoundServer server;
    TWaveOut out;
    ASSERT_EQ(out.Open({1, 22050, 8}), WaveResult::Ok);
    const uint8_t bytes[] = {0, 255, 129};

    out.Write(bytes);
    ASSERT_TRUE(Drains(out));
    server.Forget();
    EXPECT_EQ(out.Position(), 3u);
    out.Write(bytes);
    ASSERT_TRUE(Drains(out));

    EXPECT_EQ(out.Position(), 6u);
    EXPECT_EQ(WithoutSilence(server.Heard()), (TSamples{-32768, 32512, 256}));
}

TEST(WaveOut, PauseHoldsBackAndResetDrops)
{
    TSoundServer server;
    std::atomic<int> done = 0;
    TWaveOut out;
    ASSERT_EQ(out.Open(Mono, [&] { ++done; }), WaveResult::Ok);
    out.Write(BytesOf(Noise(60 * 22050)));
    ASSERT_TRUE(WaitFor([&] { return out.Position() > 0; }));

    out.Pause();
    const auto pausedAt = out.Position();
    server.Forget();
    EXPECT_EQ(WithoutSilence(server.Heard()), TSamples());
    EXPECT_EQ(out.Position(), pausedAt);
    out.Restart();
    ASSERT_TRUE(WaitFor([&] { return out.Position() > pausedAt; }));

    out.Pause();
    out.Reset();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(out.Position(), 0u);
    server.Forget();
    const TSamples tone = Tone(440, 200);
    out.Write(BytesOf(tone));
    out.Restart();
    ASSERT_TRUE(Drains(out));
    EXPECT_EQ(WithoutSilence(server.Heard()), tone);
}

TEST(WaveOut, NoSoundCountsAsPlayedSoonerThanTimePasses)
{
    TSoundServer server;
    for (int round = 0; round < 3; ++round) {
        TWaveOut out;
        ASSERT_EQ(out.Open(Mono), WaveResult::Ok);
        EXPECT_LE(LeadOverTime(out, [&] { out.Write(BytesOf(Tone(440, 3000))); }), 0) << round;

        out.Pause();
        std::this_thread::sleep_for(100ms); // The time of a pause must not count as played.
        // The position is read once more as the stream stops, a moment after the pause took it.
        constexpr std::int64_t FramesAsItStops = 2;
        EXPECT_LE(LeadOverTime(out, [&] { out.Restart(); }), FramesAsItStops) << round;
    }
}

TEST(WaveOut, ASoundPlayedToItsEndIsHeardWholeThoughClosedAtOnce)
{
    TSoundServer server;
    const auto playAndClose = [](TWaveOut& out, const TSamples& sound) {
        std::promise<void> played;
        ASSERT_EQ(out.Open(Mono, [&] { played.set_value(); }), WaveResult::Ok);
        out.Write(BytesOf(sound));
        ASSERT_EQ(played.get_future().wait_for(10s), std::future_status::ready);
        out.Close();
    };
    TWaveOut reused;
    for (const int ms : {1, 2, 5, 10, 20})
        for (const bool destroyed : {false, true}) {
            const TSamples tone = Tone(440, ms);
            server.Forget();
            if (destroyed) {
                TWaveOut out;
                playAndClose(out, tone);
            } else {
                playAndClose(reused, tone);
            }
            // Each is heard before the next plays: its end is told a little before it is heard, so one played at
            // once after it may sound together with it.
            EXPECT_EQ(WithoutSilence(server.Heard()), tone) << ms << " ms" << (destroyed ? ", destroyed" : "");
        }
}

TEST(WaveOut, OutputsClosedWhileAnotherRingsOutHoldUpNoLaterSound)
{
    TSoundServer server;
    const TSamples tone = Tone(440, 5);
    TWaveOut outs[4];
    std::atomic<int> played = 0;
    for (TWaveOut& out : outs) {
        ASSERT_EQ(out.Open(Mono, [&] { ++played; }), WaveResult::Ok);
        out.Write(BytesOf(tone));
    }
    ASSERT_TRUE(WaitFor([&] { return played == std::ssize(outs); }));

    // The first rings out while the others close and join it.
    outs[0].Close();
    ASSERT_TRUE(WaitFor([&] { return !WithoutSilence(server.Heard()).empty(); }));
    for (TWaveOut& out : std::span(outs).subspan(1))
        out.Close();

    ASSERT_TRUE(WaitFor([&] { return WithoutSilence(server.Heard()).size() >= tone.size(); }));
    server.Forget();
    std::promise<void> done;
    ASSERT_EQ(outs[0].Open(Mono, [&] { done.set_value(); }), WaveResult::Ok);
    outs[0].Write(BytesOf(tone));
    ASSERT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
    outs[0].Close();
    EXPECT_TRUE(WaitFor([&] { return WithoutSilence(server.Heard()) == tone; }));
}

TEST(WaveOut, CloseDropsWhatIsStillToPlay)
{
    TSoundServer server;
    // Far longer than the test may be held up between asking the position and closing.
    const TSamples tone = Tone(440, 10'000);
    TWaveOut out;
    ASSERT_EQ(out.Open(Mono), WaveResult::Ok);
    out.Write(BytesOf(tone));
    ASSERT_TRUE(WaitFor([&] { return out.Position() >= uint64_t(Mono.AvgBytesPerSec() / 2); }));
    const auto asked = std::chrono::steady_clock::now();
    const auto played = out.Position() / Mono.BlockAlign();
    out.Close();
    // The server plays on until the close, however long a busy machine keeps the test from getting there.
    const auto meanwhile = uint64_t((std::chrono::steady_clock::now() - asked) / 1ms) * Mono.SamplesPerSec / 1000;
    // The server has mixed what it holds up to 20 ms ahead, and that is not taken back. What a stream
    // closed while it still had sound to play would let out comes on top.
    constexpr uint64_t MixedAhead = Mono.SamplesPerSec * 40 / 1000;
    ASSERT_LT(played + meanwhile + MixedAhead, tone.size()) << "the test shows nothing";
    EXPECT_LE(WithoutSilence(server.Heard()).size(), played + meanwhile + MixedAhead);
}

TEST(WaveOut, SeveralOutputsFinishEvenWhenTheServerDies)
{
    TSoundServer server;
    TWaveOut outs[2];
    for (TWaveOut& out : outs) {
        ASSERT_EQ(out.Open(Mono), WaveResult::Ok);
        out.Write(BytesOf(Noise(120 * 22050)));
    }
    ASSERT_TRUE(WaitFor([&] { return outs[0].Position() > 0 && outs[1].Position() > 0; }));

    server.Kill();

    EXPECT_TRUE(Drains(outs[0]) && Drains(outs[1]));
}

TEST(Wave, TellsAMissingDeviceFromABadFormat)
{
    EXPECT_EQ(TWaveOut::Query(Mono), WaveResult::NoDevice);
    EXPECT_EQ(TWaveIn::Query(Mono), WaveResult::NoDevice);
    EXPECT_EQ(TWaveOut().Write({}), WaveResult::NotOpen);

    TSoundServer server;
    EXPECT_EQ(TWaveOut::Query(Mono), WaveResult::Ok);
    EXPECT_EQ(TWaveOut::Query(Mono, 0), WaveResult::Ok);
    EXPECT_EQ(TWaveOut::Query(Mono, 99), WaveResult::NoDevice);
    EXPECT_EQ(TWaveOut::Query({1, 22050, 24}), WaveResult::BadFormat);
    EXPECT_EQ(TWaveIn::Query({1, 0, 16}), WaveResult::BadFormat);
}

TEST(WaveIn, RecordsWhatIsSpoken)
{
    TSoundServer server;
    const TSamples speech = Noise(11025);
    TWaveIn in;
    ASSERT_EQ(in.Open(Mono), WaveResult::Ok);
    ASSERT_EQ(in.Start(), WaveResult::Ok);
    uint8_t block[1024];
    ASSERT_TRUE(in.Read(block, 30s));

    server.Speak(speech);
    std::string recorded;
    EXPECT_TRUE(WaitFor([&] {
        while (in.Read(block, 0ms))
            recorded.append(block, std::end(block));
        return WithoutSilence(SamplesOf(recorded)).size() >= speech.size();
    }));

    EXPECT_EQ(WithoutSilence(SamplesOf(recorded)), speech);
    in.Reset();
    EXPECT_FALSE(in.Read(block, 1h));
}
