// The course of a conversation: its units, its states, the answers heard and the silence watch.
#include "screens/conversation/Conversation.h"

#include "base/program/MessageLog.h"
#include "base/program/Messages.h"
#include "coursedata/course/ConvIF.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/gui/Messages.h"

namespace {

void Log(const QString& text)
{
    LogMessage(text, 0, LogKind::Information);
}

} // namespace

void TConversationForm::StartUnit(bool withStory)
{
    // Once a unit has started, the conversation no longer begins by itself.
    startTimer_.stop();
    playing_ = withStory;
    UpdateMediaButtons();
    nextState_ = ConversationState::None;
    StopVideo();
    try {
        LoadUnit();
    } catch (...) {
        StopAtUnreadableUnit();
        throw;
    }
    StopRecognition();
    if (withStory) {
        videoName_ = AnsiToWide(Unit().Data().StoryVideo);
        SetState(ConversationState::Story);
    } else {
        SetState(ConversationState::Pause);
    }
}

void TConversationForm::LoadUnit()
{
    const TConversation& conversation = ConversationInterface().Current();
    unit_.reset();
    unit_.emplace(conversation.Units.at(std::size_t(currentUnit_)).Script, conversation.Script);
}

// A unit whose script cannot be read leaves none, and the conversation stops; what needs a unit then says so.
const TConversationUnit& TConversationForm::Unit() const
{
    if (!unit_)
        throw Exception("The conversation has no unit to go on with!");
    return *unit_;
}

// Every change of state is a step of its own, from the event loop. Only the step of the latest change runs: one that
// was still on its way would act for a state, or a unit, that has gone.
void TConversationForm::SetState(ConversationState state)
{
    EnterWithoutStep(state);
    PostMessage(this, AppMessage::Step, stateChange_);
}

void TConversationForm::EnterWithoutStep(ConversationState state)
{
    nextState_ = ConversationState::None;
    state_ = state;
    ++stateChange_;
}

void TConversationForm::Step()
{
    using enum ConversationState;
    Log(ConversationStateName(state_));
    switch (state_) {
    case None:
        throw Exception("Unexpected state!");
    case Story:
        OpenVideo(videoName_);
        nextState_ = Unit().HasContinues() ? Recognize : Next;
        break;
    case Question:
        break;
    case Recognize:
        SilenceEnable();
        SilenceRestart();
        BuildRecognizer();
        UpdateMediaButtons();
        Log(Unit().ItemLog());
        break;
    case Continue:
    case Default:
        if (videoName_.isEmpty())
            return SetState(Next);
        OpenVideo(videoName_);
        nextState_ = Next;
        break;
    case Loop:
        OpenVideo(videoName_);
        nextState_ = Recognize;
        break;
    case Garbage:
    case Silence:
        if (videoName_.isEmpty())
            return SetState(Recognize);
        OpenVideo(videoName_);
        nextState_ = Recognize;
        break;
    case Pause:
        StopVideo();
        nextState_ = None;
        break;
    case Next:
        NextUnit(true);
        break;
    }
}

void TConversationForm::React(const TReaction& reaction)
{
    for (const QString& line : reaction.Log)
        Log(line);
    if (reaction.State == ConversationState::None)
        return;
    StopRecognition();
    videoName_ = AnsiToWide(reaction.Video);
    SetState(reaction.State);
}

void TConversationForm::NextUnit(bool withStory)
{
    if (currentUnit_ >= UnitCount() - 1)
        return EndConversation();
    ++currentUnit_;
    StartUnit(withStory);
}

void TConversationForm::PreviousUnit(bool withStory)
{
    if (currentUnit_ <= 0)
        return;
    --currentUnit_;
    StartUnit(withStory);
}

void TConversationForm::LastUnit(bool withStory)
{
    currentUnit_ = UnitCount() - 1;
    StartUnit(withStory);
}

void TConversationForm::EndConversation()
{
    SilenceDisable();
    playing_ = false;
    UpdateMediaButtons();
    ResetRecognizer();
}

void TConversationForm::PlayDefault()
{
    SilenceDisable();
    playing_ = false;
    UpdateMediaButtons();
    StopRecognition();
    videoName_ = AnsiToWide(Unit().DefaultContinueVideo());
    SetState(ConversationState::Default);
}

void TConversationForm::Suspend()
{
    playing_ = false;
    notified_ = true;
    SilenceDisable();
    UpdateMediaButtons();
    StopRecognition();
}

void TConversationForm::PauseConversation()
{
    Suspend();
    SetState(ConversationState::Pause);
}

// The video has been stopped already. Nothing plays or listens, and the buttons say so: Play tries the unit again.
void TConversationForm::StopAtUnreadableUnit()
{
    Suspend();
    EnterWithoutStep(ConversationState::Pause);
}

void TConversationForm::BuildRecognizer()
{
    IScreenRecognizer* recognizer = Host().Recognizer();
    if (!recognizer)
        return;
    recognizer->Stop();
    recognizer->ResetForScreen();
    for (const TRecognitionItem& item : Unit().RecognitionItems())
        recognizer->AddItem(item.Text, item.Number);
    recognizer->CommandsChanged();
    recognizer->ItemsChanged();
    recognizer->Start();
}

void TConversationForm::AnswerRecognized(int item, float confidence)
{
    RestartIdleTimer();
    SilenceRestart();
    if (unit_ && state_ == ConversationState::Recognize)
        React(unit_->ReactToAnswer(item, confidence));
}

void TConversationForm::StopRecognition()
{
    if (IScreenRecognizer* recognizer = Host().Recognizer(); recognizer && recognizer->IsRecognizing())
        ResetRecognizer();
}

void TConversationForm::ResetRecognizer()
{
    if (IScreenRecognizer* recognizer = Host().Recognizer()) {
        recognizer->Stop();
        recognizer->ResetForScreen();
        recognizer->CommandsChanged();
        recognizer->ItemsChanged();
    }
}

void TConversationForm::SilenceDisable()
{
    Log("Silence Disable");
    silenceWatchOff_ = true;
    silenceTimer_.stop();
}

void TConversationForm::SilenceEnable()
{
    if (!silenceWatchOff_)
        return;
    Log("Silence Enable");
    silenceWatchOff_ = false;
    silenceTimer_.start();
}

void TConversationForm::SilenceRestart()
{
    if (silenceWatchOff_)
        return;
    Log("Silence Restart");
    silenceTimer_.start();
}

// The watch is for silence: while the learner is still speaking it waits for the answer, whose result restarts it.
// Stopping the recognizer then would lose the answer and meet it with a reaction to silence.
void TConversationForm::SilenceTimeout()
{
    if (IScreenRecognizer* recognizer = Host().Recognizer(); recognizer && recognizer->IsSpeechUnderWay()) {
        SilenceRestart();
        return;
    }
    SilenceDisable();
    if (unit_)
        React(unit_->ReactToSilence());
}
