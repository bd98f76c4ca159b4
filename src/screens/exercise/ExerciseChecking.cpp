// Checking the learner's answers, showing the solution, and what follows either.
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/HintCounters.h"
#include "base/program/LearnerOptions.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/MediaNames.h"
#include "exercises/text/VekCtrl.h"
#include "media/players/SndPlay.h"
#include "media/streams/WavStrm.h"
#include "media/tutor/VidMgr.h"
#include "plan/model/SagiPlan.h"
#include "platform/gui/Application.h"
#include "screens/exercise/Exercise.h"
#include "screens/exercise/ExerciseComments.h"
#include "screens/exercise/ExerciseRating.h"
#include "screens/exercise/ExerciseTraits.h"
#include "widgets/InstructionPanel.h"
#include "widgets/NavBar.h"

#include <algorithm>

namespace {

bool IsTyped(const TVekControl* text)
{
    return text && IsTypedMode(text->Mode);
}

bool IsEvaluated(const TBaseExerciseControl* control)
{
    return !dynamic_cast<const TNoneControl*>(control);
}

// A sound that cannot be read is reported, and the check goes on to store the score.
void PlayFeedbackSound(bool success)
{
    const QString fileName = GetBaggageDir() + (success ? "SUCCESS.WAV" : "FAILURE.WAV");
    if (!Baggage().FileExists(fileName))
        return;
    try {
        TWAVStream sound;
        sound.SetFileName(fileName);
        PlayWave(sound, true);
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

} // namespace

void TExerciseForm::CheckExercise(CheckMode mode)
{
    if (role_.IsSentenceExercise || (Settings().IgnoreEmptyExercises && !control_->HasCorrectAnswers()))
        return;
    if (role_.IsTest) {
        if (HasState(ControlState::Checked))
            return;
        LockTestExercise();
    }

    const bool comments = mode == CheckMode::Asked && !role_.IsTest && LearnerOptions().TutorMode != tmOff;
    TExerciseResult result{0, 0, 0, 0};
    if (IsEvaluated(control_.get()) && !(comments && WarnOnceIfUnfinished())) {
        result = control_->Evaluate();
        if (!role_.IsTest)
            RespondToResult(result, mode);
    }
    if (Settings().StartStyleGroup && !FrameState().PlanFolderPrinting)
        SignalResult(result);
    if (!solutionShown_)
        StoreResult(result);
}

// An exercise that is only opened to be printed keeps its result.
void TExerciseForm::CheckBeforeLeaving()
{
    if (NeedsCheckOnLeaving() && !FrameState().PlanFolderPrinting)
        CheckExercise(CheckMode::Silent);
}

bool TExerciseForm::NeedsCheckOnLeaving() const
{
    return control_ && !examContent_ && !HasState(ControlState::Checked) &&
           (role_.IsTest || control_->HasCorrectAnswers());
}

void TExerciseForm::FormClose()
{
    CheckBeforeLeaving();
}

void TExerciseForm::LockTestExercise()
{
    using enum ControlState;
    control_->IncludeState({InputClosed, Finished, Disabled, Checked});
    if (Settings().GrayExerciseImage) {
        picture_.Gray();
        CreateBackground();
    }
    // The clock stays on the bar and shows the time that was left.
    examTimer_.stop();
    SetNavItemVisible(GetNavBar(), Command::Check, false);
}

bool TExerciseForm::WarnOnceIfUnfinished()
{
    if (control_->IsSolved() || HasState(ControlState::WarnedUnfinished))
        return false;
    PlayComment("NotFinishedComments");
    control_->IncludeState(ControlState::WarnedUnfinished);
    return true;
}

void TExerciseForm::RespondToResult(const TExerciseResult& result, CheckMode mode)
{
    const bool asked = mode == CheckMode::Asked;
    const bool comments = asked && LearnerOptions().TutorMode != tmOff;
    const TVekControl* text = TextControl();
    if (comments && !solutionShown_)
        PlayRatingComment(RateExerciseResult(result), CommentMode::Plain);

    if (result.Correct == result.Total && (text || result.Total > 0))
        OfferReplay(comments && !(text && solutionShown_), asked);
    else if (asked && IsTyped(text) && result.Answered > result.Correct && ShouldShowHint(hintExerciseErrorBubble))
        PlayComment("ErrorBubbleComments");
}

void TExerciseForm::SignalResult(const TExerciseResult& result)
{
    const TCourseSettings& settings = Settings();
    const bool success = RateExerciseResult(result) == ScoreClass::Good;
    PlayFeedbackSound(success);
    if (role_.IsTest)
        SetInstruction(settings.InstructionTestExerciseDone);
    else
        SetInstruction(success ? settings.InstructionSuccess : settings.InstructionFailure);
    UpdateTexts(Exercise().Language);
}

void TExerciseForm::StoreResult(const TExerciseResult& result)
{
    if (TVekControl* text = TextControl(); text && IsScoredBySpeech(Exercise())) {
        // A stored score says the learner was heard, so passing through without a word stores none, as an
        // untouched written exercise does. In a test it scores 0 and is done all the same, as an empty written
        // task does, so that the test can end for a learner without a microphone; a score from an earlier visit
        // is kept there, since passing through says nothing of how well the learner speaks, and only marked
        // done if that visit left it open.
        int score = text->GetAverageScore().Score;
        const bool nothingSaid = score == 0 && std::ranges::none_of(text->Layout().Micros, &TMicroPos::Attempts);
        if (nothingSaid && !role_.IsTest)
            return;
        if (const TPlanNode* node = Plan().FindNode(ParentID, ID);
            nothingSaid && node && node->Proxy.PronunciationAvailableCount > 0) {
            if (node->Proxy.GetDone())
                return;
            score = node->Proxy.PronunciationResultSum;
        }
        Plan().StorePronunciationResult(ParentID, ID, score, true);
    } else if (const std::optional<int> score = GetContentScore(result))
        Plan().StoreContentResult(ParentID, ID, *score);
}

void TExerciseForm::ShowSolution(bool immediate)
{
    solutionShown_ = !FrameState().DeveloperMode;
    const TVekControl* text = TextControl();
    const bool nothingToSolve =
        text && text->Mode == TVekControlMode::DragDrop && Exercise().Options.Has(ExerciseOption::NothingToSolve);
    if (!nothingToSolve) {
        // A typed text is solved gap by gap.
        const bool allFilled = control_->Solve(immediate);
        if (text && (!control_->IsSolved() || (IsTyped(text) && !allFilled)))
            return;
    }
    OfferReplay(true, true);
}

// The exercise counts as solved once the tutor has told how to hear it, if he does.
void TExerciseForm::OfferReplay(bool mayHint, bool withComments)
{
    if (!mayHint || !ShouldShowHint(hintExerciseReplay)) {
        AfterSolved(withComments);
        return;
    }
    PlayComment("RecordPlayComments", WhileOpen([this, control = QPointer(control_.get())](MediaEnd) {
                    if (control)
                        AfterSolved(!VideoManager().GetCancelState().Has(CancelState::Cancelling));
                }));
}

void TExerciseForm::AfterSolved(bool withComments)
{
    const TExercise& exercise = Exercise();
    const TCourseSettings& settings = Settings();
    const bool recognizes = HasSentenceRecognitionAfterSolving(exercise);
    const bool nothingToSolve = exercise.Options.Has(ExerciseOption::NothingToSolve);
    if (role_.IsTest) {
        if (recognizes && nothingToSolve)
            control_->SetInputMode(TInputMode::Speak);
        return;
    }

    if (!exercise.Options.Has(ExerciseOption::ImmediatePlayback)) {
        afterSolvedShown_ = true;
        PrepareShow();
    }
    control_->IncludeState(ControlState::InputClosed);
    if (recognizes) {
        if (!role_.ShowSolved && !nothingToSolve)
            InviteToSpeak(withComments);
        control_->SetInputMode(TInputMode::Speak);
    } else {
        EnableListening(withComments);
        if (exercise.Type != TExerciseType::Intro && settings.InstructionPlaybackEnabled != 0)
            SetInstructionSoon(settings.InstructionPlaybackEnabled);
    }
    Host().UpdateHelpTree();
}

void TExerciseForm::InviteToSpeak(bool withIntro)
{
    if (Settings().InstructionSentenceRecognition != 0) {
        SetInstructionSoon(Settings().InstructionSentenceRecognition);
    } else {
        InstructionPanel->hide();
        ShowVocaroPanel();
    }
    if (withIntro)
        VideoManager().PlaySequence(Settings().SagiExerciseIntro);
}

void TExerciseForm::EnableListening(bool withIntro)
{
    const bool namesItems = Exercise().Type == TExerciseType::ItemRecognition;
    if (!Settings().AudioPlayBackOnSolved && !namesItems)
        return;
    control_->SetInputMode(TInputMode::Listen);
    DisableHint(hintExerciseReplay);
    if (withIntro && !namesItems && !HasVoiceCommands(Exercise()))
        VideoManager().PlaySequence(Settings().ListeningExerciseIntro);
}

void TExerciseForm::EndPreview()
{
    if (!control_->Preview())
        return;
    control_->SetPreview(false);
    control_->SetOwnCursor({});
    PrepareShow();
    AddCheckVoiceCommands();
    ListenForCommands();
    instruction_.Assign(&Exercise().Instruction);
    UpdateTexts(Exercise().Language);
    VideoManager().PlaySequence(GetUsageIntro(Exercise(), HasSpokenGaps()), SequenceOption::AvoidLastChoice);
    Host().UpdateHelpTree();
}
