#include "base/program/CourseSettings.h"
#include "coursedata/course/ExIF.h"
#include "screens/exercise/Exercise.h"
#include "speech/panel/SagiPanel.h"
#include "support/screens/exercise/ExerciseStage.h"
#include "widgets/InstructionPanel.h"

namespace {

using Type = TExerciseType;

constexpr int Unit = 200;
constexpr int First = GrammarExercise;
constexpr int InstructionText = 10, RepeatText = 13;

struct TSource
{
    Type Kind;
    QString Text;
    TExerciseOptions Options{};
    std::string Answers{};
};

class ExerciseSetup : public testing::TestWithParam<Layout>
{
protected:
    void Open(const TSource& source, const std::function<void(TPlanNode&)>& role = {})
    {
        TTableWriter exercises = ExerciseTable();
        for (const int id : {First, First + 1}) {
            exercises.Row({id, source.Kind, source.Text, source.Answers, int(source.Options.Bits()), 0, LANG_ENGLISH,
                           InstructionText, 20, 110, 380, 300, 410, 110, 190, 150});
        }
        LoadExercises(stage,
                      TContainerWriter().Add(exercises).Add(TextTable()
                                                                .Row({InstructionText, LANG_ENGLISH, "Fill in."})
                                                                .Row({RepeatText, LANG_ENGLISH, "Say it again."})));
        TPlanNode& node = *stage.Plan().FindNode(Unit, First);
        if (role)
            role(node);
        form = &OpenExercise(stage, Unit, First);
    }

    TScreenStage stage{GetParam(), Folder(Unit, {}, Exercises(First, 2))};
    TExerciseForm* form = nullptr;
};

const TSource Gaps{Type::FillGap, "word1 {is} here."};

} // namespace

INSTANTIATE_TEST_SUITE_P(, ExerciseSetup, testing::Values(Layout::FaceLift, Layout::Classic),
                         [](const auto& layout) { return layout.param == Layout::FaceLift ? "FaceLift" : "Classic"; });

// A node that shows its exercise solved asks the learner to repeat it, where the course has words for that; without
// them, the recognition panel stands in the instruction's place.
TEST_P(ExerciseSetup, ASolvedSentenceExerciseShowsTheRepeatInstructionOnlyWithItsText)
{
    const struct
    {
        bool sentences;
        bool solved;
        int repeatText;
        QString shown; // empty for a hidden panel
    } cases[] = {
        {false, false, RepeatText, "Fill in."},
        {true, true, RepeatText, "Say it again."},
        {true, true, 0, ""},
        {false, true, RepeatText, ""},
    };
    for (const auto& [sentences, solved, repeatText, shown] : cases) {
        Settings().InstructionSentenceRecognition = repeatText;
        Open(Gaps, [&](TPlanNode& node) {
            node.Proxy.SetSentenceExercise(sentences);
            node.Proxy.SetShowSolved(solved);
        });
        EXPECT_EQ(form->InstructionPanel->isVisible(), !shown.isEmpty()) << repeatText;
        EXPECT_EQ(form->RecognitionPanel().isVisible(), shown.isEmpty()) << sentences << solved << repeatText;
        if (!shown.isEmpty()) {
            EXPECT_EQ(form->InstructionPanel->ShownText(), shown) << repeatText;
        }
    }
}

// As when the learner switches the language, or the plan resets the result.
TEST_P(ExerciseSetup, AnExerciseThatFailsWhenReadAgainIsReportedAndTheOthersStillHearOfIt)
{
    Open({Type::FillGap, "{is}", {}, "{ /EXTYPE=2 { {"});
    int heard = 0;
    const int listener = 0;
    ExerciseInterface().Attach(&listener, [&](const TNotification&) { ++heard; });
    EXPECT_NO_THROW(ExerciseInterface().SelectExercise(First, true));
    ExerciseInterface().Detach(&listener);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(stage.Course.Boxes.Texts.size(), 2);
    EXPECT_FALSE(form->ExerciseControl());
    stage.ClickNavItem(Command::Next);
    EXPECT_EQ(stage.Result(), ResultCode::Next);
}
