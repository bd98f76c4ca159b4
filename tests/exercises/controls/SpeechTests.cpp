#include "exercises/controls/ExerciseStage.h"

namespace {

using enum TVekControlMode;
using testing::ElementsAre;
using SpokenAnswers = TExerciseStage;

TEST_F(SpokenAnswers, PositionsAreVisitedUntilAllAreDone)
{
    TVekControl& control = AddText(FillIn, "\\$one \\$ two \\$three");
    Click(WordRect(control, "one").Center());
    control.AddMicroScore(90);
    control.SetMicroDone(1, true);
    Key(Qt::Key_Tab);
    for (const int score : {40, 70, 55}) {
        EXPECT_FALSE(control.IsLastAttempt(2));
        control.AddMicroScore(score);
    }
    EXPECT_TRUE(control.IsLastAttempt(2));
    Key(Qt::Key_Return);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_THAT(Requests(), ElementsAre("speak one", "speak three", "speak one", "speak three"));
    EXPECT_EQ(control.GetAverageScore().Score, 53);

    EXPECT_FALSE(control.AllMicrosDone());
    control.SetMicroDone(0, true);
    control.SetMicroDone(2, false);
    Key(Qt::Key_Tab);
    EXPECT_EQ(control.ActiveMicro(), NoItem);
    EXPECT_TRUE(control.AllMicrosDone());
}

TEST_F(SpokenAnswers, TilesFlyIntoTheActiveSlot)
{
    TVekControl& control = AddText(DragDrop, "\\$ {The} cat and {the} {dog}");
    control.SpeechInput = true;
    QStringList expected;
    control.OnWordList = [&](const QStringList& words) { expected = words; };
    ASSERT_TRUE(WaitFor([&] { return control.ActiveMicro() == 0; }));
    EXPECT_THAT(expected, testing::UnorderedElementsAre("The", "the", "dog"));

    Click(GapAt(control, 1));
    for (const char* heard : {"mouse", "the", "the", "DOG"})
        control.SetGapText(heard);
    EXPECT_THAT(Entries(control), ElementsAre("dog", "the", "The"));
    EXPECT_EQ(control.ActiveMicro(), NoItem);
    EXPECT_EQ(control.Evaluate().Correct, 1);
    EXPECT_EQ(control.ActiveMicro(), 0);
}

TEST_F(SpokenAnswers, GapsTakeTheAlternativeThatSoundsAlike)
{
    TVekControl& control = AddText(FillIn, "{one|two} {cat|elephant|'s}", {R"("one")", R"("cat")"});
    control.SpeechInput = true;
    QStringList expected;
    control.OnWordList = [&](const QStringList& words) { expected = words; };
    ASSERT_TRUE(WaitFor([&] { return control.ActiveMicro() == 0; }));
    EXPECT_THAT(expected, ElementsAre("one", "two", "cat", "elephant"));

    for (const char* heard : {"unknown", "too", "Elephant"})
        control.SetGapText(heard);
    EXPECT_THAT(Entries(control), ElementsAre("two", "elephant"));
    Click(GapAt(control, 1));
    EXPECT_EQ(control.ActiveMicro(), 1);
}

TEST_F(SpokenAnswers, SentencesKeepTheirBestScore)
{
    TVekControl& control = AddText(DragDrop, "\\~a(Hi)~aI {am} here.~a\nSo are you.~b");
    control.ItemRecognition = true;
    control.SetInputMode(TInputMode::Speak);
    Click(WordRect(control, "here.").Center());
    EXPECT_FALSE(control.FindResult(80));
    EXPECT_FALSE(control.FindResult(20));
    Click(WordRect(control, "So").Center());
    EXPECT_TRUE(control.FindResult(61));
    EXPECT_EQ(control.GetAverageScore().Score, 70);
    EXPECT_THAT(Requests(), ElementsAre("sentence I am here.~a", "choose a", "sentence So are you.~b", "choose b"));
}

} // namespace
