#include "media/players/Players.h"
#include "media/players/AudioSink.h"
#include "media/players/TimeStretcher.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Streams.h"
#include "support/common/Printers.h"
#include "support/common/Replacements.h"
#include "support/common/WaitFor.h"
#include "support/containers/OpenCourse.h"
#include "support/sound/SoundServer.h"

#include <QCoreApplication>
#include <gmock/gmock.h>

#include <thread>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

const TSamples Speech = Noise(2 * 22050);

TSamples SpeechBetween(int startMs, int endMs)
{
    return {Speech.begin() + startMs * 22050 / 1000, Speech.begin() + endMs * 22050 / 1000};
}

class Players : public testing::Test
{
protected:
    Players()
    {
        for (TSoundCardUser* user :
             std::initializer_list<TSoundCardUser*>{&Audio, &Slow, &GetSndSyncPlayer(), &GetSndAsyncPlayer()}) {
            user->OnAcquireSoundCard = [this](TSoundCardUser&) { Events.push_back("acquire"); };
            user->OnReleaseSoundCard = [this](TSoundCardUser&) { Events.push_back("release"); };
        }
        Audio.OnEnd = Note("end");
        Slow.OnPlayStart = Note("start");
        Slow.OnPlayingDone = Note("done");
        Slow.OnPlayingStopped = Note("stopped");
    }

    TPlayerEvent Note(const char* event)
    {
        return [this, event] { Events.push_back(event); };
    }

    bool Await(const char* event)
    {
        return WaitFor([&] { return std::ranges::count(Events, event) > 0; });
    }

    template <class Stream = TBufferedWAVStream>
    std::shared_ptr<Stream> SpeechStream(int startMs, int endMs)
    {
        const auto stream = std::make_shared<Stream>();
        stream->SetFileName("speech");
        stream->SetStartPos(startMs);
        stream->SetEndPos(endMs);
        return stream;
    }

    void OpenSlow(const QString& name, float speed, int endMs = 0)
    {
        Events.clear();
        Slow.SetFileName(name);
        Slow.Open();
        Slow.SetEndPos(endMs);
        Slow.SetSpeed(speed);
    }

    std::vector<std::string> Events;
    TOpenCourse Course{TContainerWriter().Add("SPEECH.WAV", WavFile(Speech)).Add("TONE.WAV", WavFile(Tone(440, 1500)))};
    TSoundPlayers All;
    TAudioPlayer& Audio = GetAudioPlayer();
    TSlowPlayer& Slow = GetSlowPlayer();
};

} // namespace

TEST_F(Players, AudioPlayerPlaysASpanBitExactAndEndsOnce)
{
    TSoundServer server;
    int position = 0;
    Audio.OnProgress = [&] { position = Audio.GetPosition(); };

    Audio.AcquireSoundCard();
    Audio.Play(SpeechStream(200, 1900), 100);
    ASSERT_TRUE(Await("end"));

    EXPECT_EQ(WithoutSilence(server.Heard()), SpeechBetween(300, 1900));
    EXPECT_EQ(position, 1700);
    EXPECT_THAT(Events, ElementsAre("acquire", "release", "end"));
}

TEST_F(Players, AudioPlayerStopsSilentlyAndEndsAnEmptySpan)
{
    TSoundServer server;
    Audio.Play(SpeechStream(0, 2000));
    Audio.Play(SpeechStream(500, 500));
    ASSERT_TRUE(Await("end"));
    Audio.Stop(false);
    EXPECT_THAT(Events, ElementsAre("release", "release", "end"));
}

TEST_F(Players, AudioPlayerEndsAndReportsWhenItsStreamFails)
{
    struct TFailingStream : TBufferedWAVStream
    {
        int Read(void* buffer, int count) override
        {
            if (Position() > 1200)
                throw Exception("Line dropped");
            return TBufferedWAVStream::Read(buffer, count);
        }
    };
    TSoundServer server;
    const TMessageBoxLog boxes;

    Audio.Play(SpeechStream<TFailingStream>(0, 2000));
    ASSERT_TRUE(Await("end"));

    EXPECT_EQ(boxes.Texts, QStringList{"Line dropped"});
}

