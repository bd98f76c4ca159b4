// Answering by voice: naming items, filling gaps by speaking, voice commands that select items, sentences scored word
// by word in the result panel, and words pronounced at the text's microphones.
#include "base/BFMisc.h"
#include "base/DebugIF.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/Messages.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/ExIF.h"
#include "exercises/text/VekCtrl.h"
#include "media/players/SndPlay.h"
#include "media/streams/WavStrm.h"
#include "media/tutor/VidMgr.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "screens/exercise/Exercise.h"
#include "screens/exercise/ExerciseComments.h"
#include "screens/exercise/ExerciseTraits.h"
#include "screens/exercise/VoiceItems.h"
#include "speech/Recognizer.h"
#include "speech/panel/SagiPanel.h"
#include "widgets/DictionaryViewer.h"
#include "widgets/InstructionPanel.h"

namespace {

constexpr int FirstItemNumber = 200;
constexpr float GapThreshold = 0.5f;
constexpr float ConfirmedAbove = 0.5f;
constexpr float TentativeAbove = 0.3f;
constexpr int PanelPauseMs = 1000;
constexpr int GoodPronunciation = 80;
constexpr int RecordingPeak = 28000;

int ItemIndex(int number)
{
    return number < FirstItemNumber ? -1 : number - FirstItemNumber;
}

} // namespace

TRecognizer* TExerciseForm::Speech() const
{
    return Host().Recognizer() ? FindRecognizer() : nullptr;
}

void TExerciseForm::ConnectRecognitionPanel()
{
    TSagiPanel& panel = *recognitionPanel_;
    panel.PauseMs = PanelPauseMs;
    panel.OnWordEvent = WhileOpen([this](PanelWordEvent kind, const QString& text, const std::function<void()>&) {
        const TRect bounds = recognitionPanel_->BoundsRect();
        PanelWordClicked(kind, text, {bounds.Left, bounds.Bottom});
    });
    panel.OnRating = WhileOpen([](ScoreClass rating) { PlayRatingComment(rating, CommentMode::SentenceTraining); });
    panel.OnAttemptDone = WhileOpen([this] { RestartIdleTimer(); });
    panel.OnScore = WhileOpen([this] { PanelResultReady(); });
    panel.OnRecordingDone = [this] {
        if (TRecognizer* speech = Speech())
            speech->SetRecordingDone(true);
    };
    panel.IsSentenceScoreBoosted = [this] {
        const TRecognizer* speech = Speech();
        return speech && speech->Options().BoostSentenceScore;
    };
}

// Runs once the screen's own voice commands are in place, and keeps the exercise's numbers from its commands.
void TExerciseForm::SetUpSpeech()
{
    const TExercise& exercise = Exercise();
    TSagiPanel& panel = *recognitionPanel_;
    const bool plain =
        Settings().KellithStyle || Settings().BrisolStyle || Settings().SpecialStyle || FrameState().ThumbnailMode;
    panel.PauseMs = PanelPauseMs;
    panel.MarkupEnabled = panel.PlayMarkupSound = !plain;
    if (exercise.Type == TExerciseType::SpeechRecognition) {
        panel.PauseMs = 0;
        panel.MarkupEnabled = false;
    }
    lastScore_ = 0;
    sentenceText_.clear();
    if (exercise.Tracks.Items.empty())
        rememberedTrack_ = 0;
    else
        rememberedTrack_ = exercise.Tracks.Items.front().Letter;

    if (TRecognizer* speech = Speech()) {
        speech->SetPanel(&panel);
        speech->SetRecordingDone(false);
    }
    if (exercise.Type == TExerciseType::SentenceTraining)
        SetUpSentenceTraining();
    if (HasVoiceItems(exercise))
        RegisterVoiceItems();
    if (HasVoiceCommands(exercise))
        RegisterVoiceCommands();
    if (TVekControl* text = TextControl(); text && text->SpeechInput)
        text->OnWordList = WhileOpen([this](const QStringList& words) { StartGapRecognition(words); });
    ConnectRecognizer();
}

// The panel shows the sentence already; the recognizer waits for it.
void TExerciseForm::SetUpSentenceTraining()
{
    sentenceText_ = recognitionPanel_->Text();
    if (TRecognizer* speech = Speech()) {
        speech->SetExpectedText(sentenceText_);
        speech->SetEnabled(true);
    }
}

void TExerciseForm::RegisterVoiceItems()
{
    itemTexts_ = ParseVoiceItems(Exercise().MEX.join(u'\n'));
    IScreenRecognizer* recognizer = Host().Recognizer();
    if (!recognizer)
        return;
    for (int i = 0; i < itemTexts_.size(); ++i)
        recognizer->AddItem(itemTexts_[i], FirstItemNumber + i);
    recognizer->SetItemEvent(WhileOpen([this](int number, float score) { ItemRecognized(number, score); }));
    recognizer->ItemsChanged();
    if (TRecognizer* speech = Speech())
        speech->SetEnabled(true);
}

