// Setting the screen up for an exercise, its texts and its painting.
#include "screens/exercise/Exercise.h"

#include "base/BFMisc.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/HintCounters.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/TextIF.h"
#include "exercises/text/VekCtrl.h"
#include "media/players/SndPlay.h"
#include "media/tutor/VidMgr.h"
#include "plan/model/SagiPlan.h"
#include "platform/gui/Application.h"
#include "screens/base/NavItems.h"
#include "screens/exercise/ExerciseComments.h"
#include "screens/exercise/ExerciseControls.h"
#include "screens/exercise/ExerciseTraits.h"
#include "screens/exercise/GrammarPanels.h"
#include "speech/panel/SagiPanel.h"
#include "widgets/DictionaryViewer.h"
#include "widgets/ErrorViewer.h"
#include "widgets/InstructionPanel.h"
#include "widgets/MicroPlayer.h"

namespace {

constexpr int ExamTickMs = 1000;
constexpr int InstructionDelayMs = 500;
constexpr int MinInstructionWidth = 250;
constexpr int DarkNavBarLeft = 300;
// By the option flags of the grammar text.
constexpr Command GrammarCommands[] = {Command::Grammar, Command::GrammarSecondKind, Command::GrammarThirdKind};

bool Inherits(TPlanNode* node, TNodeFlag flag)
{
    return TSagiPlan::FindFlaggedAncestor(node, flag) != nullptr;
}

ExercisePhase PhaseOf(const TBaseExerciseControl& control)
{
    if (control.Preview())
        return ExercisePhase::Preview;
    return control.State().HasAny({ControlState::AllRight, ControlState::FreeTilesHidden}) ? ExercisePhase::Solved
                                                                                           : ExercisePhase::Working;
}

} // namespace

TExerciseRole TExerciseRole::Of(const TPlanNode* node)
{
    if (!node)
        return {};
    return {.IsTest = node->Proxy.Test,
            .IsExamExercise = node->Parent() && node->Parent()->Proxy.ExamExercises,
            .IsSentenceExercise = node->Proxy.GetSentenceExercise(),
            .ShowSolved = node->Proxy.GetShowSolved(),
            .HideGrammar = node->Proxy.GetHideGrammar()};
}

TExerciseForm::TExerciseForm(IScreenHost& host, QWidget* parent)
    : TVekForm(host, parent), grammar_(std::make_unique<TGrammarPanels>(*this)),
      dictionaryViewer_(new TDictionaryViewer(this)), errorViewer_(new TErrorViewer(this)),
      inputHook_([this](QObject& receiver, QEvent& event) {
          WatchInput(receiver, event);
          return false;
      })
{
    InstructionPanel = new TInstructionPanel(this);
    InstructionPanel->SetMinWidth(MinInstructionWidth);
    CreateRecognitionPanel();
    MicroPlayer = new TMicroPlayer(this);
    ConnectRecognitionPanel();
    dictionaryViewer_->ShadowEnabled = errorViewer_->ShadowEnabled = !Settings().FaceLiftStyle;
    dictionaryViewer_->SetNoMyWords(!FrameState().WordFolderPresent);
    dictionaryViewer_->OnAddToMyWords = [this](int entryID, int flags) { Plan().AddToMyWords(entryID, flags); };
    grammar_->OnPopup = [this](bool shown) {
        if (control_)
            control_->setEnabled(!shown);
    };

    examTimer_.setInterval(ExamTickMs);
    examTimer_.callOnTimeout(WhileOpen([this] { ExamTimerTick(); }));
    instructionTimer_.setSingleShot(true);
    instructionTimer_.setInterval(InstructionDelayMs);
    instructionTimer_.callOnTimeout(WhileOpen([this] { UpdateTexts(Exercise().Language); }));

    // The plan selects the exercise again when its result is reset or the language changes. A failure is reported here,
    // so that the plan's change and the other listeners go on.
    ExerciseInterface().Attach(this, [this](const TNotification& notification) {
        if (notification.Code == NotifyCode::Selected)
            RunSetup([this] { CreateExerciseControl(true); });
    });
}

TExerciseForm::~TExerciseForm()
{
    ExerciseInterface().Detach(this);
}

