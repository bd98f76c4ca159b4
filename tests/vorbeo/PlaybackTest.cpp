#include "platform/core/ScopeExit.h"
#include "support/common/WaitFor.h"
#include "support/sound/SoundServer.h"
#include "support/video/Clips.h"
#include "vorbeo/Pixels.h"
#include "vorbeo/Vorbeo.h"

#include <ogg/ogg.h>

#include <gmock/gmock.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <functional>
#include <latch>
#include <list>
#include <mutex>
#include <span>
#include <sstream>
#include <stdexcept>
#include <thread>

using namespace testing;

namespace {

constexpr int FrameBytes = 160 * 120 * 4;
// The library's records are packed, so their fields are compared as copies (`+field`): a reference to one may be
// misaligned.

double MeanDifference(std::string_view ours, std::string_view theirs)
{
    double sum = 0;
    for (size_t index = 0; index < ours.size(); ++index)
        sum += std::abs(uint8_t(ours[index]) - uint8_t(theirs.at(index)));
    return sum / double(ours.size());
}

std::string PlainClip(const QString& color, double seconds = 0.6);

// Serves clips from memory, and records what the library tells and shows.
class Playback : public Test
{
protected:
    struct TRecord
    {
        std::vector<PlayerState> Events;
        std::vector<TPixels> Pictures;
    };

    Playback()
    {
        Host = this;
        Init(true);
    }

    // A host may leave out the seek callback, as the Player does.
    static void Init(bool canSeek)
    {
        const VorbeoSeekFunc seek = [](void* file, int offset, int origin) {
            return fseek((FILE*)file, offset, origin);
        };
        Vorbeo_Init(
            [](const char*, const char* mode) -> void* {
                return fmemopen(Host->clips_.back().data(), Host->clips_.back().size(), mode);
            },
            [](void* buffer, int size, int count, void* file) {
                return int(fread(buffer, 1, size * count, (FILE*)file));
            },
            canSeek ? seek : nullptr,
            [](void* file) {
                ++Host->closes_;
                return fclose((FILE*)file);
            },
            [](const PlayerState* state) {
                StateOf(state->Handle);
                std::function<void(const PlayerState&)> hook;
                {
                    const std::scoped_lock lock(Host->mutex_);
                    Host->record_.Events.push_back(*state);
                    hook = Host->hook_;
                }
                if (hook)
                    hook(*state);
                return 0;
            });
    }

    ~Playback() override
    {
        for (const VorbeoHandle handle : handles_)
            EXPECT_TRUE(WaitFor([&] { return Vorbeo_Close(handle) == VorbeoNoSuchPlayer; }));
    }

    VorbeoHandle Open(std::string clip, const char* name = "clip", int audioOnlyChunk = 0, VorbeoHandle previous = 0)
    {
        clips_.push_back(std::move(clip));
        const VorbeoHandle handle = handles_.emplace_back(Vorbeo_Open(name, 0, audioOnlyChunk, 1, previous));
        const VorbeoWindow window{.Present = [](void*, const VorbeoPicture* picture) {
            const std::scoped_lock lock(Host->mutex_);
            Host->record_.Pictures.emplace_back(picture->Pixels, picture->Pixels + picture->Width * picture->Height);
        }};
        Vorbeo_SetVideoWindow(handle, &window);
        return handle;
    }

    static PlayerState StateOf(VorbeoHandle handle)
    {
        PlayerState state{};
        Vorbeo_GetState(handle, &state);
        return state;
    }

    static bool Reaches(VorbeoHandle handle, PlayerStateCode state)
    {
        return WaitFor([&] { return StateOf(handle).State == state; });
    }

    static bool PlaysToEnd(VorbeoHandle handle)
    {
        return Vorbeo_Prepare(handle, 1) == VorbeoOk && Reaches(handle, StateStopped);
    }

    int Closes() const { return closes_; }

    // A close forgets the previous player, so that the next Prepare leaves it.
    void KeepPrevious() { Vorbeo_Close(Open(PlainClip("red"))); }

    // Runs on the library's thread, inside the library's call.
    void OnNotify(std::function<void(const PlayerState&)> hook)
    {
        const std::scoped_lock lock(mutex_);
        hook_ = std::move(hook);
    }

