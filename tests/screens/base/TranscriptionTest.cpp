#include "base/program/CourseSettings.h"
#include "base/program/LearnerOptions.h"
#include "coursedata/course/TextIF.h"
#include "media/tutor/VidIF.h"
#include "platform/gui/Application.h"
#include "screens/base/VideoDisplay.h"
#include "support/common/WaitFor.h"
#include "support/screens/ScreenStage.h"
#include "support/sound/SoundServer.h"
#include "widgets/InstructionPanel.h"

namespace {

constexpr int SpokenText = 900;

// A screen with an instruction, and a tutor with two comments without a transcription and one with.
class Transcription : public testing::TestWithParam<Layout>
{
protected:
    Transcription()
    {
        TTableWriter comments("_VM", {Column::String("NAME").Key(), Column::String("FILECOURSE"),
                                      Column::String("FILETRANSLATION"), Column::Integer("TRANSCRIPTION")});
        comments.Row({"Plain", "1.WAV"}).Row({"Other", "2.WAV"}).Row({"Spoken", "3.WAV", "", SpokenText});
        stage.Course.Patch(TContainerWriter()
                               .Add("1.WAV", WavFile(Tone(500, 300)))
                               .Add("2.WAV", WavFile(Tone(600, 300)))
                               .Add("3.WAV", WavFile(Tone(700, 300)))
                               .Add(comments)
                               .Add(TextTable().Row({SpokenText, LANG_ENGLISH, "Hello [b]there[/b]"})));
        TextpoolInterface().Close();
        TextpoolInterface().Open(false);
        VideoInterface().Open();
        OverrideApplicationActive(true);
        LearnerOptions().TutorMode = tmVideo;
        Settings().VideoTranscriptions = true;
        LearnerOptions().VideoTranscription = true;
        screen.InstructionPanel = new TInstructionPanel(&screen);
        SetInstruction("Choose.");
    }
    ~Transcription() override { OverrideApplicationActive(std::nullopt); }

    void SetInstruction(const QString& text)
    {
        const QStringList lines{text};
        screen.InstructionPanel->SetInstruction(&lines);
    }
    const QString& Shown() const { return screen.InstructionPanel->ShownText(); }
    static bool TutorDone() { return !VideoInterface().IsPlaying() && VideoManager().IsIdle(); }

    TSoundServer server;
    TScreenStage stage{GetParam()};
    TVekForm& screen = stage.Open<TVekForm>();
};

INSTANTIATE_TEST_SUITE_P(BothLayouts, Transcription, testing::Values(Layout::FaceLift, Layout::Classic));

} // namespace

TEST_P(Transcription, StandsInPlaceOfTheInstructionWhileItsCommentPlays)
{
    VideoManager().PlaySequence("Spoken");
    EXPECT_EQ(Shown(), "Hello there");
    ASSERT_TRUE(WaitFor(TutorDone));
    EXPECT_EQ(Shown(), "Choose.");

    const struct
    {
        bool Setting, Option;
    } offs[] = {{false, true}, {true, false}};
    for (const auto& [setting, option] : offs) {
        Settings().VideoTranscriptions = setting;
        LearnerOptions().VideoTranscription = option;
        VideoManager().PlaySequence("Spoken");
        screen.GetVideoDisplay().UpdateTranscription(LANG_ENGLISH);
        EXPECT_EQ(Shown(), "Choose.") << setting << option;
        ASSERT_TRUE(WaitFor(TutorDone));
    }
}

// While more comments are queued, a new instruction waits for a transcription that may follow; where none comes, it
// shows once the tutor has nothing more queued.
TEST_P(Transcription, LetsANewInstructionWaitOnlyForATranscriptionThatMayFollow)
{
    VideoManager().PlaySequence("Plain+Spoken");
    SetInstruction("Well done.");
    EXPECT_EQ(Shown(), "Choose.");
    ASSERT_TRUE(WaitFor([&] { return Shown() == "Hello there"; }));
    ASSERT_TRUE(WaitFor(TutorDone));
    EXPECT_EQ(Shown(), "Well done.");

    VideoManager().PlaySequence("Plain+Other");
    SetInstruction("Try again.");
    ASSERT_TRUE(WaitFor([] { return VideoManager().IsIdle(); }));
    EXPECT_TRUE(WaitFor([&] { return Shown() == "Try again."; }));
}