TEST_F(Players, ShortSoundsPlayWholeUnlessStopped)
{
    TSoundServer server;
    EXPECT_TRUE(PlayWave(*SpeechStream<TWAVStream>(0, 200), true, Note("first")));
    EXPECT_THAT(Events, ElementsAre("acquire", "release", "first"));
    EXPECT_TRUE(PlayWave(*SpeechStream<TWAVStream>(200, 400), false, Note("second")));
    EXPECT_TRUE(IsWavePlaying());
    ASSERT_TRUE(Await("second"));
    EXPECT_EQ(WithoutSilence(server.Heard()), SpeechBetween(0, 400));

    Events.clear();
    EXPECT_FALSE(PlayWave(*SpeechStream<TWAVStream>(0, 0), false, Note("empty")));
    PlayWave(*SpeechStream<TWAVStream>(0, 20), false, Note("stopped"));
    EXPECT_TRUE(StopWave());
    EXPECT_TRUE(StopWave());
    server.Heard();
    EXPECT_THAT(Events, ElementsAre("acquire", "release"));
    EXPECT_EQ(ProbeFullDuplex(), DuplexSupport::FullDuplex);
    EXPECT_EQ(QueryWaveFormat(true, 22050, 16), WaveResult::Ok);
}

// A sound is read from the start of its file, and the caller finds the file where it left it.
TEST_F(Players, ShortSoundsPlayTheWholeFileAndLeaveItsPosition)
{
    TSoundServer server;
    TMemoryStream first;
    first.WriteBytes(WavFile(SpeechBetween(0, 300)));
    TMemoryStream second;
    second.WriteBytes(WavFile(SpeechBetween(300, 400)));
    for (TMemoryStream* file : {&first, &second})
        file->SetPosition(17);

    EXPECT_TRUE(PlayWaveStream(first, true));
    EXPECT_TRUE(PlayWaveStream(second, false, Note("second")));
    EXPECT_EQ(first.Position(), 17);
    EXPECT_EQ(second.Position(), 17);
    ASSERT_TRUE(Await("second"));
    EXPECT_EQ(WithoutSilence(server.Heard()), SpeechBetween(0, 400));
}

TEST_F(Players, WithoutADeviceEverySoundStillEnds)
{
    EXPECT_EQ(ProbeFullDuplex(), DuplexSupport::NoOutput);
    EXPECT_FALSE(PlayWave(*SpeechStream<TWAVStream>(0, 200), true, Note("sync")));
    // Told that nothing plays, callers go on at once: a later OnDone would take their next step a second time.
    EXPECT_FALSE(PlayWave(*SpeechStream<TWAVStream>(0, 200), false, Note("async")));
    Audio.Play(SpeechStream(0, 2000));
    ASSERT_TRUE(Await("end"));
    EXPECT_THAT(Events, ElementsAre("acquire", "release", "sync", "acquire", "release", "release", "end"));

    OpenSlow("speech", 0.5, 50);
    Slow.Play();
    ASSERT_TRUE(Await("stopped"));
    EXPECT_THAT(Events, ElementsAre("acquire", "start", "release", "done", "stopped"));
}

TEST_F(Players, SlowPlayerChangesTheLengthButNotThePitch)
{
    TSoundServer server;
    for (const float speed : {0.5f, 1.5f}) {
        OpenSlow("tone", speed);
        Slow.Play();
        ASSERT_TRUE(Await("stopped"));

        const TSamples heard = WithoutSilence(server.Heard());
        EXPECT_NEAR(Pitch(heard), 440, 440 * 0.02) << speed;
        EXPECT_NEAR(heard.size() * speed / 22.05, 1500, 1500 * 0.05) << speed;
        EXPECT_NEAR(Slow.Position(), 1500, 1500 * 0.05);
        EXPECT_THAT(Events, ElementsAre("acquire", "start", "release", "done", "stopped"));
        server.Forget();
    }
}