    TRecord Record()
    {
        const std::scoped_lock lock(mutex_);
        return record_;
    }

private:
    static inline Playback* Host = nullptr;
    std::list<std::string> clips_;
    std::vector<VorbeoHandle> handles_;
    std::mutex mutex_;
    TRecord record_;
    std::function<void(const PlayerState&)> hook_;
    std::atomic<int> closes_ = 0;
};

std::string_view BytesOf(const TPixels& pixels)
{
    return {reinterpret_cast<const char*>(pixels.data()), std::span(pixels).size_bytes()};
}

std::string PlainClip(const QString& color, double seconds)
{
    return OggClip({.Picture = "color=" + color + ":s=160x120:r=25", .Sound = "", .Seconds = seconds});
}

TEST(PlainHost, SeesTheStatesInOrderAndHearsAndSeesTheClip)
{
    TSoundServer server;
    const TTempFolder folder;
    for (const QString options : {"-g 1", "-g 1 -c:a libspeex -ar 16000", "-g 1 -c:a libspeex -ar 16000 -ac 2"}) {
        const std::string clip = OggClip({.Picture = "smptebars=s=160x120", .Options = options});
        server.Forget();
        const std::string output = RunTool({BuildPath("test-bin/vorbeo_play_clip"), folder.Write("clip.ogg", clip)});
        ASSERT_EQ(output.substr(0, 6), "12356\n");
        EXPECT_LT(MeanDifference(output.substr(6, FrameBytes), ReferenceFrames(clip)), 2);
        const TSamples heard = WithoutSilence(server.Heard());
        EXPECT_NEAR(heard.size(), 22050, 2000);
        EXPECT_NEAR(Pitch(heard), 440, 25);
    }
}

TEST_F(Playback, RefusesWhatItCannotDo)
{
    const std::string clip = PlainClip("red");
    for (const std::string& bad :
         {std::string("no video"), clip.substr(0, 200), OggClip({.Options = "-pix_fmt yuv444p"})}) {
        const VorbeoHandle handle = Open(bad);
        EXPECT_EQ(Vorbeo_Prepare(handle, 0), VorbeoRefused);
        EXPECT_EQ(Vorbeo_Close(handle), VorbeoOk);
        EXPECT_EQ(Vorbeo_Play(handle), VorbeoNoSuchPlayer);
    }
    const VorbeoHandle handle = Open(clip);
    EXPECT_EQ(Vorbeo_Play(handle), VorbeoRefused);
    EXPECT_EQ(Vorbeo_GetState(handle, nullptr), VorbeoRefused);
    EXPECT_EQ(Vorbeo_SetAudioPlaybackChannels(handle, 2, 1), VorbeoRefused);
    for (int count = 2; count <= 11; ++count)
        EXPECT_EQ(Open(clip) != 0, count <= 10);
}

// The buffers hold a frame period of sound, rounded up to whole samples, or 80 ms of stereo without pictures.
TEST_F(Playback, DescribesTheStream)
{
    const struct
    {
        TClip clip;
        int audioOnlyChunk;
        std::array<int, 8> buffers;
    } cases[] = {
        {{.Seconds = 2, .Options = "-metadata:s:v maxTheoraPages=5 -page_duration 1"},
         0,
         {4096, 16, 40, 0, 1764, 8, 160 * 120 * 3, 8}},
        {{.Picture = "testsrc2=s=112x96:r=15", .Sound = "sine=440:r=44100", .Options = "-ac 1"},
         0,
         {4096, 16, 16, 0, 5910, 4, 112 * 96 * 3, 2}},
        {{.Options = "-c:a libspeex -ar 16000"}, 0, {4096, 2, 2, 0, 1280, 8, 160 * 120 * 3, 8}},
        {{}, 7000, {7000, 3, 0, 0, 7056, 2, 0, 2}},
    };
    std::vector<VorbeoHandle> handles;
    for (const auto& [clip, audioOnlyChunk, expected] : cases) {
        BufferConfig buffers{};
        Vorbeo_GetBufferConfig(handles.emplace_back(Open(OggClip(clip), "clip", audioOnlyChunk)), &buffers);
        EXPECT_THAT((std::bit_cast<std::array<int, 8>>(buffers)), ElementsAreArray(expected))
            << clip.Picture.toStdString();
    }
    VideoConfig video;
    Vorbeo_GetVideoConfig(handles[0], &video);
    EXPECT_THAT((std::vector<int>{+video.Width, +video.Height, +video.FramePeriod, +video.Length}),
                ElementsAre(160, 120, 40, 50));
    // Without pictures nothing is parsed into it, and only the loop flag has its value from the start.
    Vorbeo_GetVideoConfig(handles[3], &video);
    std::array<uint8_t, sizeof video> unparsed{};
    unparsed[offsetof(VideoConfig, Loop)] = 1;
    EXPECT_EQ(std::bit_cast<decltype(unparsed)>(video), unparsed);
}

TEST_F(Playback, FindsTheLengthWhereverTheLastPageStarts)
{
    const std::string tiny = OggClip({.Picture = "testsrc2=s=32x24:r=25", .Sound = "", .Seconds = 0.4});
    ASSERT_LT(tiny.size(), 5000U);
    const std::string onePage = OggClip({.Sound = "", .Seconds = 2, .Options = "-g 100 -page_duration 10000000"});
    // Where the sound goes on after the last picture, its last page tells the clip's length.
    const std::string longerSound = OggClip({.Picture = "testsrc2=s=160x120:r=25:d=0.5", .Seconds = 1});
    for (const auto& [clip, frames] : {std::pair(tiny, 10), {onePage, 50}, {longerSound, 25}}) {
        VideoConfig video{};
        Vorbeo_GetVideoConfig(Open(clip), &video);
        EXPECT_EQ(+video.Length, frames) << clip.size() << " bytes";
    }
}

TEST_F(Playback, EndsWithoutASoundDeviceWhateverTheClip)
{
    const std::string whole = OggClip({.Options = "-page_duration 100000"});
    for (const std::string& clip : {whole.substr(0, whole.size() / 2), OggClip({.Seconds = 0.04}),
                                    OggClip({.Picture = "testsrc2=s=100x62:r=30", .Seconds = 0.3})}) {
        const size_t before = Record().Pictures.size();
        EXPECT_TRUE(PlaysToEnd(Open(clip)));
        EXPECT_GT(Record().Pictures.size(), before);
    }
}

// Without a sound device the steady clock paces the picture, so the end comes when the clip's length is up.
TEST_F(Playback, EndsOnTimeWithoutASoundDevice)
{
    for (const int rate : {15, 25, 30}) {
        const VorbeoHandle handle = Open(OggClip({.Picture = QString("testsrc2=s=160x120:r=%1").arg(rate)}));
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(PlaysToEnd(handle));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_NEAR(took.count(), 1, 0.25) << rate << " frames a second";
    }
}

TEST_F(Playback, PlaysTheChosenChannelsOfTheSoundAlone)
{
    TSoundServer server;
    const VorbeoHandle handle =
        Open(OggClip({.Sound = "aevalsrc=0.4*sin(2*PI*300*t)|0.4*sin(2*PI*900*t):s=22050"}), "clip", 2000);
    ASSERT_EQ(Vorbeo_SetAudioPlaybackChannels(handle, 1, 1), VorbeoOk);
    ASSERT_TRUE(PlaysToEnd(handle));
    EXPECT_NEAR(Pitch(WithoutSilence(server.Heard())), 900, 25);
    EXPECT_THAT(Record().Pictures, IsEmpty());
}

TEST_F(Playback, PlaysTheRearPairOfFourChannels)
{
    TSoundServer server;
    const VorbeoHandle handle = Open(OggClip(
        {.Sound = "aevalsrc=0.4*sin(2*PI*300*t)|0.4*sin(2*PI*300*t)|0.4*sin(2*PI*900*t)|0.4*sin(2*PI*900*t):s=22050"}));
    ASSERT_EQ(Vorbeo_SetAudioPlaybackChannels(handle, 2, 3), VorbeoOk);
    ASSERT_TRUE(PlaysToEnd(handle));
    EXPECT_NEAR(Pitch(WithoutSilence(server.Heard())), 900, 25);
}

TEST_F(Playback, CatchesUpWithTheSoundByASingleKeyJump)
{
    using namespace std::chrono_literals;
    const TSoundServer server;
    const VorbeoHandle handle =
        Open(OggClip({.Picture = "smptebars=s=160x120:r=25", .Seconds = 4, .Options = "-g 64"}));
    BufferConfig buffers{};
    Vorbeo_GetBufferConfig(handle, &buffers);
    buffers.AudioBuffers = 50;
    Vorbeo_SetBufferConfig(handle, &buffers);
    int shown = 0;
    const VorbeoWindow slowAtFirst{.Context = &shown, .Present = [](void* context, const VorbeoPicture*) {
                                       if (const int count = ++*static_cast<int*>(context); count < 10)
                                           std::this_thread::sleep_for(count == 1 ? 1000ms : 20ms);
                                   }};
    Vorbeo_SetVideoWindow(handle, &slowAtFirst);
    EXPECT_TRUE(PlaysToEnd(handle));
    Vorbeo_Close(handle);

    // The ring's 8 frames, then those from key frame 64 on. A second jump would lose all of these.
    EXPECT_THAT(shown, AllOf(Gt(15), Lt(100)));
}

// The first picture after a seek is that of the frame sought, between key frames, on one, at the start or past the end.
TEST_F(Playback, SeeksToAFrameBetweenKeyFrames)
{
    const std::string clip = OggClip({.Seconds = 2, .Options = "-g 10"});
    const std::string reference = ReferenceFrames(clip);
    for (const int frame : {43, 20, 0, 80}) {
        const VorbeoHandle handle = Open(clip);
        Vorbeo_Prepare(handle, 0);
        ASSERT_TRUE(Reaches(handle, StateReady));
        const size_t before = Record().Pictures.size();
        ASSERT_EQ(Vorbeo_SeekToFrame(handle, frame), VorbeoOk);
        ASSERT_TRUE(Reaches(handle, StateReady)) << frame;
        Vorbeo_Play(handle);
        ASSERT_TRUE(Reaches(handle, StateStopped));

        const std::vector<TPixels> shown = Record().Pictures;
        const std::vector<TPixels> pictures(shown.begin() + std::ptrdiff_t(before), shown.end());
        ASSERT_EQ(pictures.size(), size_t(std::max(50 - frame, 0))) << frame;
        for (size_t index = 0; index < pictures.size(); ++index)
            EXPECT_LT(
                MeanDifference(BytesOf(pictures[index]), reference.substr((frame + index) * FrameBytes, FrameBytes)),
                1.5)
                << frame;
    }
}

// Without the seek callback the stream cannot be read again from its start, so a seek would show the wrong frames.
TEST_F(Playback, RefusesToSeekWithoutASeekCallback)
{
    Init(false);
    const VorbeoHandle handle = Open(OggClip({.Seconds = 2, .Options = "-g 10"}));
    Vorbeo_Prepare(handle, 0);
    ASSERT_TRUE(Reaches(handle, StateReady));
    EXPECT_EQ(Vorbeo_SeekToFrame(handle, 20), VorbeoRefused);
    EXPECT_EQ(+StateOf(handle).State, StateReady);
    Vorbeo_Play(handle);
    ASSERT_TRUE(Reaches(handle, StateStopped));
    EXPECT_EQ(Record().Pictures.size(), 50U);
}

TEST_F(Playback, ComposesMaskedFramesOverTheBackground)
{
    const std::string lowerHalf = std::string(160 * 60, '\xFF') + std::string(160 * 60, '\0');
    const VorbeoHandle handle = Open(WithStream(PlainClip("white", 0.2), AlphaPackets({160, 120}, {5, lowerHalf})));
    TPixels background(160 * 120, 0x0000FF);
    background.back() = 0x00FF00;
    Vorbeo_SetAlphaBackground(handle, background.data());
    ASSERT_TRUE(PlaysToEnd(handle));
    const TPixels picture = Record().Pictures.back();
    EXPECT_EQ(picture[0], 0xFF0000FF);
    EXPECT_EQ(picture[159], 0xFF00FF00);
    EXPECT_GT(picture.back(), 0xFFF00000);
}

TEST_F(Playback, ClosesTheSoundEarlyAndLoopsUntilClosed)
{
    const TSoundServer server;
    const VorbeoHandle handle = Open(OggClip({.Seconds = 3}), "clip-[200,400,600].ogg");
    Vorbeo_Prepare(handle, 1);
    const auto story = [&] {
        std::vector<std::array<int, 3>> events;
        for (const PlayerState& state : Record().Events)
            if (state.Event == EventAudioClosed || state.Event == EventLoopState)
                events.push_back({state.Event, state.LoopState, state.CurrentFrame});
        return events;
    };
    ASSERT_TRUE(WaitFor([&] { return story().size() >= 5 && StateOf(handle).State == StateStopped; }));
    EXPECT_THAT(story()[0], ElementsAre(EventAudioClosed, LoopNone, 5));
    EXPECT_THAT(story()[1], ElementsAre(EventLoopState, LoopCaching, 10));
    EXPECT_THAT(story()[2], ElementsAre(EventLoopState, LoopBackward, 16));
    EXPECT_THAT(story()[3], ElementsAre(EventLoopState, LoopForward, 16));
    EXPECT_EQ(Vorbeo_Close(handle), VorbeoOk);
}

// Whatever the options, the next player's Prepare ends the one before; they say only whether Open already did.
// A close in between forgets the previous player, and so keeps it.
TEST_F(Playback, EndsThePreviousPlayerWhenTheNextIsPrepared)
{
    const struct
    {
        bool replaces, closesBetween;
        PlayerStateCode afterOpen, afterPrepare;
    } cases[] = {
        {false, false, StateReady, StateNone},
        {true, false, StateNone, StateNone},
        {false, true, StateReady, StateReady},
    };
    for (const auto& [replaces, closesBetween, afterOpen, afterPrepare] : cases) {
        GenericConfig options;
        Vorbeo_GetGenericConfig(&options);
        options.ReplacePrevious = replaces;
        Vorbeo_SetGenericConfig(&options);
        const VorbeoHandle first = Open(PlainClip("white"));
        ASSERT_EQ(Vorbeo_Prepare(first, 0), VorbeoOk);
        ASSERT_TRUE(Reaches(first, StateReady));
        if (closesBetween)
            Vorbeo_Close(Open(PlainClip("red")));
        const VorbeoHandle second = Open(PlainClip("black"));
        EXPECT_EQ(+StateOf(first).State, afterOpen) << replaces << closesBetween;
        ASSERT_EQ(Vorbeo_Prepare(second, 0), VorbeoOk);
        ASSERT_TRUE(Reaches(second, StateReady));
        EXPECT_EQ(+StateOf(first).State, afterPrepare) << replaces << closesBetween;
        EXPECT_EQ(Vorbeo_Play(first), afterPrepare == StateNone ? VorbeoNoSuchPlayer : VorbeoOk);
        EXPECT_EQ(Vorbeo_Play(second), VorbeoOk);
        EXPECT_TRUE(Reaches(second, StateStopped));
        EXPECT_TRUE(afterPrepare == StateNone || Reaches(first, StateStopped));
        Vorbeo_Close(second);
        Vorbeo_Close(first);
    }
}

TEST_F(Playback, FadesFromThePreviousPlayerAndOutIntoABitmap)
{
    GenericConfig options;
    Vorbeo_GetGenericConfig(&options);
    options.FadeIn = options.ReplacePrevious = 1;
    Vorbeo_SetGenericConfig(&options);
    const auto greysFrom = [&](size_t first) {
        std::vector<int> greys;
        for (const TPixels& picture : Record().Pictures)
            greys.push_back(picture[0] & 0xFF);
        return std::vector(greys.begin() + first, greys.end());
    };
    const auto near = [](int value) { return AllOf(Ge(value - 3), Le(value + 3)); };

    const VorbeoHandle white = Open(PlainClip("white", 0.1));
    ASSERT_TRUE(PlaysToEnd(white));
    size_t shown = Record().Pictures.size();
    const VorbeoHandle black = Open(PlainClip("black"));
    ASSERT_TRUE(PlaysToEnd(black));
    EXPECT_EQ(Vorbeo_Stop(white), VorbeoNoSuchPlayer);
    std::vector<int> greys = greysFrom(shown);
    greys.resize(9);
    EXPECT_THAT(greys, ElementsAre(near(255), near(223), near(191), near(159), near(127), near(95), near(63), near(31),
                                   near(0)));

    shown = Record().Pictures.size();
    Vorbeo_SetFadeOutBitmap(black, TPixels(160 * 120, 0xFFFFFF).data());
    EXPECT_EQ(Vorbeo_Stop(black), VorbeoOk);
    ASSERT_TRUE(Reaches(black, StateNone));
    EXPECT_THAT(greysFrom(shown), ElementsAre(near(32), _, _, near(128), _, _, _, 255));
}

// The previous player is the one prepared last, or the one named at Open, until any player is closed.
TEST_F(Playback, ReplacesOnlyThePreviousPlayer)
{
    const std::string clip = PlainClip("white");
    const auto exists = [](VorbeoHandle handle) { return StateOf(handle).Handle == handle; };
    GenericConfig options;
    Vorbeo_GetGenericConfig(&options);
    options.ReplacePrevious = 1;
    Vorbeo_SetGenericConfig(&options);

    const VorbeoHandle unprepared = Open(clip);
    const VorbeoHandle second = Open(clip);
    EXPECT_EQ(+StateOf(unprepared).State, StateParsing);
    const VorbeoHandle naming = Open(clip, "clip", 0, unprepared);
    EXPECT_FALSE(exists(unprepared));

    ASSERT_EQ(Vorbeo_Prepare(naming, 0), VorbeoOk);
    ASSERT_EQ(Vorbeo_Close(second), VorbeoOk);
    const VorbeoHandle afterClose = Open(clip);
    EXPECT_TRUE(exists(naming));
    ASSERT_EQ(Vorbeo_Prepare(afterClose, 0), VorbeoOk);
    EXPECT_TRUE(exists(naming));
    ASSERT_TRUE(Reaches(afterClose, StateReady));

    // Kept to fade from, until the next player has its first picture.
    options.FadeIn = 1;
    Vorbeo_SetGenericConfig(&options);
    const VorbeoHandle fading = Open(clip);
    EXPECT_EQ(+StateOf(afterClose).State, StateStopped);
    ASSERT_EQ(Vorbeo_Prepare(fading, 0), VorbeoOk);
    EXPECT_FALSE(exists(afterClose));
    EXPECT_TRUE(exists(naming));

    // A player named at Open that is gone leaves nothing to replace, nor to fade from.
    ASSERT_TRUE(Reaches(fading, StateReady));
    const VorbeoHandle namingGone = Open(clip, "clip", 0, afterClose);
    EXPECT_EQ(+StateOf(fading).State, StateReady);
    ASSERT_EQ(Vorbeo_Prepare(namingGone, 0), VorbeoOk);
    EXPECT_TRUE(exists(fading));
}

// A player that closes itself at the end of its fade-out may still be closing when the host's next Prepare closes the
// previous player. That close is not lost: it follows the other. Nor does the slow close forget the player prepared
// meanwhile, which the next one replaces.
TEST_F(Playback, ClosesThePreviousPlayerWhileAnotherClosesItself)
{
    const std::string clip = PlainClip("white", 0.2);
    const auto exists = [](VorbeoHandle handle) { return StateOf(handle).Handle == handle; };
    const VorbeoHandle fading = Open(clip);
    ASSERT_TRUE(PlaysToEnd(fading));
    KeepPrevious();
    const VorbeoHandle previous = Open(clip);
    ASSERT_TRUE(PlaysToEnd(previous));
    GenericConfig options;
    Vorbeo_GetGenericConfig(&options);
    options.FadeIn = options.ReplacePrevious = 1;
    Vorbeo_SetGenericConfig(&options);

    // The host holds the fading player's close up until the next player is prepared.
    VorbeoHandle preparedMeanwhile = 0;
    std::atomic<bool> isClosing = false;
    std::latch prepared(1);
    const TScopeExit forget([&] { OnNotify({}); });
    // A notice already under way runs on after the hook is cleared, so it holds its own copy of the handle.
    OnNotify([&isClosing, &prepared, fading](const PlayerState& state) {
        if (state.Handle == fading && state.State == StateNone) {
            isClosing = true;
            prepared.wait();
        }
    });
    Vorbeo_SetFadeOutBitmap(fading, TPixels(160 * 120, 0).data());
    ASSERT_EQ(Vorbeo_Stop(fading), VorbeoOk);
    {
        const TScopeExit release([&] { prepared.count_down(); });
        ASSERT_TRUE(WaitFor([&] { return isClosing.load(); }));
        ASSERT_EQ(Vorbeo_Prepare(preparedMeanwhile = Open(clip), 0), VorbeoOk);
    }
    EXPECT_TRUE(WaitFor([&] { return !exists(fading) && !exists(previous); }));

    ASSERT_TRUE(Reaches(preparedMeanwhile, StateReady));
    const VorbeoHandle next = Open(clip);
    EXPECT_EQ(+StateOf(preparedMeanwhile).State, StateStopped);
    ASSERT_EQ(Vorbeo_Prepare(next, 0), VorbeoOk);
    EXPECT_FALSE(exists(preparedMeanwhile));
}

// A close that ends while the next Prepare takes the previous player's picture forgets the previous player. The player
// faded from is closed all the same, and does not stay on screen beside the new one.
TEST_F(Playback, ClosesThePlayerItFadesFromWhileAnotherCloseEnds)
{
    using namespace std::chrono_literals;
    const std::string white = PlainClip("white", 0.2);
    const auto exists = [](VorbeoHandle handle) { return StateOf(handle).Handle == handle; };
    const VorbeoHandle fading = Open(white);
    ASSERT_TRUE(PlaysToEnd(fading));
    KeepPrevious();
    const VorbeoHandle previous = Open(white);
    ASSERT_TRUE(PlaysToEnd(previous));
    GenericConfig options;
    Vorbeo_GetGenericConfig(&options);
    options.FadeIn = options.ReplacePrevious = 1;
    Vorbeo_SetGenericConfig(&options);

    // The fading player's close waits in its last notification until the host lets it end.
    struct THold
    {
        VorbeoHandle Fading = 0;
        std::latch Held{1};
        std::latch CloseMayEnd{1};
        std::atomic<bool> IsClosing = false;
        std::atomic<bool> IsLetGo = false;

        void LetCloseEnd()
        {
            if (!IsLetGo.exchange(true))
                CloseMayEnd.count_down();
        }
    } hold{.Fading = fading};
    const TScopeExit release([&] {
        OnNotify({});
        hold.LetCloseEnd();
    });
    // A notice already under way runs on after the hook is cleared, so it holds its own copy of the handle.
    OnNotify([&hold, fading](const PlayerState& state) {
        if (state.Handle == fading && state.State == StateNone) {
            hold.IsClosing = true;
            hold.CloseMayEnd.wait();
        }
    });
    Vorbeo_SetFadeOutBitmap(fading, TPixels(160 * 120, 0).data());
    ASSERT_EQ(Vorbeo_Stop(fading), VorbeoOk);
    ASSERT_TRUE(WaitFor([&] { return hold.IsClosing.load(); }));

    const VorbeoHandle next = Open(PlainClip("black"));
    std::atomic<int> firstGrey = -1;
    const VorbeoWindow recording{.Context = &firstGrey, .Present = [](void* context, const VorbeoPicture* picture) {
                                     int none = -1;
                                     static_cast<std::atomic<int>*>(context)->compare_exchange_strong(
                                         none, int(picture->Pixels[0] & 0xFF));
                                 }};
    Vorbeo_SetVideoWindow(next, &recording);

    // A redraw holds the previous player while the Prepare asks it for its picture: its window, unlike a host's, waits
    // and calls the library. It gives the Prepare time to find the previous player and wait for it, lets the fading
    // player's close end meanwhile, and only then lets go.
    const VorbeoWindow holding{.Context = &hold, .Present = [](void* context, const VorbeoPicture*) {
                                   auto& hold = *static_cast<THold*>(context);
                                   hold.Held.count_down();
                                   std::this_thread::sleep_for(200ms);
                                   hold.LetCloseEnd();
                                   static_cast<void>(
                                       WaitFor([&] { return StateOf(hold.Fading).Handle != hold.Fading; }));
                                   std::this_thread::sleep_for(50ms);
                               }};
    Vorbeo_SetVideoWindow(previous, &holding);
    std::thread redraw([&] { Vorbeo_RedrawLastFrame(previous); });
    hold.Held.wait();
    EXPECT_EQ(Vorbeo_Prepare(next, 1), VorbeoOk);
    redraw.join();

    // A Prepare that came too late found no previous player, and the new video does not fade from white.
    ASSERT_TRUE(WaitFor([&] { return firstGrey >= 0; }));
    if (firstGrey < 128)
        GTEST_SKIP() << "The close ended before the Prepare looked for the previous player";
    EXPECT_TRUE(WaitFor([&] { return !exists(previous); }));
}

// With the console open, each player is told by its slot: the lowest free one.
TEST_F(Playback, NamesTheSlotOfEachPlayerOnTheConsole)
{
    GenericConfig options;
    Vorbeo_GetGenericConfig(&options);
    options.DebugConsole = 1;
    internal::CaptureStdout();
    Vorbeo_SetGenericConfig(&options);
    const std::string clip = PlainClip("white", 0.2);
    const VorbeoHandle first = Open(clip);
    Open(clip);
    Vorbeo_Close(first);
    Open(clip);
    std::istringstream printed(internal::GetCapturedStdout());
    std::vector<std::string> told;
    for (std::string line; std::getline(printed, line);)
        if (line.starts_with("nextFreeIndex="))
            told.push_back(line);
    EXPECT_THAT(told, ElementsAre("nextFreeIndex=0", "nextFreeIndex=1", "nextFreeIndex=0"));
}

// A close that fails, here in the host's window, leaves every other player closable, and itself too.
TEST_F(Playback, ClosesPlayersAfterACloseThatFailed)
{
    const std::string clip = PlainClip("white", 0.2);
    const VorbeoHandle failing = Open(clip);
    const VorbeoHandle other = Open(clip);
    const VorbeoWindow window{.Release = [](void*) { throw std::runtime_error("The window is gone"); }};
    Vorbeo_SetVideoWindow(failing, &window);

    EXPECT_EQ(Vorbeo_Close(failing), VorbeoRefused);
    EXPECT_EQ(Vorbeo_Close(other), VorbeoOk);
    EXPECT_EQ(Vorbeo_Close(other), VorbeoNoSuchPlayer);
    EXPECT_EQ(Vorbeo_Close(failing), VorbeoOk);
    EXPECT_EQ(Vorbeo_Close(failing), VorbeoNoSuchPlayer);
}

// A seek starts the player again as it was: playing only when it played.
TEST_F(Playback, ResumesPlayingAfterASeekOnlyWhenItPlayed)
{
    const VorbeoHandle handle = Open(OggClip({.Seconds = 2}));
    const auto statesSince = [&](size_t first) {
        std::vector<int> states;
        const std::vector<PlayerState> events = Record().Events;
        for (size_t index = first; index < events.size(); ++index)
            if (events[index].Event == EventStateChanged)
                states.push_back(+events[index].State);
        return states;
    };
    // A state is told after it has been taken, so the last one told is waited for.
    const auto tells = [&](size_t first, PlayerStateCode state) {
        return WaitFor([&] {
            const std::vector<int> states = statesSince(first);
            return !states.empty() && states.back() == state;
        });
    };
    EXPECT_EQ(Vorbeo_SeekToFrame(handle, 10), VorbeoRefused);
    Vorbeo_Prepare(handle, 1);
    ASSERT_TRUE(Reaches(handle, StatePlayback));
    ASSERT_EQ(Vorbeo_Pause(handle), VorbeoOk);
    size_t before = Record().Events.size();
    ASSERT_EQ(Vorbeo_SeekToFrame(handle, 20), VorbeoOk);
    EXPECT_EQ(+StateOf(handle).CurrentFrame, 20);
    ASSERT_TRUE(tells(before, StateReady));
    EXPECT_THAT(statesSince(before), ElementsAre(StateParsing, StateInitialized, StateReady));

    ASSERT_EQ(Vorbeo_Play(handle), VorbeoOk);
    before = Record().Events.size();
    ASSERT_EQ(Vorbeo_SeekToFrame(handle, 40), VorbeoOk);
    ASSERT_TRUE(tells(before, StateStopped));
    EXPECT_THAT(statesSince(before),
                ElementsAre(StateParsing, StateInitialized, StateReady, StatePlayback, StateStopped));
    EXPECT_EQ(Vorbeo_SeekToFrame(handle, 10), VorbeoRefused);
}

// What each export answers for a handle that names no player, a missing record and a call in the wrong state.
TEST_F(Playback, AnswersBadCallsWithoutTouchingTheRecords)
{
    GenericConfig options;
    ASSERT_EQ(Vorbeo_GetGenericConfig(&options), VorbeoOk);
    const auto bytes = std::bit_cast<std::array<uint8_t, sizeof options>>(options);
    EXPECT_THAT(bytes, ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 8, 0, 0, 0, 0));
    EXPECT_EQ(Vorbeo_GetGenericConfig(nullptr), VorbeoRefused);
    EXPECT_EQ(Vorbeo_SetGenericConfig(nullptr), VorbeoRefused);

