#include "media/video/OGG2.h"
#include "media/video/OggPlay2.h"
#include "media/video/VideoPlay.h"
#include "media/video/avi/AviFile.h"
#include "platform/core/EmbeddedModule.h"
#include "platform/gui/Bitmap.h"
#include "support/common/WaitFor.h"
#include "support/containers/OpenCourse.h"
#include "support/sound/SoundServer.h"
#include "support/video/Clips.h"

#include <QBuffer>

#include <gmock/gmock.h>

using namespace testing;

namespace {

// Red above, blue below.
const QString TwoColors = "color=red:s=80x80:r=15,drawbox=y=40:c=blue:t=fill";

MATCHER_P(IsAbout, expected, "")
{
    const QColor color(expected);
    *result_listener << arg.name().toStdString();
    return std::max({std::abs(arg.red() - color.red()), std::abs(arg.green() - color.green()),
                     std::abs(arg.blue() - color.blue())}) < 24;
}

template <class Player>
struct TStage
{
    TStage()
    {
        Window.resize(160, 160);
        Window.setPalette(QColor(Qt::yellow));
        Window.show();
        Video.OnEnd = [this] { Story += 'E'; };
        Video.OnAcquireSoundCard = [this](TSoundCardUser&) { Story += 'A'; };
        Video.OnReleaseSoundCard = [this](TSoundCardUser&) { Story += 'R'; };
    }

    void Play(std::string_view clip, TVideoItem item = {})
    {
        Course.Patch(TContainerWriter().Add("CLIP", clip));
        item.FileName = "CLIP" + item.FileName;
        item.VideoWindow = &Window;
        Video.PlayItem(item);
    }

    bool Ends()
    {
        return WaitFor([this] { return !Video.Playing(); });
    }
    QColor At(int x, int y) { return Window.grab().toImage().pixelColor(x, y); }

