// The clock of a timed test, and the end of a test.
#include "base/BFMisc.h"
#include "coursedata/course/ExIF.h"
#include "plan/model/SagiPlan.h"
#include "screens/exercise/Exercise.h"
#include "screens/exercise/ExerciseComments.h"
#include "screens/exercise/ExerciseTraits.h"
#include "widgets/NavBar.h"

void TExerciseForm::ShowExamClock()
{
    if (!role_.IsTest || IsScoredBySpeech(Exercise()) || HasState(ControlState::Finished) || examSecondsLeft_ < 1)
        return;
    examTimer_.start();
    PrepareShow();
}

void TExerciseForm::UpdateExamClock()
{
    SetNavItemCaption(GetNavBar(), Command::ExamClock,
                      SecondsToClockText(std::max(examSecondsLeft_ - GetElapsedSeconds(), 0)));
}

void TExerciseForm::ExamTimerTick()
{
    UpdateExamClock();
    if (GetElapsedSeconds() > examSecondsLeft_)
        TimeIsOver();
}

void TExerciseForm::TimeIsOver()
{
    examTimer_.stop();
    CancelInteraction();
    const TNodeHandle test = TSagiPlan::FindTestAncestor(Node());
    const TPlanNodeKey key = TSagiPlan::GetNodeKey(test.Get());
    Plan().MarkNodeDone(key.ParentID, key.ID);
    CheckExercise(CheckMode::Silent);
    // The check passes over an exercise without answers in some courses.
    LockTestExercise();
    EndExam(test.Get() ? test.Get()->Proxy.GetCategoryAverage(TSkillCategory::None) : 0);
}

bool TExerciseForm::CheckExamEnd()
{
    int percent = 0;
    const bool done = Plan().GetNodeResult(ParentID, percent);
    if (done)
        EndExam(percent);
    return done;
}

void TExerciseForm::EndExam(int percent)
{
    examTimer_.stop();
    if (!finished_)
        Plan().SetNodeElapsed(ParentID, ID, GetElapsedSeconds());
    finished_ = examEnded_ = true;
    StopComments(false);
    PlayExamComment(percent);
}