void TExerciseForm::BeforeDestruction()
{
    FreeExerciseControl();
    TVekForm::BeforeDestruction();
}

TExercise& TExerciseForm::Exercise()
{
    return ExerciseInterface().Current();
}

TVekControl* TExerciseForm::TextControl() const
{
    return dynamic_cast<TVekControl*>(control_.get());
}

bool TExerciseForm::HasState(TExerciseControlState bits) const
{
    return control_->State().HasAny(bits);
}

void TExerciseForm::Setup(int parentID, int exerciseID, const TExerciseRole& role)
{
    ParentID = parentID;
    ID = exerciseID;
    role_ = role;
    // A test's time is all the learner's: idling neither prompts nor pauses it.
    if (role.IsTest)
        FreeIdleTimer();
    TPlanNode* node = Node();
    dictionaryDisabled_ = role.IsTest || (node && node->Proxy.DisableDictionary);
    grammarDisabled_ = role.IsTest || Inherits(node, &TNodeProxy3::NoGrammar);
    dontPlayHints_ = Inherits(node, &TNodeProxy3::DontPlayHints);
    RunSetup([this] { ExerciseInterface().SelectExercise(ID); });
}

void TExerciseForm::CreateExerciseControl(bool full)
{
    FreeExerciseControl();
    RestartIdleTimer();
    EnableHintOnce(hintExerciseErrorBubble);
    solutionShown_ = afterSolvedShown_ = examEnded_ = false;
    introPending_ = false;
    InstructionPanel->SetInstruction(nullptr);

    // Half an exercise must not be scored.
    bool complete = false;
    const TScopeExit dropOnFailure([&] {
        if (!complete)
            control_.reset();
    });
    ReadNodeState();
    control_ = CreateControlFor(Exercise(), role_, Node(), this);
    ConnectControl();
    SetInitialState();
    ChooseCommands();
    MeasureSentence();
    ArrangePictureAndGrammar();
    control_->lower();
    control_->show();
    ShowSentence();

    ClearNavBar();
    BuildNavBar();
    AddVoiceCommands();
    ListenForCommands();
    SetUpSpeech();
    ShowExamClock();
    ShowFirstInstruction();
    introPending_ = full && !examContent_;
    StartIntroTimer();
    StartRecognition();
    complete = true;
}

void TExerciseForm::FreeExerciseControl()
{
    examTimer_.stop();
    StopMedia(false, false);
    grammar_->HidePopups();
    errorViewer_->hide();
    control_.reset();
    picture_ = {};
}

void TExerciseForm::ReadNodeState()
{
    TPlanNode* node = Node();
    const TPlanNode* test = TSagiPlan::FindTestAncestor(node);
    examSecondsLeft_ = test ? std::max(test->Proxy.ExamDuration - test->Proxy.Elapsed, 0) : 0;
    examContent_ = node && ((node->Proxy.Test && node->Proxy.GetDone()) || Inherits(node, &TNodeProxy3::ExamContent));
    finished_ = examContent_ || (node && node->Proxy.GetGrayed());
}

void TExerciseForm::ConnectControl()
{
    TVekControl* text = TextControl();
    if (!text)
        return;
    text->OnClick = WhileOpen([this] { EndPreview(); });
    if (role_.IsSentenceExercise && HasSolvedSentences(Exercise().Type)) {
        text->OnLayoutDone = [this] {
            ShowSolution(true);
            solutionShown_ = false;
        };
    }
}

void TExerciseForm::SetInitialState()
{
    using enum ControlState;
    TExerciseControlState state;
    if (role_.IsTest)
        state.Include(SilentCheck);
    if (role_.IsTest && Exercise().Type == TExerciseType::SentenceTraining)
        state.Include(Disabled);
    if (role_.IsSentenceExercise)
        state.Include({FreeTilesHidden, InputClosed});
    if (examContent_)
        state.Include({InputClosed, Finished, Disabled});
    control_->SetColor(GetBackgroundColor());
    control_->IncludeState(state);
}

