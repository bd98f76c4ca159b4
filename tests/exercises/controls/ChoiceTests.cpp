#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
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

// A mark fills its word's rectangle and a tick the square inside its box, both to the corners and no further.
TEST_F(Choices, MarksAndTicksAreSquareFills)
{
    const auto fillsExactly = [&](const TRect& rect, TColor color) {
        const QImage shot = Shot();
        const auto colourAt = [&](int x, int y) { return shot.pixelColor(x, y) == ToQColor(color); };
        const int right = rect.Right - 1, bottom = rect.Bottom - 1;
        const TPoint middle = rect.Center();
        return colourAt(rect.Left, rect.Top) && colourAt(right, rect.Top) && colourAt(rect.Left, bottom) &&
               colourAt(right, bottom) && !colourAt(rect.Left - 1, middle.Y) && !colourAt(rect.Right, middle.Y) &&
               !colourAt(middle.X, rect.Bottom);
    };
    for (const bool faceLift : {false, true}) {
        SCOPED_TRACE(faceLift ? "face-lift" : "classic");
        Settings().FaceLiftStyle = faceLift;
        TVekControl& marking = AddText(Marking, "She {has seen} what he {did}");
        Mark(marking, "what");
        const TRect word = WordRect(marking, "what");
        EXPECT_TRUE(fillsExactly({word.Left, word.Bottom - 2, word.Right, word.Bottom},
                                 GetSchemeColor(SchemeColor::MarkHighlight)));

        TVekControl& choice = AddText(MultipleChoice, "\\x yes \\o no");
        Tick(choice, 0);
        const int inset =
            (GetLayoutMetric(LayoutMetric::CheckBoxSize) - GetLayoutMetric(LayoutMetric::CheckMarkSize)) / 2;
        EXPECT_TRUE(fillsExactly(choice.Layout().CheckBoxes[0].Rect.Inflated(-inset, -inset),
                                 GetSchemeColor(SchemeColor::AnswerText)));
    }
}

// A printed text shows no marks of the learner's; once it is all right, the phrases that were to be marked.
TEST_F(Choices, PaperShowsOnlyTheMarksOfASolvedText)
{
    TVekControl& control = AddText(Marking, "She {has seen} what he {did}");
    const TRect phrase = control.Layout().MarkWords.at(1).Rect;
    ASSERT_TRUE(control.Layout().MarkWords[1].IsTarget);
    const TRect word = WordRect(control, "what");
    const auto highlightedOnPaper = [&](const TRect& rect) {
        TBitmap paper(control.width(), control.height());
        TCanvas canvas(paper);
        control.PaintTo(canvas);
        return paper.ToImage().pixelColor(rect.Left, rect.Bottom - 1) ==
               ToQColor(GetSchemeColor(SchemeColor::MarkHighlight));
    };
    Mark(control, "what");
    Mark(control, "seen");
    EXPECT_FALSE(highlightedOnPaper(word));
    EXPECT_FALSE(highlightedOnPaper(phrase));
    EXPECT_EQ(Shot().pixelColor(word.Left, word.Bottom - 1), ToQColor(GetSchemeColor(SchemeColor::MarkHighlight)));

    control.Solve(true);
    EXPECT_TRUE(highlightedOnPaper(phrase));
    EXPECT_FALSE(highlightedOnPaper(word));
}

} // namespace