    const VorbeoHandle closed = Open(PlainClip("red"));
    ASSERT_EQ(Vorbeo_Close(closed), VorbeoOk);
    EXPECT_EQ(Vorbeo_Close(closed), VorbeoNoSuchPlayer);
    EXPECT_EQ(Closes(), 1);
    std::array<uint8_t, 64> record;
    record.fill(0xA5);
    const auto* pixels = record.data();
    const std::function<int32_t(VorbeoHandle)> calls[] = {
        [&](VorbeoHandle handle) { return Vorbeo_GetState(handle, (PlayerState*)record.data()); },
        [&](VorbeoHandle handle) { return Vorbeo_GetVideoConfig(handle, (VideoConfig*)record.data()); },
        [&](VorbeoHandle handle) { return Vorbeo_GetAudioConfig(handle, (AudioConfig*)record.data()); },
        [&](VorbeoHandle handle) { return Vorbeo_GetBufferConfig(handle, (BufferConfig*)record.data()); },
        [&](VorbeoHandle handle) { return Vorbeo_SetVideoConfig(handle, (VideoConfig*)record.data()); },
        [&](VorbeoHandle handle) { return Vorbeo_SetBufferConfig(handle, (BufferConfig*)record.data()); },
        [&](VorbeoHandle handle) { return Vorbeo_SetAlphaBackground(handle, pixels); },
        [&](VorbeoHandle handle) { return Vorbeo_SetFadeInBitmap(handle, pixels); },
        [&](VorbeoHandle handle) { return Vorbeo_SetFadeOutBitmap(handle, pixels); },
        [&](VorbeoHandle handle) { return Vorbeo_SetVideoWindow(handle, nullptr); },
        [&](VorbeoHandle handle) { return Vorbeo_SetAudioPlaybackChannels(handle, 0, 0); },
        [&](VorbeoHandle handle) { return Vorbeo_SetAudioDeviceID(handle, -1); },
        [&](VorbeoHandle handle) { return Vorbeo_Prepare(handle, 1); },
        [&](VorbeoHandle handle) { return Vorbeo_Play(handle); },
        [&](VorbeoHandle handle) { return Vorbeo_Pause(handle); },
        [&](VorbeoHandle handle) { return Vorbeo_Stop(handle); },
        [&](VorbeoHandle handle) { return Vorbeo_SeekToFrame(handle, 0); },
        [&](VorbeoHandle handle) { return Vorbeo_RedrawLastFrame(handle); },
        [&](VorbeoHandle handle) { return Vorbeo_Close(handle); },
    };
    for (const VorbeoHandle handle : {closed, VorbeoHandle(0), VorbeoHandle(0x1234)})
        for (size_t index = 0; index < std::size(calls); ++index)
            EXPECT_EQ(calls[index](handle), VorbeoNoSuchPlayer) << "call " << index << " handle " << handle;
    EXPECT_THAT(record, Each(0xA5));

