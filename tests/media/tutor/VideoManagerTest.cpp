#include "base/program/CourseSettings.h"
#include "base/program/LearnerOptions.h"
#include "media/players/Players.h"
#include "media/tutor/VidMgr.h"
#include "platform/core/Paths.h"
#include "platform/gui/Application.h"
#include "support/common/Printers.h"
#include "support/common/Replacements.h"
#include "support/common/WaitFor.h"
#include "support/containers/OpenCourse.h"
#include "support/mpeg/MpegFiles.h"
#include "support/sound/SoundServer.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

using TLog = std::vector<std::string>;

struct TFakeVideoPlayer : IVideoPlayer
{
    explicit TFakeVideoPlayer(TLog& log) : Log(log) {}

    void PlayItem(const TVideoItem& item) override
    {
        Log.push_back(ExtractFileName(item.FileName).toStdString() + (item.Keying ? " keyed" : ""));
        Running = true;
    }
    bool Playing() const override { return Running; }
    void Stop(bool) override
    {
        if (std::exchange(Running, false) && !std::exchange(Suppressed, false))
            RaiseEvent(OnEnd);
    }
    void Close() override { Stop(true); }
    void SuppressEndEvent() override { Suppressed = true; }

    TLog& Log;
    bool Running = false;
    bool Suppressed = false;
};

struct TFakeDisplay : IVideoDisplay
{
    QWidget* VideoWindow() override { return nullptr; }
    void ShowTranscription(int textID) override { Shown = textID; }
    void HideTranscription() override { Shown = 0; }

    int Shown = 0;
};

// 136.05 ms: the last samples lie behind the last whole millisecond.
TSamples Sound(unsigned seed)
{
    return Noise(3000, seed);
}

TContainerWriter TutorCourse()
{
    TTableWriter table("_VM", {Column::String("NAME").Key(), Column::String("FILECOURSE"),
                               Column::String("FILETRANSLATION"), Column::Integer("TRANSCRIPTION")});
    table.Row({"A", "A", "AT", 71}).Row({"B", "B"}).Row({"C", "C"}).Row({"Lost", "LOST.WAV"}).Row({"Bad", "BAD.WAV"});
    table.Row({"One", "1.WAV"}).Row({"Two", "2.WAV"}).Row({"Three", "3.WAV"});
    TContainerWriter course;
    for (const char* video : {"A.AVI", "AT.AVI", "B.AVI", "C.AVI", "A.OGG", "BAD.WAV"})
        course.Add(video, "opaque");
    for (const unsigned number : {1, 2, 3})
        course.Add(QString("%1.WAV").arg(number), WavFile(Sound(number)));
    return course.Add(table);
}

class Tutor : public testing::Test
{
protected:
    Tutor()
    {
        ResetCourseSettings();
        Settings().TranslatedVideos = true;
        OverrideApplicationActive(true);
        LearnerOptions().TutorMode = tmVideo;
        VideoInterface().SetVideoPlayers(&Avi, &Ogg);
        VideoInterface().Open();
        Manager.SetVideoDisplay(&Display);
    }

    TMediaCallback Note(const std::string& name)
    {
        return [this, name](MediaEnd end) {
            const char* endings[] = {" not played", " skipped", " played"};
            Log.push_back(name + endings[int(end)] + (Manager.GetCancelState().Has(CancelState::ByUser) ? "!" : ""));
        };
    }

    // Lets every video end, and returns what has happened since the last call.
    TLog RunVideos()
    {
        while (Avi.Running || Ogg.Running)
            (Avi.Running ? Avi : Ogg).Stop(false);
        return std::exchange(Log, {});
    }

    TLog Log;
    TMessageBoxLog Boxes;
    TOpenCourse Course{TutorCourse()};
    TSoundPlayers Players;
    TFakeVideoPlayer Avi{Log};
    TFakeVideoPlayer Ogg{Log};
    TFakeDisplay Display;
    TVideoManager Manager;
};

} // namespace

TEST_F(Tutor, AChainIsHeardInOrderAndSkipsWhatIsMissing)
{
    TSoundServer server;
    Manager.PlaySequence("One+Lost+Two+Nobody+Three", {}, Note("chain"));
    ASSERT_TRUE(WaitFor([&] { return !Log.empty(); }));

    TSamples expected;
    for (const unsigned number : {1, 2, 3})
        std::ranges::copy(Sound(number), std::back_inserter(expected));
    EXPECT_EQ(WithoutSilence(server.Heard()), expected);
    EXPECT_THAT(Log, ElementsAre("chain played"));
    EXPECT_THAT(Boxes.Texts, ElementsAre("LOST.WAV is missing!", "Entry Nobody not found."));
}

TEST_F(Tutor, ARepetitionKeepsTheCutOfASound)
{
    TSoundServer server;
    Manager.PlaySequence("\"One:100,120\"");
    Manager.Play(false);
    ASSERT_TRUE(WaitFor([&] { return !VideoInterface().IsPlaying(); }));

    const TSamples sound = Sound(1);
    TSamples expected(sound.begin() + 2205, sound.begin() + 2646);
    std::ranges::copy(TSamples(expected), std::back_inserter(expected));
    EXPECT_EQ(WithoutSilence(server.Heard()), expected);
}

