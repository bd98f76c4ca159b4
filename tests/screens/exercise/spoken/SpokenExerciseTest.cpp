// The exercise screen with the real recognizer, spoken to through the test microphone.
#include "base/program/CourseSettings.h"
#include "coursedata/course/ExIF.h"
#include "exercises/text/VekCtrl.h"
#include "media/players/Players.h"
#include "platform/core/Files.h"
#include "screens/exercise/Exercise.h"
#include "speech/Recognizer.h"
#include "speech/panel/SagiPanel.h"
#include "support/screens/exercise/ExerciseStage.h"
#include "support/speech/ScreenSpeech.h"

namespace {

using Type = TExerciseType;

constexpr int Unit = 200;
constexpr int First = GrammarExercise;
TContainerWriter Exercise(Type type, const QString& text, TExerciseOptions options, const std::string& answers)
{
    TTableWriter exercises = ExerciseTable();
    exercises.Row(
        {First, type, text, answers, int(options.Bits()), 0, LANG_ENGLISH, 10, 20, 110, 380, 300, 410, 110, 190, 150});
    return TContainerWriter().Add(exercises).Add(TextTable().Row({10, LANG_ENGLISH, "Say it."}));
}

class SpokenExercise : public TSpokenScreenTest, public testing::WithParamInterface<Layout>
{
protected:
    SpokenExercise()
        : TSpokenScreenTest(SpeechData({"go", "forward", "ten", "meters", "seven", "of", "clubs", "voice", "computer",
                                        "back", "help"}),
                            Folder(Unit, {}, Exercises(First, 1)), GetParam())
    {}

    // With SCREENSHOT_FOLDER set, the screen is kept there to be looked at, once the panel's bars stand still.
    void KeepScreen(const QString& name)
    {
        const QString shots = qEnvironmentVariable("SCREENSHOT_FOLDER");
        if (shots.isEmpty())
            return;
        ASSERT_TRUE(WaitFor([&] { return !form->RecognitionPanel().IsAnimating(); }));
        const char* layout = GetParam() == Layout::Classic ? "-classic" : "-facelift";
        form->grab().save(shots + "/" + name + layout + ".png");
    }

    void Open(Type type, const QString& text, TExerciseOptions options = {}, const std::string& answers = {})
    {
        LoadExercises(stage, Exercise(type, text, options, answers));
        form = &OpenExercise(stage, Unit, First);
        ASSERT_TRUE(WaitFor([&] { return recognizer.IsRecognizing(); }));
    }
    const TNodeProxy3& Node() { return stage.Plan().FindNode(Unit, First)->Proxy; }

    TExerciseForm* form = nullptr;
};

} // namespace

TEST_P(SpokenExercise, ASentenceTrainingScoresEachWordAndStoresTheSentence)
{
    Open(Type::SentenceTraining, "go forward ten meters");
    TSagiPanel& panel = form->RecognitionPanel();
    ASSERT_EQ(recognizer.ExpectedText(), "go forward ten meters");

    ASSERT_TRUE(Hear(TestRecordingWav("goforward.raw", folder)));
    ASSERT_TRUE(WaitFor([&] { return panel.SentenceScore() >= 0; }));
    for (int word = 0; word < panel.RealWordCount(); ++word)
        EXPECT_EQ(panel.Words()[panel.RealWordIndex(word)].Marks.size(), 1u) << word;
    EXPECT_GE(panel.SentenceScore(), 80);
    EXPECT_EQ(Node().PronunciationResultSum, panel.SentenceScore());
    std::printf("sentence training: %d\n", panel.SentenceScore());
    KeepScreen("sentence-training");
}