    const VorbeoHandle silent = Open(PlainClip("red"));
    for (const auto call : {+[](VorbeoHandle handle) { return Vorbeo_GetState(handle, nullptr); },
                            +[](VorbeoHandle handle) { return Vorbeo_GetVideoConfig(handle, nullptr); },
                            +[](VorbeoHandle handle) { return Vorbeo_SetAlphaBackground(handle, nullptr); },
                            +[](VorbeoHandle handle) { return Vorbeo_SetFadeInBitmap(handle, nullptr); },
                            +[](VorbeoHandle handle) { return Vorbeo_SetFadeOutBitmap(handle, nullptr); }})
        EXPECT_EQ(call(silent), VorbeoRefused);
    // Without sound only the flag is written; the alpha pages stay the caller's.
    Vorbeo_GetAudioConfig(silent, (AudioConfig*)record.data());
    EXPECT_EQ(record[0], 0);
    EXPECT_THAT(std::span(record).subspan(1, 16), Each(0xA5));
    record.fill(0xA5);
    Vorbeo_GetBufferConfig(silent, (BufferConfig*)record.data());
    EXPECT_THAT(std::span(record).subspan(12, 4), Each(0xA5));

    // The loop flag stays only with loop markers; the stream's own fields are not the host's to set.
    VideoConfig video{};
    Vorbeo_GetVideoConfig(silent, &video);
    EXPECT_THAT(
        (std::vector<int>{video.Loop, video.ReservedFlag, video.ComposeAlpha, video.DestWidth, video.BytesPerPixel}),
        ElementsAre(1, 1, 1, 160, 3));
    video.Width = 7;
    Vorbeo_SetVideoConfig(silent, &video);
    Vorbeo_GetVideoConfig(silent, &video);
    EXPECT_EQ(video.Loop, 0);
    EXPECT_EQ(+video.Width, 160);