TEST_F(Tutor, EveryCallbackComesOnceAfterItsOwnChain)
{
    Course.Tagged = true;
    Manager.PlaySequence("+A++B", {}, [&](MediaEnd) { Manager.PlaySequence("A", {}, Note("inner")); });
    Manager.PlaySequence("C+", {}, Note("open end"));
    Manager.PlaySequence("Lost", {}, Note("lost"));
    Manager.PlaySequence("Lost", SequenceOption::SkipIfSameAsLast, Note("same"));

    EXPECT_THAT(RunVideos(), ElementsAre("A.AVI", "same not played", "B.AVI", "C.AVI", "open end not played",
                                         "lost skipped", "A.AVI", "inner played"));
    EXPECT_THAT(Boxes.Texts, ElementsAre());

    Manager.PlaySequence("Bad", {}, Note("bad"));
    EXPECT_THAT(RunVideos(), ElementsAre("bad skipped"));
    EXPECT_THAT(Boxes.Texts, ElementsAre("Failed to open audio file (BAD.WAV)!"));
}

TEST_F(Tutor, CancelStopsAVideoButLetsASoundPlayOn)
{
    Manager.PlaySequence("A+B", {}, Note("first"));
    Manager.PlaySequence("C", {}, Note("second"));
    EXPECT_EQ(Display.Shown, 71);
    Manager.Cancel(true);
    EXPECT_EQ(Display.Shown, 0);
    EXPECT_FALSE(Avi.Running);
    EXPECT_THAT(RunVideos(), ElementsAre("A.AVI", "first not played!", "second not played!"));

    Manager.PlaySequence("One", {}, Note("sound"));
    Manager.Cancel(false);
    EXPECT_TRUE(GetAudioPlayer().IsPlaying());
    ASSERT_TRUE(WaitFor([] { return !GetAudioPlayer().IsPlaying(); }));
    EXPECT_THAT(RunVideos(), ElementsAre("sound not played"));
}

TEST_F(Tutor, NoCallbackIsLostWhenPlaybackIsTakenAway)
{
    Manager.PlaySequence("One", {}, Note("silenced"));
    StopVideoPlayback();
    Manager.PlaySequence("A+B", {}, Note("no display"));
    Manager.SetVideoDisplay(nullptr);
    Manager.SetPlaybackEnabled(false);
    Manager.PlaySequence("A", {}, Note("disabled"));
    Manager.SetPlaybackEnabled(true);
    LearnerOptions().TutorMode = tmOff;
    Manager.PlaySequence("A", {}, Note("off"));

    EXPECT_THAT(RunVideos(), ElementsAre("silenced not played", "A.AVI", "no display not played", "disabled not played",
                                         "off not played"));
}

TEST_F(Tutor, AvoidsTheLastChoiceAndRepeatsTheLastSeconds)
{
    TManualClock clock;
    SetRandomSource([](int range) { return range - 1; });
    for (const int pause : {0, 5001, 5000}) {
        clock.Advance(pause);
        Manager.PlaySequence("A,B,C", SequenceOption::AvoidLastChoice);
    }
    SetRandomSource({});
    EXPECT_THAT(RunVideos(), ElementsAre("C.AVI", "A.AVI", "C.AVI"));

    Manager.Play(true);
    EXPECT_THAT(RunVideos(), ElementsAre("AT.AVI"));
    EXPECT_THAT(Boxes.Texts, ElementsAre("Entry C is empty."));
    Manager.Finish();
    Manager.Play(false);
    EXPECT_THAT(RunVideos(), ElementsAre());
}

TEST_F(Tutor, SettingsChooseTheFile)
{
    Settings().FirstVideoTranslated = true;
    Settings().OldStyleVideos = true;
    Manager.PlaySequence("A+A");
    EXPECT_THAT(RunVideos(), ElementsAre("AT.AVI keyed", "A.AVI keyed"));

    Course.Patch(TContainerWriter().Add("A.MP3", EncodeMpeg("lame -b 64", Tone(440, 300, 24000), 24000, 1)));
    Settings().OggVideos = true;
    EXPECT_TRUE(HasCourseVideo());
    Manager.PlaySequence("A");
    EXPECT_TRUE(Ogg.Running);
    EXPECT_THAT(RunVideos(), ElementsAre("A.OGG"));

    LearnerOptions().TutorMode = tmAudio;
    Manager.PlaySequence("A");
    EXPECT_TRUE(GetAudioPlayer().IsPlaying());
}

TEST_F(Tutor, TheTranslationNeedsItsSettingsAndASoundNeedsNoVideoPlayer)
{
    // The file is chosen when the item starts.
    const auto played = [&](bool translatedVideos, bool noTranslations) {
        Settings().TranslatedVideos = translatedVideos;
        Settings().NoTranslations = noTranslations;
        Manager.PlaySequence("A", SequenceOption::Translated);
        return RunVideos();
    };
    EXPECT_THAT(played(false, false), ElementsAre("A.AVI"));
    EXPECT_THAT(played(true, true), ElementsAre("A.AVI"));
    EXPECT_THAT(played(true, false), ElementsAre("AT.AVI"));

    Settings().OggVideos = true;
    VideoInterface().SetVideoPlayers(nullptr, nullptr);
    Manager.PlaySequence("One");
    EXPECT_TRUE(GetAudioPlayer().IsPlaying());
    Manager.Cancel(false);
    ASSERT_TRUE(WaitFor([] { return !GetAudioPlayer().IsPlaying(); }));
}

// Only the first entry with a file of the course's language counts, whether or not later ones are there.
TEST_F(Tutor, ACourseHasVideoWhenItsFirstVideoIsThere)
{
    TTableWriter table("_VM", {Column::String("NAME").Key(), Column::String("FILECOURSE")});
    table.Row({"A", ""}).Row({"B", "GONE"}).Row({"C", "C"});
    Course.Patch(TContainerWriter().Add(table));
    VideoInterface().Open();
    EXPECT_FALSE(HasCourseVideo());
    Course.Patch(TContainerWriter().Add("GONE.AVI", "opaque"));
    EXPECT_TRUE(HasCourseVideo());
}
