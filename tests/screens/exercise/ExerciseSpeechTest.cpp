#include "base/program/CourseSettings.h"
#include "coursedata/course/ExIF.h"
#include "exercises/control/ControlMessages.h"
#include "exercises/text/VekCtrl.h"
#include "media/streams/WavStrm.h"
#include "screens/exercise/Exercise.h"
#include "screens/exercise/VoiceItems.h"
#include "speech/Recognizer.h"
#include "speech/panel/SagiPanel.h"
#include "support/common/WaitFor.h"
#include "support/screens/exercise/ExerciseStage.h"
#include "support/sound/Signals.h"
#include "support/sound/SoundServer.h"
#include "widgets/MicroPlayer.h"

#include <QCoreApplication>
#include <QTest>

#include <functional>

namespace {

using Type = TExerciseType;

constexpr int Unit = 200;
constexpr int First = GrammarExercise;

struct TSource
{
    Type Kind;
    QString Text;
    TExerciseOptions Options{};
    QString Tracks{};
};

TContainerWriter Tables(const TSource& source)
{
    TTableWriter exercises = ExerciseTable();
    exercises.Row({First,
                   source.Kind,
                   source.Text,
                   "",
                   int(source.Options.Bits()),
                   0,
                   LANG_ENGLISH,
                   10,
                   20,
                   110,
                   380,
                   300,
                   410,
                   110,
                   190,
                   150,
                   0,
                   0,
                   0,
                   0,
                   "",
                   "",
                   source.Tracks});
    return TContainerWriter().Add(exercises).Add(TextTable().Row({10, LANG_ENGLISH, "Say it."}));
}

class ExerciseSpeech : public testing::TestWithParam<Layout>
{
protected:
    void Open(const TSource& source, const QString& file = {}, std::string_view bytes = {})
    {
        TContainerWriter tables = Tables(source);
        if (!file.isEmpty())
            tables.Add(file, bytes);
        LoadExercises(stage, tables);
        form = &OpenExercise(stage, Unit, First);
    }
    TVekControl& Text() { return dynamic_cast<TVekControl&>(*form->ExerciseControl()); }
    TSagiPanel& Panel() { return form->RecognitionPanel(); }
    const TNodeProxy3& Node() { return stage.Plan().FindNode(Unit, First)->Proxy; }

    // What the recognizer does with a pass: the panel's bars, then the recording.
    void Pronounce(int percent)
    {
        Panel().BeginAttempt();
        Panel().AddWordScore(Panel().RealWordIndex(0), percent);
        Panel().FinishAttempt();
        ASSERT_TRUE(WaitFor([&] { return !Panel().IsAnimating(); }));
        recognizer.OnWave(&recording);
    }

