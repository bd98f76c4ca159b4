#include "exercises/controls/ExerciseStage.h"

#include "platform/core/Format.h"

#include <QLineEdit>

namespace {

using enum TVekControlMode;
using testing::ElementsAre;
using testing::IsEmpty;

class TypedGaps : public TExerciseStage
{
protected:
    TVekControl& AddThreeGaps()
    {
        return AddText(FillIn, "Je {suis} au {grand café}.\nTu {es} ici.",
                       {R"("suis" "vais")", R"("grand café")", R"("es")"});
    }
};

TEST_F(TypedGaps, AreTypedCheckedAndCorrected)
{
    TVekControl& control = AddThreeGaps();
    int changes = 0;
    control.OnChange = [&] { ++changes; };
    EXPECT_EQ(control.GetResultState(), TResultState::None);

    Click({400, 200});
    Type("vais\tgrand cafe");
    EXPECT_EQ(control.GetResultState(), TResultState::Partly);
    // The accent weighs 4, in an answer of 10 characters 52; the empty gap costs 100.
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{3, 1, 2, 49}));
    EXPECT_FALSE(control.State().Has(ControlState::AllRight));

    Click(GapAt(control, 1));
    Key(Qt::Key_Backspace);
    Key(Qt::Key_F1, Qt::ControlModifier);
    Type("e");
    Key(Qt::Key_Return);
    Type("es");
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{3, 3, 3, 100}));
    EXPECT_THAT(Entries(control), ElementsAre("vais", "grand café", "es"));
    EXPECT_TRUE(control.State().Has(ControlState::AllRight));
    EXPECT_EQ(changes, 1);
}

// An error costs its weight times 130 divided by the length of the answer, rounded with halves to the even side.
TEST_F(TypedGaps, APenaltyOfHalfAPointGoesToTheEvenNeighbour)
{
    const struct
    {
        const char* answer;
        const char* typed;
        int score;
    } cases[] = {
        // One accent in 16 characters: 4 x 130 / 16 = 32.5.
        {"un très bon café", "un très bon cafe", 68},
        // Three words missing and nine misspelt in 116 characters: (3 x 14 + 9 x 5) x 130 / 116 = 97.5.
        {"yesterday afternoon beautiful elephants carefully crossed wonderful mountains together without stopping "
         "anywhere now",
         "yesterdey afternoan beautifol elephents carefulli wonderfol mountaims withaut stoppinc anywhere", 2},
    };
    for (const auto& [answer, typed, score] : cases) {
        TVekControl& control = AddText(FillIn, "{x}", {Format("\"%s\"", answer)});
        Click(GapAt(control, 0));
        Type(typed);
        EXPECT_EQ(control.Evaluate(), (TExerciseResult{1, 0, 1, score})) << typed;
    }
}

TEST_F(TypedGaps, TabWrapsBothWaysAndGapsLimitTheirLength)
{
    TVekControl& control = AddThreeGaps();
    Click(GapAt(control, 0));
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    Type("abcdef" + QString(301, '\t') + "abcdef");
    control.IncludeState(ControlState::InputClosed);
    Click(GapAt(control, 1));
    Type("locked");
    control.Evaluate();
    EXPECT_THAT(Entries(control), ElementsAre("abcd", "", "abc"));
}

TEST_F(TypedGaps, TypingGoesOnAfterALookUp)
{
    TVekControl& control = AddThreeGaps();
    Click(GapAt(control, 0));
    Type("su");
    Click(WordRect(control, "Tu").Center(), Qt::RightButton);
    Type("is");
    EXPECT_EQ(control.Evaluate().Correct, 1);
    EXPECT_THAT(Requests(), ElementsAre("look up Tu"));
}

TEST_F(TypedGaps, OnlyTheWrongWordBlinksAndHoveringExplainsIt)
{
    TVekControl& control = AddThreeGaps();
    Click(GapAt(control, 0));
    Type("suis\tgrand cafe");
    control.Evaluate();

    const TRect gap = control.Layout().Gaps[1].Rect;
    const TRect blinking = NextChange();
    EXPECT_EQ(gap.United(blinking), gap);
    EXPECT_GE(blinking.Left, gap.Left + control.Font().TextWidth("grand "));

    Move({gap.Left + 5, gap.Center().Y});
    EXPECT_THAT(Requests(), IsEmpty());
    Move(blinking.Center());
    Move(blinking.Center() + TPoint{1, 0});
    EXPECT_THAT(Requests(), ElementsAre("explain Mind the accent"));
    Move({400, 200});
    EXPECT_THAT(Requests(), ElementsAre("hide"));
    EXPECT_EQ(NextChange(), blinking);

    Click(WordRect(control, "Tu").Center(), Qt::RightButton);
    EXPECT_TRUE(control.State().Has(ControlState::BlinkPaused));
}

TEST_F(TypedGaps, ARightOrEmptyGapLeavesAShownExplanation)
{
    TVekControl& control = AddThreeGaps();
    Click(GapAt(control, 0));
    Type("suis\tgrand cafe");
    control.Evaluate();
    const TRect blinking = NextChange();
    Move(blinking.Center());
    EXPECT_THAT(Requests(), ElementsAre("explain Mind the accent"));

    Move(GapAt(control, 0));
    Move(GapAt(control, 2));
    EXPECT_THAT(Requests(), IsEmpty());
    // The wrong gap's right word is no error.
    const TRect wrong = control.Layout().Gaps[1].Rect;
    Move({wrong.Left + 5, wrong.Center().Y});
    EXPECT_THAT(Requests(), ElementsAre("hide"));
}

