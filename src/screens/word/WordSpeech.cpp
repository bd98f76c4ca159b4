// Saying a word of the card: the result panel scores it, the grade goes to the plan, and the learner hears himself.
#include "base/BFMisc.h"
#include "base/program/CourseSettings.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/Scores.h"
#include "media/players/SndPlay.h"
#include "media/streams/WavStrm.h"
#include "screens/word/WordForm.h"
#include "speech/Recognizer.h"
#include "widgets/VocaroPanel.h"

namespace {

constexpr int RecordingPeak = 28000;

} // namespace

TRecognizer* TWordForm::Speech() const
{
    return Host().Recognizer() ? FindRecognizer() : nullptr;
}

void TWordForm::SetUpResultPanel()
{
    ResultPanel.hide();
    ResultPanel.SetBounds(GetLayoutRect(LayoutArea::RecognitionPanel));
    ResultPanel.SetTextMargins(GetLayoutRect(LayoutArea::RecognitionMargins));
    ResultPanel.SetTextAreaWidth(GetLayoutMetric(LayoutMetric::RecognitionTextWidth));
    ResultPanel.SetAltLayout(true);
    // Only the start and Kellith styles pulse and sound while they wait for the word.
    ResultPanel.MarkupEnabled = ResultPanel.PlayMarkupSound = Settings().StartStyleGroup || Settings().KellithStyle;
    ResultPanel.OnWordEvent = WhileOpen(
        [this](PanelWordEvent kind, const QString& text, const std::function<void()>&) { PlaySpeech(kind, text); });
    ResultPanel.OnScore = WhileOpen([this] { utterancePending_ = true; });
}

void TWordForm::ConnectRecognizer()
{
    TRecognizer* speech = Speech();
    if (!speech)
        return;
    speech->SetPanel(&ResultPanel);
    speech->SetRecordingDone(false);
    speech->OnStart = WhileOpen([this] { utterancePending_ = false; });
    speech->OnWave = WhileOpen([this](TWAVStream* wave) { PassEnded(wave != nullptr); });
    speech->SetRecordWave(true);
}

// The recognizer outlives the screen: it must not score into a panel that is gone.
void TWordForm::ReleaseRecognizer()
{
    TRecognizer* speech = Speech();
    if (!speech || speech->Panel() != &ResultPanel)
        return;
    speech->SetPanel(nullptr);
    speech->SetRecordWave(false);
    speech->OnStart = {};
    speech->OnWave = {};
}

// A word with a transcription can be practised: the panel shows it and the recognizer waits for it. Without a
// recognizer the panel still shows the word, whose speaker plays it, and the voice-command panel shows speech switched
// off, so that the learner sees why saying it does nothing. Without a transcription the panel stands empty.
void TWordForm::ArmPronunciation(const QString& text)
{
    TRecognizer* speech = Speech();
    const bool sayable = !card_.Transcription().isEmpty() && !card_.IsUserWord() && !text.isEmpty();
    pronunciationArmed_ = sayable && speech;
    if (!sayable) {
        GetVocaroPanel().hide();
        ResultPanel.Clear();
        if (speech)
            speech->ClearExpectedText();
        return;
    }
    ShowVocaroPanel();
    const QString said = QString(text).remove(u'*').replace(u' ', u'\u00A0');
    ResultPanel.SetText(said);
    if (!speech)
        return;
    speech->SetExpectedText(u'\\' + said);
    speech->SetEnabled(true);
    speech->Start(true);
}

// A pass that ended in a command leaves the panel unscored, and so the word's grade alone.
void TWordForm::PassEnded(bool heard)
{
    if (!heard || !pronunciationArmed_ || !std::exchange(utterancePending_, false))
        return;
    ScorePronunciation();
}

void TWordForm::ScorePronunciation()
{
    RestartIdleTimer();
    const int score = ResultPanel.SentenceScore();
    if (score <= 0)
        return;
    Plan().StoreWordResult(ParentID, ID, RoundScore(score), WordResultKind::Pronunciation);
    PlayRecording();
}

void TWordForm::PlaySpeech(PanelWordEvent kind, const QString& text)
{
    RestartIdleTimer();
    StopWave();
    if (kind == PanelWordEvent::Rating)
        PlayRecording();
    else if (!text.isEmpty())
        PopupViewer.ShowWord(text, {}, ShowWordOption::LookUpOnly);
}

void TWordForm::PlayRecording()
{
    TRecognizer* speech = Speech();
    TWAVStream* wave = speech ? speech->GetRecordedWave() : nullptr;
    if (!wave || wave->GetDataSize() <= 0)
        return;
    NormalizePcm16(wave->GetSamples(), RecordingPeak);
    PlayWave(*wave, false);
}