// Without voice commands every saying goes to the sentence: a noise, a whistle or a hum that passed for speech would be
// scored as it, and its score would replace what the learner said.
TEST_P(SpokenExercise, NoiseKeepsTheStoredSentence)
{
    Settings().Vocaro = false;
    Open(Type::SentenceTraining, "go forward ten meters");
    TSagiPanel& panel = form->RecognitionPanel();
    ASSERT_TRUE(Hear(TestRecordingWav("goforward.raw", folder)));
    ASSERT_TRUE(WaitFor([&] { return panel.SentenceScore() >= 0; }));
    const int said = panel.SentenceScore();
    ASSERT_EQ(Node().PronunciationResultSum, said);

    const QStringList sounds[] = {
        {"brownnoise", "vol", "0.3"}, {"sine", "1000", "vol", "0.3"}, {"sine", "120", "vol", "0.3"}};
    for (const QStringList& sound : sounds) {
        const QString noise = SynthesizedSound(sound, folder, 1.5, 1.5);
        ASSERT_TRUE(HearAnyResult(noise)) << sound.join(' ').toStdString();
        EXPECT_EQ(recognizer.Results().Count(), 0) << sound.join(' ').toStdString();
        EXPECT_EQ(panel.SentenceScore(), said) << sound.join(' ').toStdString();
        EXPECT_EQ(Node().PronunciationResultSum, said) << sound.join(' ').toStdString();
    }
    KeepScreen("noise-kept");
}

TEST_P(SpokenExercise, TheSpokenItemsIconBlinks)
{
    Open(Type::ItemRecognition, "\\~a\\&seven of clubs~a\r\n\\~b\\&go forward ten meters~b");
    auto& text = dynamic_cast<TVekControl&>(*form->ExerciseControl());
    ASSERT_TRUE(Hear(TestRecordingWav("goforward.raw", folder)));
    ASSERT_TRUE(WaitFor([&] { return text.SelectedItem() == 1; }));
    EXPECT_NE(text.SelectedItemState(), TItemState::None);
    KeepScreen("item-recognition");
}

TEST_P(SpokenExercise, AWordSaidAtItsMicrophoneIsScoredAndPlayedBack)
{
    Open(Type::SpeechRecognition, "Say \\$seven now.");
    auto& text = dynamic_cast<TVekControl&>(*form->ExerciseControl());
    text.SetActiveMicro(0);
    ASSERT_TRUE(WaitFor([&] { return recognizer.ExpectedText() == "seven"; }));

    ASSERT_TRUE(Hear(Say("seven")));
    ASSERT_TRUE(WaitFor([&] { return text.Layout().Micros.at(0).Attempts == 1; }));
    EXPECT_GT(text.Layout().Micros.at(0).BestScore, 0);
    EXPECT_EQ(Node().PronunciationResultSum, text.Layout().Micros.at(0).BestScore);
    std::printf("pronunciation: %d\n", text.Layout().Micros.at(0).BestScore);
    KeepScreen("pronunciation");
}

TEST_P(SpokenExercise, ASpokenWordFillsItsGapAndACommandTurnsThePage)
{
    Settings().GlobalVoiceEnabled = true;
    Open(Type::FillGap, "It is the {seven of clubs}.", ExerciseOption::SpokenGaps,
         R"({ /EXTYPE=2 { { /ID=#01 { {"seven of clubs"} } } } })");
    auto& text = dynamic_cast<TVekControl&>(*form->ExerciseControl());
    ASSERT_TRUE(WaitFor([&] { return !text.Layout().Gaps.empty() && recognizer.IsRecognizing(); }));
    text.OpenEditor(0);

    ASSERT_TRUE(Hear(TestRecording("cards/003.wav")));
    ASSERT_TRUE(WaitFor([&] { return text.Layout().Gaps.at(0).Entry == "seven of clubs"; }));

    ASSERT_TRUE(Hear(Say("computer, back")));
    EXPECT_EQ(stage.Result(), ResultCode::Up);
}

TEST_P(SpokenExercise, AVoiceCommandSelectsItsItemAndStaysOnTheScreen)
{
    Open(Type::VoiceCommands, "\\&computer, seven of clubs~a\r\n\\&computer, go forward ten meters~b");
    auto& text = dynamic_cast<TVekControl&>(*form->ExerciseControl());

    ASSERT_TRUE(Hear(Say("computer, go forward ten meters")));
    ASSERT_TRUE(WaitFor([&] { return text.SelectedItem() == 1; }));
    EXPECT_EQ(text.SelectedItemState(), TItemState::Confirmed);
    EXPECT_FALSE(form->IsClosing());
    KeepScreen("voice-commands");
}