TEST_F(Players, SlowPlayerTellsTheSamePositionInStereo)
{
    TSoundServer server(22050, 2);
    OpenSlow("tone", 2);
    Slow.SetStereo(true);
    Slow.Play();
    ASSERT_TRUE(Await("stopped"));

    EXPECT_NEAR(WithoutSilence(server.Heard()).size() / 2 / 22.05, 750, 750 * 0.05);
    EXPECT_NEAR(Slow.Position(), 1500, 1500 * 0.05);
}

// A speed that the stretcher cannot work at is taken as the slowest one, for the sound and the position alike.
TEST_F(Players, SlowPlayerTellsThePositionAtTheSpeedItPlays)
{
    TSoundServer server;
    for (const float speed : {0.0f, -1.0f}) {
        OpenSlow("tone", speed, 100);
        EXPECT_FLOAT_EQ(Slow.Speed(), 0.1f);
        Slow.Play();
        ASSERT_TRUE(Await("stopped"));
        const double heardMs = double(WithoutSilence(server.Heard()).size()) / 22.05;
        EXPECT_GT(heardMs, 500) << speed;
        EXPECT_NEAR(Slow.Position(), heardMs * 0.1, 5) << speed;
        server.Forget();
    }
}

TEST_F(Players, SlowPlayerCopiesAndPansNearTheNormalSpeed)
{
    TSoundServer server(22050, 2);
    OpenSlow("speech", 1.05f, 600);
    Slow.SetStereo(true);
    EXPECT_EQ(Slow.RightVol(), 100);
    Slow.SetLeftVol(200);
    Slow.SetRightVol(70);
    Slow.Wait = true;

    Slow.Play();

    EXPECT_EQ(Slow.Mode(), tsIdle);
    TSamples expected;
    for (const int16_t sample : SpeechBetween(0, 600))
        expected.insert(expected.end(), {sample, int16_t(sample * 70 / 128)});
    EXPECT_EQ(WithoutSilence(server.Heard()), WithoutSilence(expected));
}

TEST_F(Players, SlowPlayerStopsARunningOrAPostedPass)
{
    TSoundServer server;
    EXPECT_THAT([&] { Slow.Open(); }, ThrowsMessage<Exception>(HasSubstr("keine WAV-Datei")));
    OpenSlow("speech", 0.5);
    Slow.Play();
    Slow.Stop();
    EXPECT_EQ(WithoutSilence(server.Heard()), TSamples());
    EXPECT_THAT(Events, ElementsAre());

    Slow.OnPlaying = [&] {
        if (Slow.Mode() == tsPlaying)
            Slow.Stop();
    };
    Slow.Play();
    ASSERT_TRUE(Await("stopped"));
    EXPECT_THAT(Events, ElementsAre("acquire", "start", "release", "stopped"));
}

TEST_F(Players, SlowPlayerReportsADisplacedPassOnlyAfterItsSuccessor)
{
    OpenSlow("speech", 0.5, 50);
    Slow.OnPlaying = [&] {
        Slow.OnPlaying = nullptr;
        Slow.Wait = true;
        Slow.OnPlayStart = [&] { QCoreApplication::processEvents(); };
        Slow.Play();
    };
    Slow.Play();
    ASSERT_TRUE(WaitFor([&] { return std::ranges::count(Events, "stopped") == 2; }));
    EXPECT_THAT(Events, ElementsAre("acquire", "start", "release", "acquire", "release", "done", "stopped", "stopped"));
}

TEST_F(Players, SlowPlayerReportsAPassThatCannotStartAsStopped)
{
    const TMessageBoxLog boxes;
    Slow.Play();
    ASSERT_TRUE(Await("stopped"));
    EXPECT_EQ(boxes.Texts, QStringList{"TSlowPlayer: keine WAV-Datei!"});
}