void TExerciseForm::RegisterVoiceCommands()
{
    TRecognizer* speech = Speech();
    if (!speech || !speech->IsInitialized())
        return;
    if (!Settings().Vocaro)
        throw Exception("Cannot create exercise - Vocaro disabled!");
    const QStringList commands = ParseVoiceCommands(Exercise().MEX, speech->GetActivator());
    for (int i = 0; i < commands.size(); ++i)
        speech->AddCommand(commands[i], {}, FirstItemNumber + i);
    speech->OnCommandStatus =
        WhileOpen([this](int number, CommandStatus status) { VoiceCommandRecognized(number, status); });
    speech->CommandsChanged();
}

void TExerciseForm::ListenForCommands()
{
    ActivateVoiceCommands();
    // The numbers of the exercise's own commands are no nodes to go to.
    if (IScreenRecognizer* recognizer = Host().Recognizer()) {
        recognizer->SetCommandEvent(WhileOpen([this](Command command) {
            passWasCommand_ = true;
            if (!IsChildNode(command))
                HandleCommand(command);
        }));
    }
}

void TExerciseForm::ConnectRecognizer()
{
    TRecognizer* speech = Speech();
    if (!speech)
        return;
    speech->OnWave = WhileOpen([this](TWAVStream* wave) { PronunciationRecognized(wave); });
    speech->OnCommandRejected = WhileOpen([this] { NotRecognized(); });
    speech->SetRecordWave(true);
}

void TExerciseForm::ItemRecognized(int number, float score)
{
    using enum ControlState;
    if (!control_ || HasState({InputClosed, Finished, Disabled}))
        return;
    SendMessage(this, AppMessage::HideDictionary);
    const int index = number == IScreenRecognizer::NoItem ? -1 : ItemIndex(number);
    TVekControl* text = TextControl();
    if (!text)
        return;
    if (text->SpeechInput) {
        FillGapByVoice(index, score);
    } else if (score > ConfirmedAbove) {
        RestartIdleTimer();
        text->SelectItem(index, TItemState::Confirmed);
    } else if (score > TentativeAbove) {
        text->SelectItem(index, TItemState::Tentative);
    } else {
        text->SelectItem(-1, TItemState::None);
    }
}

// A word heard again below the threshold halves it, so that a learner who cannot say it better gets it in at last.
void TExerciseForm::FillGapByVoice(int index, float score)
{
    if (score <= 0)
        return;
    const QString word = itemTexts_.value(index);
    if (score > gapThreshold_) {
        RestartIdleTimer();
        gapThreshold_ = GapThreshold;
        TextControl()->SetGapText(word);
        TracePoint(Format("Gap filled: %s", word).toStdString());
        gapWord_.clear();
    } else if (word == gapWord_) {
        gapThreshold_ -= gapThreshold_ / 2;
    } else {
        gapThreshold_ = GapThreshold;
        gapWord_ = word;
    }
}

void TExerciseForm::StartGapRecognition(const QStringList& words)
{
    IScreenRecognizer* recognizer = Host().Recognizer();
    if (!recognizer)
        return;
    recognizer->Stop();
    recognizer->ClearItems();
    for (int i = 0; i < words.size(); ++i)
        recognizer->AddItem(words[i], FirstItemNumber + i);
    itemTexts_ = words;
    gapThreshold_ = GapThreshold;
    recognizer->SetItemEvent(WhileOpen([this](int number, float score) { ItemRecognized(number, score); }));
    recognizer->ItemsChanged();
    if (TRecognizer* speech = Speech())
        speech->SetEnabled(true);
    recognizer->Start();
}

void TExerciseForm::VoiceCommandRecognized(int number, CommandStatus status)
{
    SendMessage(this, AppMessage::HideDictionary);
    const int index = ItemIndex(number);
    TVekControl* text = TextControl();
    if (!text)
        return;
    switch (status) {
    case CommandStatus::NoCommandWord:
    case CommandStatus::ActivatorRejected:
        text->SelectItem(-1, TItemState::None);
        break;
    case CommandStatus::CommandRejected:
        text->SelectItem(index, TItemState::Tentative);
        break;
    case CommandStatus::CommandAccepted:
        RestartIdleTimer();
        text->SelectItem(index, TItemState::Confirmed);
        break;
    default:
        break;
    }
}

void TExerciseForm::NotRecognized()
{
    if (Exercise().Type != TExerciseType::SentenceTraining)
        VideoManager().PlaySequence(Settings().VideoNotRecognized);
}

void TExerciseForm::ShowRecognitionPanel(bool toBack)
{
    InstructionPanel->hide();
    recognitionPanel_->show();
    if (toBack)
        recognitionPanel_->lower();
    ShowVocaroPanel();
}