void TExerciseForm::ChooseCommands()
{
    const TExercise& exercise = Exercise();
    checkAvailable_ = IsCheckable(exercise) && !Settings().TestMode && !examContent_ && !role_.IsSentenceExercise;
    grammarCommandAvailable_ = ExerciseInterface().IsStaticGrammarHidden() && exercise.GrammarID != 0 &&
                               !role_.IsTest && !role_.IsSentenceExercise;
    if (exercise.GrammarID == 0)
        return;
    const std::size_t kind = TextpoolInterface().GetOptionFlags(exercise.GrammarID);
    if (kind < std::size(GrammarCommands))
        grammarCommand_ = GrammarCommands[kind];
}

TGrammarViewer* TExerciseForm::GrammarViewer() const
{
    return grammar_->Viewer();
}

void TExerciseForm::ArrangePictureAndGrammar()
{
    picture_ = TExercisePicture(Exercise(), GetBackgroundColor(), sentenceTooWide_);
    if (Settings().GrayExerciseImage && HasState(ControlState::Finished))
        picture_.Gray();

    const bool hidden = role_.HideGrammar && !Settings().StartStyleGroup && !IsDarkStyle();
    grammar_->PlaceGrammarViewer(grammarDisabled_ || hidden ? 0 : Exercise().GrammarID);

    if (!Baggage().Tagged) {
        const TRect panel = grammar_->StaticBounds();
        const TRect control = control_->BoundsRect();
        picture_.Marked = picture_.Frame().Intersects(control) || picture_.Frame().Intersects(panel);
        grammar_->SetMarked(panel.Intersects(control) || panel.Intersects(picture_.Frame()));
    }
    CreateBackground();
}

void TExerciseForm::ShowFirstInstruction()
{
    const TExercise& exercise = Exercise();
    if (exercise.Options.Has(ExerciseOption::StaticBefore))
        SetInstruction(Settings().InstructionStaticBefore);
    else if (exercise.Type == TExerciseType::SentenceTraining)
        SetInstruction(Settings().InstructionSentenceTraining);
    else
        instruction_.Assign(&exercise.Instruction);
    if (exercise.Options.Has(ExerciseOption::ImmediatePlayback))
        AfterSolved(false);

    const bool asksToRepeat = role_.IsSentenceExercise && Settings().InstructionSentenceRecognition != 0;
    if (role_.ShowSolved && asksToRepeat)
        SetInstructionSoon(Settings().InstructionSentenceRecognition);
    const bool instructionShown = !role_.ShowSolved || asksToRepeat;
    InstructionPanel->setVisible(instructionShown);
    // The recognition panel takes the instruction's place.
    if (!instructionShown)
        recognitionPanel_->show();
    // The rest of the texts follow with the intro; the panel would stand empty until then.
    ShowInstruction(AdjustDisplayLanguage(exercise.Language));
}

void TExerciseForm::ShowInstruction(TLanguage language)
{
    InstructionPanel->SetInstruction(instruction_.GetStrings(language));
    InstructionPanel->UpdateWidth();
}

// It shows with the next UpdateTexts.
void TExerciseForm::SetInstruction(int textID)
{
    instruction_.Clear();
    instruction_.LoadText(textID);
}

void TExerciseForm::SetInstructionSoon(int textID)
{
    SetInstruction(textID);
    instructionTimer_.start();
}

void TExerciseForm::UpdateTexts(TLanguage language)
{
    language = AdjustDisplayLanguage(language);
    UpdateNavBarTexts(GetNavBar(), language);
    ShowInstruction(language);
    errorViewer_->SetLanguage(language);
    DisableHint(hintExerciseTransBubble);
}

void TExerciseForm::ApplicationActiveChanged()
{
    if (ApplicationIsActive())
        UpdateTexts(Exercise().Language);
}

void TExerciseForm::PlayIntro()
{
    const TExercise& exercise = Exercise();
    if (!control_)
        return;
    if (introPending_)
        PlayOpeningComments();
    if (HasVoiceItems(exercise) || HasVoiceCommands(exercise))
        EnableListening(true);
    UpdateTexts(exercise.Language);
}