    TOpenCourse Course;
    QWidget Window;
    Player Video;
    std::string Story;
};

template <class Player>
void CheckEndsBelongToTheirPlayback(const std::string& longClip, const std::string& shortClip)
{
    TStage<Player> stage;
    stage.Play(longClip);
    stage.Video.SuppressEndEvent();
    stage.Video.Stop(true);
    EXPECT_EQ(stage.Story, "AR");

    stage.Video.SuppressEndEvent();
    stage.Play(longClip);
    stage.Video.Stop(false);
    stage.Play(shortClip);
    ASSERT_TRUE(stage.Ends());
    EXPECT_EQ(stage.Story, "ARAARE");
    EXPECT_THAT(stage.At(80, 150), IsAbout(Qt::blue));

    stage.Video.Close();
    EXPECT_THAT(stage.At(80, 150), IsAbout(Qt::yellow));
}

TEST(VideoPlayers, AnEndBelongsToOnePlayback)
{
    const TClip longClip{.Picture = "color=green:s=80x80:r=15", .Seconds = 20};
    CheckEndsBelongToTheirPlayback<TOggPlayer>(OggClip(longClip), OggClip({TwoColors}));
    CheckEndsBelongToTheirPlayback<TVideoPlayer>(AviClip(longClip), AviClip({TwoColors}));
}

TEST(OggPlayer, ABrokenVideoReleasesTheSoundCardAndEnds)
{
    TStage<TOggPlayer> stage;
    for (int count = 0; count < 12; ++count) {
        stage.Play("no video");
        ASSERT_TRUE(stage.Ends());
        EXPECT_EQ(std::exchange(stage.Story, {}), "ARE");
    }
    stage.Play(OggClip({.Picture = TwoColors, .Seconds = 0.2}), {.FileName = "-[]"});
    ASSERT_TRUE(stage.Ends());
    EXPECT_THAT(stage.At(80, 10), IsAbout(Qt::red));
}

// The library gets the name as it stands, and looks the item up without its loop markers.
TEST(OggPlayer, FindsItemsWithoutTheirLoopMarkers)
{
    EXPECT_EQ(StripLoopMarkers("clip-[100,2000,3000].ogg"), "clip.ogg");
    EXPECT_EQ(StripLoopMarkers("a]b-[1,2].ogg"), "a]b.ogg");
    EXPECT_EQ(StripLoopMarkers("clip-[100.ogg"), "clip-[100.ogg");
}

// A library once loaded stays for the process, and each test runs in a process of its own.
TEST(OggPlayer, NamesTheLibraryThatCannotBeLoaded)
{
    if (TEmbeddedModule::IsLoaded("VORBEO2"))
        GTEST_SKIP() << "the library was loaded by an earlier test of this process";
    EXPECT_THAT([] { LoadVorbeoLibrary("no library"); },
                ThrowsMessage<EModuleError>(StartsWith("Cannot load \"VORBEO2\"! (")));
    EXPECT_NO_THROW(Vorbeo());
}

// Another user of the library may have switched on its messages or overlay; course videos show neither.
TEST(OggPlayer, SwitchesOffTheLibrarysMessagesAndOverlay)
{
    const TVorbeoLibrary& vorbeo = Vorbeo();
    GenericConfig options{};
    vorbeo.GetGenericConfig(&options);
    options.PrintMissingPages = options.PrintSkippedFrames = options.PrintAudioUnderruns = options.Overlay = 1;
    vorbeo.SetGenericConfig(&options);
    TStage<TOggPlayer> stage;
    stage.Play(OggClip({.Picture = TwoColors, .Seconds = 0.2}));
    ASSERT_TRUE(stage.Ends());
    vorbeo.GetGenericConfig(&options);
    EXPECT_THAT(
        (std::vector<int>{options.DebugConsole, options.PrintMissingPages, options.PrintSkippedFrames,
                          options.PrintAudioUnderruns, options.Overlay, options.FadeIn, options.ReplacePrevious}),
        ElementsAre(0, 0, 0, 0, 0, 1, 1));
    // The record is packed: its fields are compared as copies, since a reference to one may be misaligned.
    EXPECT_EQ(+options.FadeLength, 8);
}

TEST(OggPlayer, ShowsABackgroundOfAnySizeThroughTheMask)
{
    TBitmap background(7, 9);
    background.Fill(RGB(0, 255, 0));
    const std::string lowerHalf = std::string(80 * 40, '\xFF') + std::string(80 * 40, '\0');
    TStage<TOggPlayer> stage;
    stage.Play(WithStream(OggClip({.Picture = TwoColors, .Seconds = 0.2}), AlphaPackets({80, 80}, {lowerHalf})),
               {.Background = &background});
    ASSERT_TRUE(stage.Ends());
    EXPECT_THAT(stage.At(80, 10), IsAbout(Qt::green));
    EXPECT_THAT(stage.At(80, 150), IsAbout(Qt::blue));
}

TEST(AviPlayer, PlaysTheUsualCodecs)
{
    TSoundServer server;
    for (const QString options :
         {"-c:v cinepak -c:a adpcm_ms", "-c:v msvideo1 -c:a libmp3lame", "-c:a adpcm_ima_wav",
          "-c:v rawvideo -pix_fmt bgr24 -flipped_raw_rgb 1 -c:a pcm_u8", "-c:v png", "-c:a mp2"}) {
        SCOPED_TRACE(options.toStdString());
        TStage<TVideoPlayer> stage;
        server.Forget();
        const std::string clip = AviClip({.Picture = TwoColors, .Options = options});
        stage.Play(clip);
        ASSERT_TRUE(stage.Ends());
        const bool isFlipped = options.contains("flipped");
        EXPECT_THAT(stage.At(80, isFlipped ? 150 : 10), IsAbout(Qt::red));
        EXPECT_THAT(stage.At(80, isFlipped ? 10 : 150), IsAbout(Qt::blue));
        const TSamples heard = WithoutSilence(server.Heard());
        const TSamples reference = WithoutSilence(SamplesOf(ReferenceSound(clip)));
        // MP3 leaves out two frames of 576 samples, which hold the encoder's delay.
        EXPECT_NEAR(heard.size(), reference.size(), 1200);
        EXPECT_NEAR(Pitch(heard), Pitch(reference), 40);
    }
}

TEST(AviPlayer, KeyedPixelsShowTheBackground)
{
    QImage green(20, 20, QImage::Format_RGB32);
    green.fill(Qt::green);
    QBuffer picture;
    green.save(&picture, "PNG");
    TStage<TVideoPlayer> stage;
    stage.Course.Patch(TContainerWriter().Add("BACK.PNG", picture.data().toStdString()));
    stage.Play(AviClip({.Picture = TwoColors, .Seconds = 0.2}),
               {.Keying = TVideoKeying{{RGB(255, 0, 0) | 40 << 24}, true, "BACK.PNG", 80}});
    ASSERT_TRUE(stage.Ends());
    EXPECT_THAT(stage.At(80, 20), IsAbout(Qt::green));
    EXPECT_THAT(stage.At(80, 140), IsAbout(Qt::blue));
}

// The file ends this far into the data of the first chunk of that name.
std::string CutInto(const std::string& clip, std::string_view chunk, size_t bytes)
{
    return clip.substr(0, clip.find(chunk) + 8 + bytes);
}

TEST(AviPlayer, NamesTheStepThatFailsAndEndsACutFile)
{
    const std::pair<std::string, const char*> cases[] = {
        {CutInto(AviClip({}), "avih", 10), "mmioRead"},
        {CutInto(AviClip({}), "strh", 20), "mmioRead"},
        {"no video", "mmioDescend #1"},
        {AviClip({.Sound = ""}), "mmioDescend #6"},
        {AviClip({.Options = "-map 1 -map 0"}), "FAVIStreamHeader1.fcctype <> streamtypeVIDEO"},
        {AviClip({.Options = "-c:v ffv1"}), "ICDecompressOpen"},
        {AviClip({.Options = "-c:a flac"}), "acmStreamOpen"},
    };
    TStage<TVideoPlayer> stage;
    for (const auto& failure : cases)
        EXPECT_THAT([&] { stage.Play(failure.first); }, ThrowsMessage<EVideoError>(StrEq(failure.second)));

    const std::string whole = AviClip({});
    stage.Play(whole.substr(0, whole.size() / 2));
    ASSERT_TRUE(stage.Ends());
    EXPECT_EQ(stage.Story, "ARE");
}

// The first frame chunk of the movie gets another identifier or size.
std::string WithFirstFrameChunk(std::string clip, std::string_view id, std::optional<std::uint32_t> size = {})
{
    const size_t at = clip.find("00dc", clip.find("movi"));
    clip.replace(at, 4, id);
    if (size)
        clip.replace(at + 4, 4, std::string(reinterpret_cast<const char*>(&*size), 4));
    return clip;
}

// Damage in the movie ends the playback, with its end event; damage in the headers is refused at once.
TEST(AviPlayer, EndsAtDamagedStreamData)
{
    const std::string clip = AviClip({.Seconds = 0.4});
    for (const std::string& damaged : {WithFirstFrameChunk(clip, "02wb"), WithFirstFrameChunk(clip, "LIST"),
                                       WithFirstFrameChunk(clip, "00dc", 0x7FFFFFF0)}) {
        TStage<TVideoPlayer> stage;
        stage.Play(damaged);
        ASSERT_TRUE(stage.Ends());
        EXPECT_EQ(stage.Story, "ARE");
    }
    TStage<TVideoPlayer> stage;
    TVideoItem missing{.FileName = "MISSING.AVI"};
    EXPECT_THROW(stage.Video.PlayItem(missing), std::exception);
    EXPECT_THAT([&] { stage.Play(clip.substr(0, 40)); }, ThrowsMessage<EVideoError>(StartsWith("mmio")));
    EXPECT_EQ(stage.Story, "");
}

} // namespace