TEST_F(Players, QueuedOutputHoldsBackAndCountsUnits)
{
    TSoundServer server;
    TAsyncPlayer player;
    player.OnOpen = Note("open");
    player.OnClose = Note("close");
    player.Open(22050, 16, 1);
    player.Write(std::string(10000, '\1'), 1000);
    EXPECT_EQ(player.QueuedUnits(), 998);
    EXPECT_EQ(WithoutSilence(server.Heard()), TSamples());

    player.Start();
    ASSERT_TRUE(WaitFor([&] { return player.State() == AsyncPlayerState::Open; }));
    EXPECT_EQ(player.QueuedUnits(), 0);
    EXPECT_EQ(player.PlayedBytes(), 10000);
    player.Write(std::string(8000, '\1'), 10);
    EXPECT_EQ(player.State(), AsyncPlayerState::Playing);
    EXPECT_EQ(player.QueuedUnits(), 9); // 5 and 4: each piece rounds down
    player.Close();
    EXPECT_EQ(player.State(), AsyncPlayerState::Closed);
    EXPECT_EQ(player.QueuedUnits(), 0);
    EXPECT_GE(player.PlayedBytes(), 10000); // kept until the next open
    player.Close();

    player.Open(22050, 16, 2);
    player.Write(std::string(10000, '\1'), 1000);
    EXPECT_EQ(player.QueuedUnits(), 999); // in buffers of 8192 bytes

    player.Open(22050, 16, 1);
    player.Write(std::string(990 * 4096, '\0'), 0);
    EXPECT_EQ(player.State(), AsyncPlayerState::Playing);
    EXPECT_THAT(Events, ElementsAre("open", "close", "open", "close", "open"));
}

TEST_F(Players, QueuedOutputWithoutADeviceFillsUpAndCloses)
{
    TAsyncPlayer player;
    player.OnClose = Note("close");
    player.Close();
    player.Open(22050, 16, 1);
    player.Write(std::string(WaveOutMaxBuffers * 4096, '\0'), 0);
    EXPECT_THAT([&] { player.Write("xx", 0); }, ThrowsMessage<Exception>(HasSubstr("WaveOutMaxBuffers exceeded")));
    player.Close();
    EXPECT_THAT(Events, ElementsAre("close"));
}

TEST_F(Players, SinkKeepsWhatAThreadWritesUntilItIsStarted)
{
    TSoundServer server;
    const TSamples sound = SpeechBetween(0, 200);
    TAudioSink sink;
    sink.Open(1, 22050);
    std::jthread([&] { sink.Write(BytesOf(sound)); }).join();
    EXPECT_EQ(WithoutSilence(server.Heard()), TSamples());

    sink.Start();
    ASSERT_TRUE(WaitFor([&] { return !sink.HasPendingSound(); }));
    EXPECT_EQ(WithoutSilence(server.Heard()), sound);
}

TEST(TimeStretch, SplicesAtTheStrongPeakNearestToHalfTheWindow)
{
    // Blocks of eight samples whose sums over 256 are the values given.
    const auto blocks = [](std::initializer_list<int> values) {
        std::vector<int16_t> samples;
        for (const int value : values)
            samples.insert(samples.end(), 8, int16_t(32 * value));
        return samples;
    };
    // The first input block matches the output at overlaps of 3 and 7 blocks, which are equally strong.
    const std::vector<int16_t> input = blocks({1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::vector<int16_t> output = blocks({0, 0, 0, 7, 0, 0, 0, 3, 0, 0});
    const struct
    {
        std::vector<int16_t> Input;
        int Lo, Half, Splice;
    } cases[] = {
        {input, 16, 40, 80 - 31}, // as near to 5 blocks as 7, and the smaller
        {input, 16, 56, 80 - 63},
        {input, 32, 40, 80 - 63},                    // 3 blocks are below the shortest overlap
        {std::vector<int16_t>(80), 16, 40, 80 - 40}, // no peak: half the input
        {std::vector<int16_t>(16), 16, 40, 80 - 8},  // too short to search
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindSplicePoint(c.Input, output, c.Lo, 80, c.Half), c.Splice) << c.Lo << " " << c.Half;
}