void TExerciseForm::PlayOpeningComments()
{
    const TExercise& exercise = Exercise();
    TVideoManager& tutor = VideoManager();
    if (exercise.Type == TExerciseType::Extro) {
        if (const TPlanNode* node = Node(); node && node->Proxy.CategoryResults)
            PlayExamComment(node->Proxy.CategoryResults->GetAverage(AllSkillCategories));
    } else if (exercise.Options.Has(ExerciseOption::StaticBefore) && !role_.IsSentenceExercise) {
        tutor.PlaySequence(Settings().VideoStaticBefore);
    } else if (role_.IsTest) {
        tutor.PlaySequence(GetUsageIntro(exercise, false));
    } else if (exercise.Type == TExerciseType::SentenceTraining) {
        // The panel asks for the sentence once the tutor has finished.
        tutor.PlaySequence(Settings().SentenceTrainingIntro, {}, WhileOpen([this](MediaEnd) {
                               if (!VideoManager().GetCancelState().Has(CancelState::Cancelling))
                                   recognitionPanel_->PostWordNotify();
                           }));
    } else if (role_.IsSentenceExercise) {
        tutor.PlaySequence(Settings().SagiExerciseIntro);
    } else {
        tutor.PlaySequence(GetIntro(exercise, HasSpokenGaps(), dontPlayHints_), SequenceOption::AvoidLastChoice);
        if (!dontPlayHints_ && !PlayUsageHint(exercise))
            tutor.PlaySequence(GetLevelHint(exercise));
    }
}

bool TExerciseForm::HasSpokenGaps() const
{
    return TextControl() && TextControl()->SpeechInput;
}

void TExerciseForm::PlayIdleComment()
{
    if (!ExerciseInterface().HasCategory(int(TSkillCategory::Listening)))
        TVekForm::PlayIdleComment();
}

// In a test every second counts, whether the learner does something or not.
bool TExerciseForm::IsWaitingForInput() const
{
    return !role_.IsTest && !IsWavePlaying() && !grammarDocumentOpened_;
}

int TExerciseForm::GetElapsedSeconds()
{
    return finished_ ? 0 : TVekForm::GetElapsedSeconds();
}

int TExerciseForm::GetContentID() const
{
    return Exercise().ID;
}

QString TExerciseForm::GetHelpKeyword()
{
    if (!control_)
        return {};
    if (Exercise().Options.Has(ExerciseOption::ReadingComprehension))
        return "TReadingComprehension";
    return GetExerciseHelpTopic(Exercise(), PhaseOf(*control_)).Keyword;
}

QString TExerciseForm::GetHelpContext()
{
    const TCourseSettings& settings = Settings();
    if (Inherits(Node(), &TNodeProxy3::MyExamTrainer))
        return settings.HelpContextExamTrainer;
    if (role_.IsExamExercise)
        return settings.HelpContextExam;
    if (!control_)
        return TVekForm::GetHelpContext();
    if (Exercise().Options.Has(ExerciseOption::ImmediatePlayback))
        return settings.HelpContextImmediatePlayback;
    if (role_.IsTest && !control_->Preview())
        return settings.HelpContextTest;
    const QString context = GetExerciseHelpTopic(Exercise(), PhaseOf(*control_)).Context;
    return context.isEmpty() ? TVekForm::GetHelpContext() : context;
}

TRect TExerciseForm::GetNavBarRect() const
{
    return IsDarkStyle() ? TRect{DarkNavBarLeft, 0, NavBarRight(), ClassicNavBarHeight} : TVekForm::GetNavBarRect();
}

TColor TExerciseForm::GetBackgroundColor() const
{
    return GetSchemeColor(role_.IsTest ? SchemeColor::TestBackground : SchemeColor::Background);
}

void TExerciseForm::PaintScreen()
{
    DrawClassicGround(Canvas(), GetBackgroundColor());
    DrawClassicHeader(Canvas());
    picture_.Draw(Canvas());
    // The dark editions' band runs over the picture.
    if (IsDarkStyle())
        DrawClassicHeader(Canvas());
}

void TExerciseForm::DrawBackgroundContent(TBitmap& bitmap)
{
    TCanvas canvas(bitmap);
    canvas.Origin = {0, -ContentPanelTop};
    picture_.Draw(canvas);
}