    // A stop before Prepare ends the player, and only once.
    EXPECT_EQ(Vorbeo_Pause(silent), VorbeoRefused);
    EXPECT_EQ(Vorbeo_Stop(silent), VorbeoOk);
    EXPECT_EQ(Vorbeo_Stop(silent), VorbeoRefused);
    EXPECT_EQ(Vorbeo_Prepare(silent, 0), VorbeoRefused);
    EXPECT_EQ(Vorbeo_Close(silent), VorbeoOk);
    EXPECT_EQ(Closes(), 2);
}

// Without a sound device the pictures go on, and the buffer count tells the host that no sound is queued.
TEST_F(Playback, GoesOnWithoutSoundWhenTheDeviceCannotOpen)
{
    const VorbeoHandle handle = Open(OggClip({.Options = "-ac 2"}));
    ASSERT_EQ(Vorbeo_Prepare(handle, 0), VorbeoOk);
    ASSERT_TRUE(Reaches(handle, StateReady));
    BufferConfig buffers{};
    Vorbeo_GetBufferConfig(handle, &buffers);
    EXPECT_EQ(+buffers.AudioBuffers, 0);
    AudioConfig audio{};
    Vorbeo_GetAudioConfig(handle, &audio);
    EXPECT_THAT((std::vector<int>{audio.HasAudio, audio.Channels}), ElementsAre(1, 2));
    Vorbeo_Play(handle);
    ASSERT_TRUE(Reaches(handle, StateStopped));
    EXPECT_EQ(Record().Pictures.size(), 25U);
}