TEST_F(TypedGaps, ASilentCheckExplainsNothing)
{
    TVekControl& control = AddText(FillIn, "{café}", {R"("café")"});
    control.IncludeState(ControlState::SilentCheck);
    Click(GapAt(control, 0));
    Type("cafe");
    EXPECT_EQ(control.Evaluate().Correct, 0);
    Move(GapAt(control, 0) - TPoint{10, 0});
    EXPECT_THAT(Requests(), IsEmpty());
}

TEST_F(TypedGaps, AreSolvedOneAtATime)
{
    TVekControl& control = AddThreeGaps();
    Click(GapAt(control, 0));
    Type("x\tgrand cafe");
    EXPECT_FALSE(control.Solve(false));
    EXPECT_THAT(Entries(control), ElementsAre("x", "grand café", ""));
    EXPECT_FALSE(control.Solve(false));
    EXPECT_THAT(Entries(control), ElementsAre("x", "grand café", "es"));
    EXPECT_TRUE(control.Solve(false));
    EXPECT_EQ(control.State(), (TExerciseControlState{ControlState::SolutionShown, ControlState::AllRight}));
    EXPECT_EQ(control.Evaluate().Score, 100);
}

TEST_F(TypedGaps, AreSolvedAsTheirAnswersAreSpaced)
{
    TVekControl& control = AddText(FillIn, "Il {va} {est}", {R"("noir et/ou blanc")", R"("(très) \"grand\"")"});
    control.Solve(true);
    EXPECT_THAT(Entries(control), ElementsAre("noir et/ou blanc", "(très) \"grand\""));
}

TEST_F(TypedGaps, KeepWhatWasTypedWhereEveryAnswerIsAKnownWrongOne)
{
    TVekControl& control = AddText(FillIn, "Il {va} {est}");
    control.ExerciseData = ParseExerciseData(
        R"({ /EXTYPE=2 { { /ID=#01 { /FID=E1 {"vas"} } } { /ID=#02 { /FID=E2 {"es"} } {{"est"}} } } })", LANG_FRENCH);
    Click(GapAt(control, 0));
    Type("vis\tes");
    EXPECT_FALSE(control.Solve(true));
    EXPECT_THAT(Entries(control), ElementsAre("vis", "est"));
}

TEST_F(TypedGaps, SolvingALockedExerciseOpensNoEditor)
{
    TVekControl& control = AddThreeGaps();
    control.IncludeState(ControlState::InputClosed);
    control.Solve(false);
    control.Solve(false);
    EXPECT_THAT(Entries(control), ElementsAre("suis", "grand café", ""));
    EXPECT_FALSE(control.findChild<QLineEdit*>()->isVisible());
}

TEST_F(TypedGaps, InAFillInTextALeadingKeyIsPartOfTheAnswerAndThePlaceNamesTheSentence)
{
    TVekControl& control = AddText(FillIn, "{#5 es} {ici}", {R"("#5 es")", R"("ici")"});
    Click(GapAt(control, 0));
    Type("#5 es\tici");
    EXPECT_THAT(Course.Boxes.Texts, IsEmpty());
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{2, 2, 2, 100}));
    EXPECT_THAT(Entries(control), ElementsAre("#5 es", "ici"));
}

TEST_F(TypedGaps, AnswersFollowTheirKeysAndOneWithoutItsSentenceStaysAsTyped)
{
    TVekControl& control = AddText(Answer, "{#09 x}\n{#02 non}\n{#01 oui}", {R"("oui")", R"("non")"});
    Click(GapAt(control, 0));
    Type("x\tnon\toui");
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{3, 3, 3, 100}));
    EXPECT_THAT(Course.Boxes.Texts, ElementsAre("Sentence #09 not found."));
    EXPECT_FALSE(control.Layout().Gaps[0].CheckedWrong);
    EXPECT_THAT(Entries(control), ElementsAre("x", "non", "oui"));
    control.hide();

    // The case error weighs 2, in an answer of 3 characters 87.
    TVekControl& wrong = AddText(Answer, "{#09 x}\n{#02 non}\n{#01 oui}", {R"("oui")", R"("non")"});
    Click(GapAt(wrong, 0));
    Type("x\tnon\tOui");
    EXPECT_EQ(wrong.Evaluate(), (TExerciseResult{3, 2, 3, 71}));

    TVekControl& unanswered = AddText(Answer, "{#09 x}\n{#02 non}\n{#01 oui}", {R"("oui")", R"("non")"});
    unanswered.hide();
    unanswered.Solve(true);
    EXPECT_THAT(Entries(unanswered), ElementsAre("", "non", "oui"));
}

TEST_F(TypedGaps, ChoicesAreClickedThrough)
{
    TVekControl& control = AddText(FillIn, "Je {suis|es:xx01|est²} et tu {es|suis}", {R"("suis")", R"("es")"});
    control.CycleChoices = true;
    QStringList shown;
    for (int click = 0; click < 5; ++click) {
        Click(GapAt(control, 0));
        shown << Entries(control).front();
    }
    EXPECT_THAT(shown.first(3), testing::UnorderedElementsAre("suis", "es", "est"));
    EXPECT_THAT(shown.last(2), ElementsAre("", shown.front()));

    for (int click = 0; click < shown.indexOf("suis"); ++click)
        Click(GapAt(control, 0));
    EXPECT_EQ(control.Evaluate(), (TExerciseResult{2, 1, 1, 50}));
    EXPECT_TRUE(control.Solve(false));
    EXPECT_EQ(control.Evaluate().Score, 100);
}

} // namespace
