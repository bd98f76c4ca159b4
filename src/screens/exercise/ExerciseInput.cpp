// What reaches the exercise screen: commands, keys and the control's messages, and the viewers that these bring up.
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/HintCounters.h"
#include "base/program/Messages.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/MediaNames.h"
#include "coursedata/course/PrjIF.h"
#include "exercises/text/VekCtrl.h"
#include "media/tutor/VidMgr.h"
#include "plan/model/PlanNode.h"
#include "platform/core/Format.h"
#include "screens/exercise/Exercise.h"
#include "screens/exercise/GrammarPanels.h"
#include "widgets/DictionaryViewer.h"
#include "widgets/ErrorViewer.h"
#include "widgets/MicroPlayer.h"
#include "widgets/NavBar.h"

#include <QKeyEvent>

namespace {

// Relative to the place that was clicked.
constexpr TRect MicroPlayerRect = TRect::Bounds(-7, -21, 200, 19);
constexpr int MicroPlayerRoom = MicroPlayerRect.Width() + 2;

bool IsOn(const QWidget& widget, const QObject& receiver)
{
    return &widget == &receiver || widget.isAncestorOf(qobject_cast<const QWidget*>(&receiver));
}

} // namespace

void TExerciseForm::HandleCommand(Command command)
{
    RestartIdleTimer();
    grammar_->HidePopups();
    if (IsChildNode(command))
        command = Command::Up;
    if (!control_ || !HandleOwnCommand(command))
        TVekForm::HandleCommand(command);
}

bool TExerciseForm::HandleOwnCommand(Command command)
{
    switch (command) {
    case Command::RepeatComment:
    case Command::RepeatCommentTranslated:
        StopMedia(false, true);
        VideoManager().Play(command == Command::RepeatCommentTranslated);
        return true;
    case Command::Grammar:
    case Command::GrammarSecondKind:
    case Command::GrammarThirdKind:
        if (grammarCommandAvailable_)
            grammar_->ShowGrammarPopup(grammarCommand_);
        return true;
    case Command::Print:
        Host().PrintCurrentNode();
        return true;
    case Command::Previous:
    case Command::Next:
        LeaveTo(command);
        return true;
    case Command::Solution:
        StopComments(false);
        ShowSolution(false);
        return true;
    case Command::Check:
        StopComments(false);
        CheckExercise(CheckMode::Asked);
        if (role_.IsTest)
            CheckExamEnd();
        return true;
    case Command::Play:
        EnableListening(true);
        return true;
    case Command::NextSentence:
    case Command::PreviousSentence:
        StepMicro(command == Command::PreviousSentence);
        return true;
    case Command::RestartTraining:
        RestartSentenceTraining();
        return true;
    case Command::LookUpSentence:
        LookUpSentence();
        return true;
    default:
        return false;
    }
}

void TExerciseForm::LeaveTo(Command command)
{
    // When this exercise completes a test, the learner stays to hear the tutor's verdict, once.
    if (role_.IsTest && !examEnded_ && NeedsCheckOnLeaving()) {
        CheckExercise(CheckMode::Silent);
        if (CheckExamEnd() && !Settings().TestExtroMode)
            return;
    }
    // The close checks the rest, so that leaving stores one attempt.
    TVekForm::HandleCommand(command);
}

void TExerciseForm::StepMicro(bool backwards)
{
    TVekControl* text = TextControl();
    const bool starts = text && text->ActiveMicro() < 0;
    if (starts)
        text->SetActiveMicro(0);
    if (backwards || !starts)
        SendMessage(control_.get(), AppMessage::StepMicro, backwards ? StepBackwards : 0);
}

bool TExerciseForm::PreviewKey(QKeyEvent& event)
{
    TVekForm::PreviewKey(event);
    if (event.type() != QEvent::KeyPress || event.modifiers().testFlag(Qt::ControlModifier))
        return false;
    if (event.key() == Qt::Key_PageDown) {
        HandleCommand(Command::Next);
        return true;
    }
    if (!control_)
        return false;
    if (event.key() == Qt::Key_F12 && event.modifiers().testFlag(Qt::ShiftModifier) && FrameState().DeveloperMode) {
        ShowSolution(true);
        return true;
    }
    if (event.key() == Qt::Key_Escape) {
        StopMedia(true, true);
        grammar_->HidePopups();
        control_->ResetAnswers();
        return true;
    }
    return false;
}

bool TExerciseForm::FormCloseQuery()
{
    StopMedia(false, false);
    return true;
}