// Every frame period in which no frame is ready is a skip, also those after the last picture while the sound plays on
// (about 14 here: half a second, and the sound server's latency).
TEST_F(Playback, CountsTheFramePeriodsAfterThePictureWhileTheSoundGoesOn)
{
    const TSoundServer server;
    const VorbeoHandle handle = Open(OggClip({.Picture = "testsrc2=s=160x120:r=25:d=0.5", .Seconds = 1}));
    ASSERT_TRUE(PlaysToEnd(handle));
    EXPECT_THAT(+StateOf(handle).FramesSkipped, AllOf(Ge(8), Le(30)));
}

// The second channel may name the count itself, but no further.
TEST_F(Playback, TakesChannelsUpToTheStreamsCount)
{
    const VorbeoHandle handle = Open(OggClip({.Options = "-ac 2"}));
    AudioConfig audio{};
    Vorbeo_GetAudioConfig(handle, &audio);
    ASSERT_EQ(+audio.Channels, 2);
    const struct
    {
        int first, second, result;
    } cases[] = {
        {0, 1, VorbeoOk}, {0, 2, VorbeoOk}, {0, 3, VorbeoRefused}, {-1, 0, VorbeoRefused}, {2, 1, VorbeoRefused}};
    for (const auto& [first, second, result] : cases)
        EXPECT_EQ(Vorbeo_SetAudioPlaybackChannels(handle, first, second), result) << first << "," << second;
    Vorbeo_SetAudioPlaybackChannels(handle, 0, 2);
    EXPECT_TRUE(PlaysToEnd(handle));
}