    TScreenStage stage{GetParam(), Folder(Unit, {}, Exercises(First, 1))};
    TRecognizer recognizer;
    TWAVStream recording;
    TExerciseForm* form = nullptr;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(, ExerciseSpeech, testing::Values(Layout::FaceLift, Layout::Classic),
                         [](const auto& layout) { return layout.param == Layout::FaceLift ? "FaceLift" : "Classic"; });

TEST(VoiceItems, RunFromTheirMarkToATildeOrTheLineEnd)
{
    EXPECT_EQ(ParseVoiceItems("\\&\u00BFab!~ and \\&cd"), QStringList{"ab"});
    EXPECT_EQ(ParseVoiceItems("\\&...one, two\n\\&three~a"), (QStringList{"one two", "three"}));
    EXPECT_EQ(ParseVoiceItems("\\&$5 ~"), QStringList{"$5"});
    EXPECT_EQ(ParseVoiceCommands({"Pick:", "\\&  Vocaro, coffee!~a", "x \\&vocaro tea"}, "Vocaro"),
              (QStringList{"coffee", "tea"}));
    EXPECT_THROW(ParseVoiceCommands({"\\&coffee~a"}, "Vocaro"), Exception);
    EXPECT_THROW(ParseVoiceCommands({"no commands"}, "Vocaro"), Exception);
}

TEST_P(ExerciseSpeech, SelectsANamedItemByHowSureTheRecognizerIs)
{
    Open({Type::ItemRecognition, "\\~a\\&coffee~a\r\n\\~b\\&sugar~b"});
    ASSERT_EQ(stage.Speech.Items.size(), 2u);
    EXPECT_EQ(stage.Speech.Items.at("sugar"), 201);
    const struct
    {
        QString said;
        float score;
        int item;
        TItemState state;
    } cases[] = {
        {"sugar", 0.6f, 1, TItemState::Confirmed},
        {"coffee", 0.5f, 0, TItemState::Tentative},
        {"coffee", 0.3f, -1, TItemState::None},
        {"tea", 0.9f, -1, TItemState::Confirmed},
    };
    for (const auto& [said, score, item, state] : cases) {
        stage.Speech.Answer(said, score);
        EXPECT_EQ(Text().SelectedItem(), item) << said.toStdString() << score;
        EXPECT_EQ(Text().SelectedItemState(), state) << said.toStdString() << score;
    }
}

TEST_P(ExerciseSpeech, FillsAGapWithAWordSaidOftenEnough)
{
    Settings().GlobalVoiceEnabled = true;
    Open({Type::FillGap, "It {is} here, they {are} there.", TExerciseOptions{ExerciseOption::SpokenGaps}});
    Text().Layout();
    ASSERT_TRUE(WaitFor([&] { return stage.Speech.Items.contains("is"); }));
    Text().OpenEditor(0);
    const auto entry = [&](int gap) { return Text().Layout().Gaps.at(gap).Entry; };
    // Before each hearing the threshold is 0.5, 0.5, 0.25 and 0.125.
    for (const float score : {0.4f, 0.3f, 0.2f}) {
        stage.Speech.Answer("is", score);
        EXPECT_TRUE(entry(0).isEmpty()) << score;
    }
    stage.Speech.Answer("is", 0.2f);
    EXPECT_EQ(entry(0), "is");

    // The next gap is open. Another word in between starts again at 0.5.
    for (const auto& [word, score] : {std::pair{"are", 0.4f}, {"are", 0.3f}, {"is", 0.2f}, {"are", 0.3f}}) {
        stage.Speech.Answer(word, score);
        EXPECT_TRUE(entry(1).isEmpty()) << word << score;
    }
    stage.Speech.Answer("are", 0.51f);
    Text().CloseEditor();
    EXPECT_EQ(entry(1), "are");
}

TEST_P(ExerciseSpeech, ScoresASpokenSentenceAndStoresIt)
{
    Open({Type::SentenceTraining, "  Good morning, Tom\r\nignored"});
    TSagiPanel& panel = Panel();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.RepeatMode);
    EXPECT_EQ(panel.Text(), "Good morning, Tom");
    EXPECT_FALSE(Node().PronunciationAvailableCount);

    panel.BeginAttempt();
    for (int word = 0; word < 3; ++word)
        panel.AddWordScore(panel.RealWordIndex(word), 70);
    panel.FinishAttempt();
    EXPECT_EQ(Node().PronunciationResultSum, 70);
    EXPECT_TRUE(Node().GetDone());