// Any key, and a click anywhere else, puts the dictionary and the grammar popups away.
void TExerciseForm::WatchInput(QObject& receiver, const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
        RestartIdleTimer();
        HideDictionary();
        grammar_->HidePopups();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        RestartIdleTimer();
        if (!IsOn(*dictionaryViewer_, receiver))
            HideDictionary();
        if (!grammar_->IsText(receiver))
            grammar_->HidePopups();
        break;
    default:
        break;
    }
}

void TExerciseForm::HandleMessage(TMessage& message)
{
    switch (message.Id<AppMessage>()) {
    case AppMessage::ShowErrorBubble:
        ShowErrorBubble(message.Data<TErrorBubble>());
        break;
    case AppMessage::HideErrorBubble:
        errorViewer_->hide();
        ResumeBlinking();
        break;
    case AppMessage::LookUpWordAt:
        LookUpWordAt(message.Data<TDictLookUp>());
        break;
    case AppMessage::LookUpWord:
        StopMedia(false, true);
        dictionaryViewer_->ShowWord(message.Data<QString>(), {}, ShowWordOption::LookUpOnly);
        break;
    case AppMessage::HideDictionary:
        StopActivity();
        break;
    case AppMessage::IsDictionaryVisible:
        message.Result = dictionaryViewer_->isVisible();
        break;
    case AppMessage::PlayTrack:
        if (const auto& request = message.Data<TTrackRequest>(); request.Play)
            PlayTrack(request.Letter, request.Position);
        else
            rememberedTrack_ = request.Letter;
        break;
    case AppMessage::StartSentence:
        StartSentence(message.Data<QString>());
        break;
    case AppMessage::RecognizeAgain:
        RecognizeAgain(message.Data<QString>());
        break;
    case AppMessage::OpenGrammarDocument:
        OpenGrammarDocument(message.Data<QString>());
        break;
    default:
        TVekForm::HandleMessage(message);
    }
}

void TExerciseForm::StopActivity()
{
    HideDictionary();
    SendMessage(control_.get(), AppMessage::StopActivity);
}

void TExerciseForm::CancelInteraction()
{
    if (!control_)
        return;
    SendMessage(control_.get(), AppMessage::CancelInteraction);
    control_->ReleaseMouse();
}

TRect TExerciseForm::FromDesktop(const TRect& rect) const
{
    return TRect::Bounds(ScreenToClient(rect.TopLeft()), rect.Size());
}

void TExerciseForm::LookUpWordAt(const TDictLookUp& request)
{
    if (dictionaryDisabled_ || Exercise().Options.Has(ExerciseOption::NoDictionary))
        return;
    DisableHint(hintExerciseDictionary);
    StopMedia(false, true);
    dictionaryViewer_->ShowWord(request.Word, FromDesktop(request.Rect));
}

void TExerciseForm::HideDictionary()
{
    dictionaryViewer_->hide();
    ResumeBlinking();
}

void TExerciseForm::ShowErrorBubble(const TErrorBubble& bubble)
{
    DisableHint(hintExerciseErrorBubble);
    errorViewer_->Texts.Assign(&bubble.Text);
    errorViewer_->resize(errorViewer_->width(), errorViewer_->GetRequiredHeight());
    errorViewer_->ShowAt(FromDesktop(bubble.Rect), false);
}

// The control holds its mistakes still while a viewer is open.
void TExerciseForm::ResumeBlinking()
{
    if (control_)
        control_->ExcludeState(ControlState::BlinkPaused);
}

void TExerciseForm::PlayTrack(char16_t letter, TPoint position)
{
    RestartIdleTimer();
    const TTrackInfo* track = ExerciseInterface().FindTrackInfo(letter);
    if (!track || track->Media.Items.empty())
        return;
    const TMediaID& media = track->Media.Items.front();
    StopMedia(false, true);
    MicroPlayer->ShowPlayer(MicroPlayerRect.Offset(std::min(position.X, width() - MicroPlayerRoom), position.Y),
                            ResolveAudioFileName(GetBaggageDir() + AnsiToWide(media.Name), ".wav"), media.Start,
                            media.End, true, !Settings().MicroPlayerVisible);
}

void TExerciseForm::OpenGrammarDocument(const QString& name)
{
    IWebMagazine* magazine = Host().WebMagazine();
    if (!magazine)
        return;
    const TPlanNode* node = Node();
    const QString document = node && !node->Proxy.WebLink.isEmpty() ? node->Proxy.WebLink : name;
    const TLanguage language = Settings().OverrideWebLinkLanguage != LANG_NONE
                                   ? Settings().OverrideWebLinkLanguage
                                   : ProjectInterface().GetTranslationLanguage();
    magazine->ShowDocument(Exercise().Headline, Format("%s#%d", document, int(language)));
    grammarDocumentOpened_ = true;
}