// Writes bytes into the first packet that begins with the magic, and seals its page again.
std::string Patched(std::string clip, std::string_view magic, size_t offset, std::string_view bytes)
{
    const size_t at = clip.find(magic);
    const size_t page = clip.rfind("OggS", at);
    clip.replace(at + offset, bytes.size(), bytes);
    auto* data = reinterpret_cast<unsigned char*>(clip.data() + page);
    const size_t headerSize = 27 + data[26];
    size_t bodySize = 0;
    for (size_t segment = 0; segment < data[26]; ++segment)
        bodySize += data[27 + segment];
    ogg_page sealed{data, long(headerSize), data + headerSize, long(bodySize)};
    ogg_page_checksum_set(&sealed);
    return clip;
}

// A damaged clip in a course is refused or played to its end, but never takes the program down.
TEST_F(Playback, SurvivesImpossibleStreamHeaders)
{
    using namespace std::string_literals;
    const std::string clip = OggClip({.Seconds = 0.3});
    const std::string speex = OggClip({.Seconds = 0.3, .Options = "-c:a libspeex -ar 16000"});
    const struct
    {
        const char* what;
        std::string clip;
    } cases[] = {
        {"no frame rate", Patched(clip, "\x80theora", 22, "\0\0\0\0"s)},
        {"no frame rate denominator", Patched(clip, "\x80theora", 26, "\0\0\0\0"s)},
        {"huge frame", Patched(clip, "\x80theora", 10, "\xFF\xFF\xFF\xFF"s)},
        {"no sample rate", Patched(speex, "Speex   ", 36, "\0\0\0\0"s)},
        {"negative sample rate", Patched(speex, "Speex   ", 36, "\0\0\0\x80"s)},
        {"no channels", Patched(speex, "Speex   ", 48, "\0\0\0\0"s)},
    };
    for (const auto& [what, damaged] : cases) {
        SCOPED_TRACE(what);
        const VorbeoHandle handle = Open(damaged);
        if (Vorbeo_Prepare(handle, 1) == VorbeoOk) {
            EXPECT_TRUE(Reaches(handle, StateStopped));
        }
        EXPECT_EQ(Vorbeo_Close(handle), handle ? VorbeoOk : VorbeoNoSuchPlayer);
    }
}

} // namespace