    form->HandleCommand(Command::RestartTraining);
    EXPECT_EQ(panel.SentenceScore(), -1);
    EXPECT_TRUE(panel.Words()[0].Marks.empty());
}

TEST_P(ExerciseSpeech, MovesToTheNextMicrophoneOnceAWordIsSaidWellOrThreeTimes)
{
    Open({Type::SpeechRecognition, "Say \\$coffee, then \\$sugar."});
    TVekControl& text = Text();
    text.SetActiveMicro(0);
    ASSERT_TRUE(WaitFor([&] { return Panel().Text() == "coffee,"; }, 2000)) << Panel().Text().toStdString();

    Pronounce(0);
    EXPECT_EQ(text.Layout().Micros.at(0).Attempts, 0);
    Pronounce(79);
    EXPECT_EQ(text.ActiveMicro(), 0);
    Pronounce(79);
    Pronounce(79);
    EXPECT_EQ(text.Layout().Micros.at(0).Attempts, 3);
    EXPECT_EQ(text.ActiveMicro(), 1);
    Pronounce(80);
    EXPECT_EQ(text.Layout().Micros.at(1).BestScore, 80);
    EXPECT_EQ(Node().PronunciationResultSum, (79 + 80) / 2);
}

// What is stored after each saying is the average over all the words, those not yet said counting 0: "key" said at 94
// stores 31. Outside a test no word is ever marked, so a word said well at the last microphone goes round to the first
// and the exercise stays open; in a test the same sayings mark each word and close it.
TEST_P(ExerciseSpeech, StoresTheAverageOverAllWordsAfterEachSaying)
{
    for (const bool test : {false, true}) {
        SCOPED_TRACE(test ? "in a test" : "outside a test");
        LoadExercises(stage, Tables({Type::SpeechRecognition, "\\$key\t\\$bed\t\\$lift"}));
        stage.Plan().FindNode(Unit, First)->Proxy.Test = test;
        form = &OpenExercise(stage, Unit, First);
        TVekControl& text = Text();
        text.SetActiveMicro(0);
        ASSERT_TRUE(WaitFor([&] { return Panel().Text() == "key"; }, 2000)) << Panel().Text().toStdString();
        const struct
        {
            int score;
            int active;
            int stored;
        } cases[] = {
            {31, 0, 31 / 3},
            {94, 1, 94 / 3},
            {85, 2, (94 + 85) / 3},
            {80, test ? -1 : 0, (94 + 85 + 80) / 3},
        };
        for (const auto& [score, active, stored] : cases) {
            Pronounce(score);
            EXPECT_EQ(text.ActiveMicro(), active) << score;
            EXPECT_EQ(Node().PronunciationResultSum, stored) << score;
        }
        EXPECT_EQ(text.Layout().Micros.at(0).Attempts, 2);
        EXPECT_EQ(text.State().Has(ControlState::Disabled), test);
        EXPECT_EQ(Node().GetDone(), test);
    }
}

// Without a microphone nothing is heard, but the word clicked, Tab and the commands for the next and the previous word
// still decide the position and what the panel shows. "Previous" from no position arms the first and steps back from
// it.
TEST_P(ExerciseSpeech, AClickedWordTakesTheMicrophoneWithOrWithoutARecognizer)
{
    for (const bool listens : {true, false}) {
        SCOPED_TRACE(listens ? "with a recognizer" : "without a recognizer");
        stage.HasRecognizer = listens;
        Open({Type::SpeechRecognition, "\\$key\t\\$bed\t\\$lift"});
        TVekControl& text = Text();
        ASSERT_EQ(text.Layout().Micros.size(), 3U);
        const auto armed = [&] {
            const int micro = text.ActiveMicro();
            return micro < 0 ? QString() : text.Layout().Micros.at(micro).Word;
        };
        const auto click = [&](int micro) {
            QTest::mouseClick(&text, Qt::LeftButton, {}, ToQPoint(text.Layout().Micros.at(micro).WordRect.Center()));
            QCoreApplication::processEvents();
        };
        const struct
        {
            std::function<void()> step;
            QString word;
        } cases[] = {
            {[&] { form->HandleCommand(Command::PreviousSentence); }, "lift"},
            {[&] { click(0); }, "key"},
            {[&] { click(1); }, "bed"},
            {[&] { click(0); }, "key"},
            {[&] { click(2); }, "lift"},
            {[&] { QTest::keyClick(&text, Qt::Key_Tab); }, "key"},
            {[&] { QTest::keyClick(&text, Qt::Key_Tab, Qt::ShiftModifier); }, "lift"},
            {[&] { form->HandleCommand(Command::NextSentence); }, "key"},
            {[&] { click(1); }, "bed"},
        };
        for (const auto& [step, word] : cases) {
            step();
            EXPECT_EQ(armed().toStdString(), word.toStdString());
            EXPECT_TRUE(WaitFor([&] { return Panel().Text() == word; }, 2000))
                << word.toStdString() << ": " << Panel().Text().toStdString();
        }
    }
}

// A sentence training's control is no text: what the voice does to a text's items passes it by, while its panel's
// speaker still plays the exercise's track and its score is still stored. A letter that no track has plays nothing.
TEST_P(ExerciseSpeech, ASentenceTrainingPlaysItsTrackAndLeavesTextOperationsAlone)
{
    const TSoundServer sound;
    Settings().MicroPlayerVisible = true;
    Open({Type::SentenceTraining, "Good morning, Tom\r\n\\&coffee~a", TExerciseOptions{ExerciseOption::ItemRecognition},
          "~a hello.wav"},
         "hello.wav", WavFile(Tone(440, 3000)));
    ASSERT_EQ(dynamic_cast<TVekControl*>(form->ExerciseControl()), nullptr);
    ASSERT_EQ(stage.Speech.Items.size(), 1u);
    stage.Speech.Answer("coffee", 0.9f);

    TMicroPlayer& player = *form->MicroPlayer;
    SendMessage(form, AppMessage::PlayTrack, 0, TTrackRequest{u'b', true, {40, 40}});
    EXPECT_FALSE(player.isVisible());
    EXPECT_TRUE(player.ShowPlay());

    Panel().OnWordEvent(PanelWordEvent::Speaker, {}, {});
    EXPECT_TRUE(player.isVisible());
    EXPECT_FALSE(player.ShowPlay()) << "the track plays";

    Panel().BeginAttempt();
    for (int word = 0; word < Panel().RealWordCount(); ++word)
        Panel().AddWordScore(Panel().RealWordIndex(word), 90);
    Panel().FinishAttempt();
    EXPECT_EQ(Node().PronunciationResultSum, 90);
}

// After solving, a click on a sentence plays its track in a player just above the sentence's start, where a speaker
// icon would have it, and inside the screen.
TEST_P(ExerciseSpeech, AfterSolvingASentencePlaysInAPlayerAboveIt)
{
    const TSoundServer sound;
    Settings().MicroPlayerVisible = true;
    Open({Type::FillGap, "Hello there.~a\r\nAnd how {are} you today?~b", {}, "~a hello.wav\r\n~b hello.wav"},
         "hello.wav", WavFile(Tone(440, 3000)));
    TVekControl& control = Text();
    control.SetInputMode(TInputMode::Listen);
    const auto& regions = control.Layout().AudioTracks;
    const auto second = std::ranges::find(regions, u'b', &TAudioTrack::Code);
    const auto afterItsGap =
        std::find_if(std::next(second), regions.end(), [](const TAudioTrack& region) { return region.Code == u'b'; });
    ASSERT_NE(afterItsGap, regions.end());
    QTest::mouseClick(&control, Qt::LeftButton, {}, ToQPoint(afterItsGap->Rect.Center()));

    TMicroPlayer& player = *form->MicroPlayer;
    ASSERT_TRUE(WaitFor([&] { return !player.ShowPlay(); })) << "the track plays";
    EXPECT_TRUE(player.isVisible());
    ASSERT_LT(second->Rect.Left, afterItsGap->Rect.Left);
    const TPoint sentence = second->Rect.TopLeft() + FromQPoint(control.pos());
    EXPECT_EQ(FromQRect(player.geometry()), TRect::Bounds(sentence.X - 7, sentence.Y - 21, 200, 19));
    EXPECT_TRUE(form->rect().contains(player.geometry()));
}

// In a test each microphone counts once: a word said well enough passes, three weak tries fail it, and with the last
// one done the exercise closes and is stored as done.
TEST_P(ExerciseSpeech, ATestMarksEachMicrophoneAndClosesWithTheLast)
{
    LoadExercises(stage, Tables({Type::SpeechRecognition, "Say \\$coffee, then \\$sugar."}));
    stage.Plan().FindNode(Unit, First)->Proxy.Test = true;
    form = &OpenExercise(stage, Unit, First);
    TVekControl& text = Text();
    text.SetActiveMicro(0);
    ASSERT_TRUE(WaitFor([&] { return Panel().Text() == "coffee,"; }, 2000)) << Panel().Text().toStdString();

    for (int attempt = 0; attempt < 3; ++attempt)
        Pronounce(79);
    const TMicroPos& coffee = text.Layout().Micros.at(0);
    EXPECT_TRUE(coffee.Done);
    EXPECT_FALSE(coffee.Result);
    EXPECT_EQ(text.ActiveMicro(), 1);
    EXPECT_FALSE(text.State().Has(ControlState::Disabled));
    EXPECT_FALSE(Node().GetDone());

    Pronounce(80);
    const TMicroPos& sugar = text.Layout().Micros.at(1);
    EXPECT_TRUE(sugar.Done);
    EXPECT_TRUE(sugar.Result);
    EXPECT_TRUE(text.State().HasAll({ControlState::InputClosed, ControlState::Finished, ControlState::Disabled}));
    EXPECT_TRUE(Node().GetDone());
    EXPECT_EQ(Node().PronunciationResultSum, (79 + 80) / 2);

    // Once closed, nothing more is scored.
    Pronounce(95);
    EXPECT_EQ(text.Layout().Micros.at(1).BestScore, 80);
}

// A track's player keeps to the screen: one that would reach past its right edge starts 202 pixels before it.
TEST_P(ExerciseSpeech, ATrackNearTheRightEdgePlaysInsideTheScreen)
{
    const TSoundServer sound;
    Settings().MicroPlayerVisible = true;
    Open({Type::FillGap, "Hello {there}.~a", {}, "~a hello.wav"}, "hello.wav", WavFile(Tone(440, 3000)));
    TMicroPlayer& player = *form->MicroPlayer;
    const int edge = form->width();
    for (const auto& [x, left] : {std::pair{edge - 202, edge - 202 - 7}, {edge - 150, edge - 202 - 7}, {100, 93}}) {
        SendMessage(form, AppMessage::PlayTrack, 0, TTrackRequest{u'a', true, {x, 60}});
        ASSERT_TRUE(player.isVisible()) << x;
        EXPECT_EQ(FromQRect(player.geometry()), TRect::Bounds(left, 60 - 21, 200, 19)) << x;
    }
}
