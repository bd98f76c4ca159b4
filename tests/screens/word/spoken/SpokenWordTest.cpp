// The word card with the real recognizer, spoken to through the test microphone.
#include "base/program/CourseSettings.h"
#include "coursedata/course/Scores.h"
#include "screens/word/WordForm.h"
#include "speech/Recognizer.h"
#include "support/speech/ScreenSpeech.h"

#include <QTest>

namespace {

constexpr int MyWords = 51;
constexpr int House = FirstWord;

TTableWriter Dictionary()
{
    return CardDictionary().Row(
        {House, LANG_ENGLISH, "house", 2, "91002", 2, "", "A big house.", "maison", "", "", "haUs"});
}

class SpokenWord : public TSpokenScreenTest
{
protected:
    SpokenWord() : TSpokenScreenTest(SpeechData({"house", "computer", "back"}).Add(Dictionary()))
    {
        Settings().GlobalVoiceEnabled = true;
        stage.Course.UseLearnersDictionary(folder.Path());
        TPlanCourse::Build(plan, WordFolders());
        plan.AddToMyWords(House);
        stage.Frame.activateWindow();
    }

    // Opens the card in the mode and brings it to where the learner is asked to say the word.
    TWordForm& OpenForSpeaking(TApplicationState mode)
    {
        auto& screen = stage.Open<TWordForm>();
        screen.Setup(MyWords, House, mode);
        QCoreApplication::processEvents();
        if (mode == asWordTranslation) {
            // A learner types once the recognizer listens for the word said instead.
            EXPECT_TRUE(WaitFor([&] { return recognizer.IsRecognizing() && !recognizer.IsChangePending(); }));
            screen.WordBox.setFocus();
            for (const QChar c : QString("house"))
                QTest::sendKeyEvent(QTest::Click, &screen.WordBox, Qt::Key_A, QString(c), {});
            QTest::keyClick(&screen.WordBox, Qt::Key_Return);
        } else if (!screen.WordBox.isVisible()) {
            screen.WordEye.OnClick();
        }
        EXPECT_EQ(screen.ResultPanel.Text(), "house");
        EXPECT_TRUE(WaitFor([&] { return recognizer.ExpectedText() == "house" && recognizer.IsRecognizing(); }));
        return screen;
    }
    // The word's node in the dictionary and its copy in the learner's words.
    std::array<const TNodeProxy3*, 2> Copies()
    {
        return {&plan.FindChildByID(plan.GlobalDictionary(), House)->Proxy, &plan.FindNode(MyWords, House)->Proxy};
    }

    TSagiPlan& plan = stage.Plan();
};

} // namespace

class SpokenWordInMode : public SpokenWord, public testing::WithParamInterface<TApplicationState>
{
};

INSTANTIATE_TEST_SUITE_P(Modes, SpokenWordInMode, testing::Values(asWordTranslation, asWordMemorize));

TEST_P(SpokenWordInMode, GradesTheSpokenWordOnEveryCopyOfTheCard)
{
    TWordForm& screen = OpenForSpeaking(GetParam());
    ASSERT_TRUE(Hear(Say("house")));
    ASSERT_TRUE(WaitFor([&] { return Copies()[0]->PronunciationAvailableCount > 0; }));

    const int score = screen.ResultPanel.SentenceScore();
    EXPECT_GT(score, 0);
    for (const TNodeProxy3* copy : Copies()) {
        EXPECT_EQ(copy->PronunciationAvailableCount, 1);
        EXPECT_EQ(copy->PronunciationResultSum, RoundScore(score));
    }
    EXPECT_NE(recognizer.GetRecordedWave(), nullptr);
    std::printf("pronunciation in mode %d: %d\n", int(GetParam()), score);
}

TEST_F(SpokenWord, ACommandOrAPassThatHeardNothingLeavesTheGradeAlone)
{
    OpenForSpeaking(asWordTranslation);
    recognizer.Stop(true);
    recognizer.Start(true);
    ASSERT_TRUE(WaitFor([&] { return recognizer.IsRecognizing(); }));

    ASSERT_TRUE(Hear(Say("computer, back")));
    EXPECT_EQ(stage.Result(), ResultCode::Up);
    for (const TNodeProxy3* copy : Copies())
        EXPECT_EQ(copy->PronunciationAvailableCount, 0);
}