// A host may end or move the player from inside a notice, which runs on the player's own decode thread. A seek from
// there is refused, and the player plays on.
TEST_F(Playback, EndsOrRefusesToSeekFromInsideItsOwnNotice)
{
    const std::string clip = OggClip({.Picture = "color=blue:s=160x120:r=25", .Seconds = 1});
    const auto exists = [](VorbeoHandle handle) { return StateOf(handle).Handle == handle; };
    const struct
    {
        const char* name;
        std::function<int32_t(VorbeoHandle)> action;
        int32_t result;
        std::function<bool(VorbeoHandle)> ends;
    } cases[] = {
        {"close", Vorbeo_Close, VorbeoOk,
         [&](VorbeoHandle handle) { return WaitFor([&] { return !exists(handle); }); }},
        {"stop", Vorbeo_Stop, VorbeoOk, [](VorbeoHandle handle) { return Reaches(handle, StateStopped); }},
        {"seek", [](VorbeoHandle handle) { return Vorbeo_SeekToFrame(handle, 5); }, VorbeoRefused,
         [](VorbeoHandle handle) { return Vorbeo_Play(handle) == VorbeoOk && Reaches(handle, StateStopped); }},
    };
    const TScopeExit forget([&] { OnNotify({}); });
    for (const auto& [name, action, expected, ends] : cases) {
        SCOPED_TRACE(name);
        const int closesBefore = Closes();
        const VorbeoHandle handle = Open(clip);
        // Notices under way when the hook is cleared run on, so the hook owns what it uses.
        const auto result = std::make_shared<std::atomic<int32_t>>(-100);
        OnNotify([result, handle, action](const PlayerState& state) {
            if (state.Handle == handle && state.State == StateReady && *result == -100)
                *result = action(handle);
        });
        ASSERT_EQ(Vorbeo_Prepare(handle, 0), VorbeoOk);
        ASSERT_TRUE(WaitFor([&] { return *result != -100; }));
        OnNotify({});
        EXPECT_EQ(*result, expected);
        EXPECT_TRUE(ends(handle));
        EXPECT_TRUE(WaitFor([&] { return Closes() == closesBefore + 1; }));
    }
}

// Without its device the sound seems to have played at once; the pictures keep their own time and are all shown.
TEST_F(Playback, PlaysThePicturesOnWhenTheSoundDeviceVanishes)
{
    TSoundServer server;
    const VorbeoHandle handle = Open(OggClip({.Seconds = 3}));
    ASSERT_EQ(Vorbeo_Prepare(handle, 1), VorbeoOk);
    ASSERT_TRUE(WaitFor([&] { return StateOf(handle).CurrentFrame >= 10; }));
    server.Kill();
    ASSERT_TRUE(Reaches(handle, StateStopped));
    EXPECT_EQ(+StateOf(handle).CurrentFrame, 75);
}

// A stop or close in the notice that a seek has begun leaves the player ended: the seek does not start it again.
TEST_F(Playback, StaysEndedWhenStoppedInTheNoticeOfASeek)
{
    const std::string clip = OggClip({.Picture = "color=blue:s=160x120:r=25", .Seconds = 1});
    const struct
    {
        const char* name;
        std::function<int32_t(VorbeoHandle)> action;
        PlayerStateCode last;
    } cases[] = {
        {"stop", Vorbeo_Stop, StateStopped},
        {"close", Vorbeo_Close, StateNone},
    };
    const TScopeExit forget([&] { OnNotify({}); });
    for (const auto& [name, action, last] : cases) {
        SCOPED_TRACE(name);
        const VorbeoHandle handle = Open(clip);
        ASSERT_EQ(Vorbeo_Prepare(handle, 0), VorbeoOk);
        ASSERT_TRUE(Reaches(handle, StateReady));
        // This notice comes on the seeking thread, inside the seek.
        OnNotify([handle, action](const PlayerState& state) {
            if (state.Handle == handle && state.State == StateParsing)
                action(handle);
        });
        EXPECT_EQ(Vorbeo_SeekToFrame(handle, 10), VorbeoOk);
        OnNotify({});
        std::vector<int> states;
        for (const PlayerState& event : Record().Events)
            if (event.Handle == handle && event.Event == EventStateChanged)
                states.push_back(+event.State);
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.back(), last);
        EXPECT_EQ(Vorbeo_Play(handle), last == StateStopped ? VorbeoRefused : VorbeoNoSuchPlayer);
    }
}