// Only a recognizer that is set up reads the commands; the screen tells why it has no exercise.
TEST_P(SpokenExercise, AVoiceCommandExerciseThatCannotBeSetUpSaysWhy)
{
    const struct
    {
        QString text;
        bool vocaro;
        QString message;
    } cases[] = {
        {"\\&computer, seven of clubs~a", false, "Cannot create exercise - Vocaro disabled!"},
        {"\\&computer, seven of clubs~a\r\n\\&go forward ten meters~b", true, "Invalid command format!"},
        {"seven of clubs", true, "Exercise does not contain any commands!"},
    };
    for (const auto& [text, vocaro, message] : cases) {
        Settings().Vocaro = vocaro;
        LoadExercises(stage, Exercise(Type::VoiceCommands, text, {}, {}));
        stage.Course.Boxes.Texts.clear();
        form = &OpenExercise(stage, Unit, First);
        EXPECT_EQ(stage.Course.Boxes.Texts, QStringList{message});
        EXPECT_FALSE(form->ExerciseControl()) << message.toStdString();
    }
}

namespace {

// The gap's words, said on the screen that follows, are heard there only where that screen listens for them itself.
// Each screen that follows is a test of its own, each with a gap filled before it.
class SpokenAfterAGap : public SpokenExercise
{
protected:
    const QString gapWords = TestRecording("cards/003.wav");

    void FillTheGap()
    {
        Open(Type::FillGap, "It is the {seven of clubs}.", ExerciseOption::SpokenGaps,
             R"({ /EXTYPE=2 { { /ID=#01 { {"seven of clubs"} } } } })");
        auto& text = dynamic_cast<TVekControl&>(*form->ExerciseControl());
        ASSERT_TRUE(WaitFor([&] { return !text.Layout().Gaps.empty() && recognizer.IsRecognizing(); }));
        text.OpenEditor(0);
        ASSERT_TRUE(Hear(gapWords));
        ASSERT_TRUE(WaitFor([&] { return text.Layout().Gaps.at(0).Entry == "seven of clubs"; }));
        // As the screen's end does.
        recognizer.Stop(true);
    }
};

} // namespace

TEST_P(SpokenAfterAGap, VoiceCommandsAreHeardAndTheGapsWordsAreNot)
{
    ASSERT_NO_FATAL_FAILURE(FillTheGap());
    Open(Type::VoiceCommands, "\\&computer, go forward ten meters~a");
    ASSERT_TRUE(HearAnyResult(gapWords));
    EXPECT_NE(recognizer.Results().Text(), "seven of clubs");
    auto& commands = dynamic_cast<TVekControl&>(*form->ExerciseControl());
    ASSERT_TRUE(Hear(Say("computer, go forward ten meters")));
    EXPECT_TRUE(WaitFor([&] { return commands.SelectedItem() == 0; }));
}

TEST_P(SpokenAfterAGap, ASentenceIsHeard)
{
    ASSERT_NO_FATAL_FAILURE(FillTheGap());
    Open(Type::SentenceTraining, "go forward ten meters");
    ASSERT_TRUE(HearAnyResult(TestRecordingWav("goforward.raw", folder)));
    EXPECT_EQ(recognizer.Results().Text(), "go forward ten meters");
}

TEST_P(SpokenAfterAGap, OtherItemsAreHeardAndTheGapsWordsAreNot)
{
    ASSERT_NO_FATAL_FAILURE(FillTheGap());
    Open(Type::ItemRecognition, "\\~a\\&go forward ten meters~a");
    ASSERT_TRUE(HearAnyResult(gapWords));
    EXPECT_NE(recognizer.Results().Text(), "seven of clubs");
}

const auto LayoutName = [](const testing::TestParamInfo<Layout>& info) {
    return info.param == Layout::Classic ? "Classic" : "FaceLift";
};
INSTANTIATE_TEST_SUITE_P(Layouts, SpokenExercise, testing::Values(Layout::FaceLift, Layout::Classic), LayoutName);
INSTANTIATE_TEST_SUITE_P(Layouts, SpokenAfterAGap, testing::Values(Layout::FaceLift, Layout::Classic), LayoutName);
