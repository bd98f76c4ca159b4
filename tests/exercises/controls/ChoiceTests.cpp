#include "exercises/controls/ExerciseStage.h"

namespace {

using enum TVekControlMode;

class Choices : public TExerciseStage
{
protected:
    void Tick(TVekControl& control, int box) { Click(control.Layout().CheckBoxes.at(box).Rect.Center()); }
    void Mark(TVekControl& control, const QString& word) { Click(WordRect(control, word).Center()); }
};

TEST_F(Choices, QuestionsCountOneEach)
{
    TVekControl& control = AddText(MultipleChoice, "\\x a \\o b\n\n\\o c \\x d\n\\x7 e");
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{3, 0, 0}));
    Tick(control, 0);
    Tick(control, 2);
    Tick(control, 3);
    EXPECT_EQ(control.GetResultState(), TResultState::Partly);
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{3, 1}));

    // The question that was left out gives nothing away.
    const TRect wrongBox = control.Layout().CheckBoxes[2].Rect;
    EXPECT_EQ(wrongBox.United(NextChange()), wrongBox);

    Tick(control, 2);
    Tick(control, 4);
    EXPECT_TRUE(control.IsSolved());
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{3, 3}));
}

TEST_F(Choices, OfASingleQuestionEachBoxCounts)
{
    TVekControl& control = AddText(MultipleChoice, "\\x a\n\\x b\n\\o c\n\\o d");
    Tick(control, 0);
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{4, 3}));
    Tick(control, 3);
    control.Solve(false);
    control.IncludeState(ControlState::Disabled);
    Tick(control, 0);
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{4, 4}));
}

TEST_F(Choices, WordsAndPhrasesAreMarked)
{
    TVekControl& control = AddText(Marking, "\\F Verbs\nShe {has seen} what he {did}");
    Mark(control, "Verbs");
    EXPECT_EQ(control.GetResultState(), TResultState::None);
    Mark(control, "seen");
    Mark(control, "what");
    EXPECT_TRUE(control.IsSolved());
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{3, 1}));

    const TRect blinking = NextChange();
    EXPECT_TRUE(blinking.Contains(WordRect(control, "what").Center()));
    EXPECT_TRUE(blinking.Contains(WordRect(control, "did").Center()));
    EXPECT_FALSE(blinking.Intersects(WordRect(control, "seen")));

    Mark(control, "what");
    Mark(control, "did");
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{2, 2}));
    Mark(control, "She");
    Mark(control, "has");
    control.Solve(false);
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{2, 2}));
}

} // namespace