void TExerciseForm::StartSentence(const QString& sentence)
{
    ShowRecognitionPanel(role_.IsSentenceExercise);
    TRecognizer* speech = Speech();
    if (speech) {
        speech->SetEnabled(true);
        speech->Start(true);
    }
    recognitionPanel_->SetText(sentence);
    sentenceText_ = recognitionPanel_->Text();
    if (speech)
        speech->SetExpectedText(recognitionPanel_->Text());
    recognitionPanel_->PostWordNotify();
}

void TExerciseForm::RecognizeAgain(const QString& sentence)
{
    RestartIdleTimer();
    ShowRecognitionPanel(Exercise().Type == TExerciseType::SpeechRecognition);
    StopMedia(false, true);
    TRecognizer* speech = Speech();
    if (!sentence.isEmpty()) {
        sentenceText_ = sentence;
        recognitionPanel_->SetText(sentence);
        if (speech)
            speech->SetExpectedText(recognitionPanel_->Text());
    }
    if (speech) {
        speech->SetEnabled(true);
        speech->Start(true);
    }
    if (!sentenceText_.isEmpty())
        dictionaryViewer_->ShowWord(sentenceText_, {}, ShowWordOption::LookUpOnly);
}

void TExerciseForm::PanelWordClicked(PanelWordEvent kind, const QString& text, TPoint position)
{
    if (FrameState().ThumbnailMode)
        return;
    RestartIdleTimer();
    StopWave();
    if (kind == PanelWordEvent::Rating) {
        PlayRecording(nullptr);
    } else if (!text.isEmpty()) {
        SendMessage(this, AppMessage::LookUpWord, 0, text);
    } else if (rememberedTrack_ != 0) {
        PlayTrack(rememberedTrack_, position);
    }
}

bool TExerciseForm::PlayRecording(std::function<void()> done)
{
    TRecognizer* speech = Speech();
    TWAVStream* wave = speech ? speech->GetRecordedWave() : nullptr;
    if (!wave || wave->GetDataSize() <= 0)
        return false;
    NormalizePcm16(wave->GetSamples(), RecordingPeak);
    return PlayWave(*wave, false, std::move(done));
}

void TExerciseForm::PronunciationRecognized(TWAVStream* wave)
{
    // A pass that ended, or that was a command, leaves the score alone.
    const bool scored = std::exchange(panelScored_, false);
    if (!wave || std::exchange(passWasCommand_, false) || Exercise().Type != TExerciseType::SpeechRecognition)
        return;
    RestartIdleTimer();
    if (!control_ || HasState(ControlState::Disabled))
        return;
    lastScore_ = scored ? recognitionPanel_->SentenceScore() : 0;
    if (lastScore_ > 0 && !PlayRecording(WhileOpen([this] { RecordingPlayed(); })))
        RecordingPlayed();
}

void TExerciseForm::RecordingPlayed()
{
    RestartIdleTimer();
    TVekControl* text = TextControl();
    if (!text || HasState(ControlState::Disabled))
        return;
    const int micro = text->ActiveMicro();
    TracePoint(Format("Microphone %d: %d", micro, lastScore_).toStdString());
    if (lastScore_ > 0)
        text->AddMicroScore(lastScore_);
    const auto nextPosition = [&](bool right) {
        if (role_.IsTest)
            text->SetMicroDone(micro, right);
        SendMessage(text, AppMessage::StepMicro, 0);
    };
    if (lastScore_ >= GoodPronunciation)
        nextPosition(true);
    else if (lastScore_ <= 0 || !text->IsLastAttempt(micro))
        PostMessage(this, AppMessage::RecognizeAgain, 0, QString());
    else
        nextPosition(false);

    const bool done = role_.IsTest && text->AllMicrosDone();
    if (done) {
        using enum ControlState;
        control_->IncludeState({InputClosed, Finished, Disabled});
        if (Settings().GrayExerciseImage && !picture_.Frame().IsEmpty()) {
            picture_.Gray();
            CreateBackground();
            control_->Invalidate();
        }
    }
    Plan().StorePronunciationResult(ParentID, ID, text->GetAverageScore().Score, done);
}

void TExerciseForm::PanelResultReady()
{
    panelScored_ = true;
    const int score = recognitionPanel_->SentenceScore();
    if (score < 1 || !control_ || HasState(ControlState::Disabled))
        return;
    if (Exercise().Type == TExerciseType::SentenceTraining) {
        Plan().StorePronunciationResult(ParentID, ID, score, true);
        return;
    }
    TVekControl* text = TextControl();
    if (!text || !text->ItemRecognition)
        return;
    const bool done = text->FindResult(score);
    Plan().StorePronunciationResult(ParentID, ID, text->GetAverageScore().Score, done);
}

void TExerciseForm::RestartSentenceTraining()
{
    if (TRecognizer* speech = Speech())
        speech->SetRecordingDone(false);
    recognitionPanel_->ClearResults();
    recognitionPanel_->PostWordNotify();
}

void TExerciseForm::LookUpSentence()
{
    StopMedia(false, true);
    if (!sentenceText_.isEmpty())
        dictionaryViewer_->ShowWord(sentenceText_, {}, ShowWordOption::LookUpOnly);
}
