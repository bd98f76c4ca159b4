// The exercise screen's navigation bar and voice commands.
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/ExIF.h"
#include "plan/model/SagiPlan.h"
#include "screens/base/NavItems.h"
#include "screens/base/UnitPictures.h"
#include "screens/base/VideoDisplay.h"
#include "screens/exercise/Exercise.h"

namespace {

constexpr char StoppedClock[] = "0:00";
constexpr int ClockGap = 10;

bool IsKellithOrBrisol()
{
    return Settings().KellithStyle || Settings().BrisolStyle;
}

void AddClassicClock(TNavBar& bar)
{
    TNavBarItem picture = ClassicGlyphItem(Command::ExamClockPicture, SharedImage::SagiGlyphTimer, naLeft);
    picture.GlyphVertOffset = -1;
    picture.ShowSelection = false;
    bar.AddItem(std::move(picture));
    bar.AddItem({.ID = Command::ExamClock, .Caption = StoppedClock, .ShowSelection = false});
}

} // namespace

void TExerciseForm::BuildNavBar()
{
    TVekForm::BuildNavBar();
    if (!Settings().FaceLiftStyle)
        BuildClassicNavBar();
    else if (control_ && !FrameState().ThumbnailMode)
        BuildFaceLiftNavBar();
    GetVideoDisplay().LoadStillPicture(StillPictureName(Node()));
    PrepareShow();
}

void TExerciseForm::BuildClassicNavBar()
{
    TNavBar& bar = GetNavBar();
    AddClassicClock(bar);
    bar.AddItem(ClassicTextItem(grammarCommand_));
    if (OffersRestart())
        bar.AddItem(ClassicTextItem(Command::RestartTraining));
    bar.AddItem(ClassicTextItem(Command::Check));
    bar.AddItem(ClassicTextItem(Command::Solution));
    if (IsKellithOrBrisol())
        bar.AddItem(ClassicTextItem(Command::Print));

    const TPlanNode* node = Node();
    TNavBarItem next = ClassicNextItem(node);
    // Leaving a test's last exercise is how the test is handed in.
    next.Enabled |= role_.IsTest && node && !node->NextSibling();
    bar.AddItem(std::move(next));
    if (node)
        bar.AddItem(ClassicPositionItem(*node));
    if (node && !Settings().ReducedNavBar) {
        bar.AddItem(ClassicPreviousItem(node));
        bar.AddItem(ClassicUpItem(*node->Parent()));
        if (IsKellithOrBrisol())
            bar.AddItem(ClassicGlyphItem(Command::FirstNode, SharedImage::SagiGlyphTop));
    }
    if (Settings().Help)
        bar.AddItem(ClassicGlyphItem(Command::Help, SharedImage::SagiGlyphHelp));
}

void TExerciseForm::BuildFaceLiftNavBar()
{
    TNavBar& bar = GetNavBar();
    const auto addSpaced = [&bar](Command spacer, TNavBarItem item) {
        bar.AddItem(CreateStandardNavItem(GetLayoutMetric(LayoutMetric::NavSpacerWidth), spacer));
        bar.AddItem(std::move(item));
    };
    addSpaced(Command::SolutionSpacer, FaceLiftTextItem(Command::Solution));
    addSpaced(Command::Spacer, FaceLiftTextItem(Command::Check));
    addSpaced(Command::GrammarSpacer, FaceLiftTextItem(grammarCommand_));
    // The restart has no spacer of its own: the check's, which stays while the check is hidden, sets it apart.
    if (OffersRestart())
        bar.AddItem(FaceLiftTextItem(Command::RestartTraining));
    addSpaced(Command::Spacer, FaceLiftTextItem(Command::ExamClock, StoppedClock));
    bar.AddItem(CreateStandardNavItem(ClockGap));
    bar.AddItem(CreateStandardNavItem(SharedBitmap(SharedImage::GlyphTimer).Width() + 2, Command::ExamClockPicture));
}

bool TExerciseForm::OffersCheck() const
{
    if (!control_ || afterSolvedShown_ || HasState(ControlState::Checked) || examContent_)
        return false;
    if (Exercise().Options.Has(ExerciseOption::StaticBefore) && !role_.IsSentenceExercise)
        return !control_->Preview();
    return checkAvailable_;
}

bool TExerciseForm::OffersRestart() const
{
    return control_ && Exercise().Type == TExerciseType::SentenceTraining && !HasState(ControlState::Finished);
}

// Brings the items in line with the screen's state; it runs again whenever that changes.
void TExerciseForm::PrepareShow()
{
    TNavBar& bar = GetNavBar();
    const auto show = [&bar](std::initializer_list<Command> items, bool visible) {
        for (const Command item : items)
            SetNavItemVisible(bar, item, visible);
    };
    show({Command::Check}, OffersCheck());
    show({Command::Solution, Command::SolutionSpacer}, OffersCheck() && !role_.IsTest);
    show({grammarCommand_, Command::GrammarSpacer}, grammarCommandAvailable_);
    show({Command::ExamClock, Command::ExamClockPicture}, examTimer_.isActive());
    UpdateExamClock();
    if (control_ && Settings().TestMode && Exercise().Type == TExerciseType::Extro)
        SetNavItemEnabled(bar, Command::Next, false);
}

void TExerciseForm::AddCheckVoiceCommands()
{
    AddVoiceCommand(Command::Check);
    if (!role_.IsTest)
        AddVoiceCommand(Command::Solution);
}

void TExerciseForm::AddVoiceCommands()
{
    if (IScreenRecognizer* recognizer = Host().Recognizer())
        recognizer->ResetForScreen();
    if (Settings().Help)
        AddVoiceCommand(Command::Help);
    AddVoiceCommand(Command::Up);
    if (checkAvailable_)
        AddCheckVoiceCommands();
    if (grammarCommandAvailable_)
        AddVoiceCommand(grammarCommand_);
    if (Exercise().Type == TExerciseType::SpeechRecognition) {
        for (const Command command : {Command::NextSentence, Command::PreviousSentence, Command::LookUpSentence})
            AddVoiceCommand(command);
    }
    if (OffersRestart())
        AddVoiceCommand(Command::RestartTraining);
    AddVoiceCommand(Command::RepeatComment);
    if (!Settings().TranslatedInterface && Settings().TranslatedVideos)
        AddVoiceCommand(Command::RepeatCommentTranslated);
    AddVoiceCommand(Command::Previous);
    AddVoiceCommand(Command::Next);
}
