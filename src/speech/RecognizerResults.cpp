// The procedures that the engine calls in the main thread: what a pass heard reaches the screens.
#include "speech/Recognizer.h"

#include "base/BFMisc.h"
#include "base/DebugIF.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "speech/Engine.h"
#include "speech/MicDriver.h"
#include "widgets/RecognitionIndicator.h"

#include <algorithm>

void TRecognizer::StartProcedure()
{
    speechUnderWay_ = false;
    if (OnStart)
        OnStart();
    if (indicator_)
        indicator_->SetListening(true);
    if (panel_)
        panel_->StartMarkup(true);
}

void TRecognizer::LevelProcedure(float level)
{
    if (indicator_ && indicator_->WantsLevel())
        indicator_->SetLevel(Round(level));
    if (OnLevel && level != lastLevel_) {
        lastLevel_ = level;
        OnLevel(level);
    }
}

void TRecognizer::ResultsProcedure(TRecognitionResults& results, bool final)
{
    if (indicator_)
        indicator_->SetBusy(true);
    speechUnderWay_ = !final && results.Count() > 0;
    if (!final) {
        const QString text = results.Text();
        if (OnPartialText)
            OnPartialText(text);
        if (indicator_)
            indicator_->ShowText(text);
        results_.Clear();
    } else {
        if (results.Count() > 0 && OnText) {
            QStringList parts;
            for (const FRecResEntry& entry : results.Entries())
                parts << Format("%s  \u00B7  (%d%%)", entry.Word, Percent(entry.Confidence));
            OnText(parts.join(" | "));
        }
        results.MoveTo(results_);
        if (options_.RescaleConfidences)
            RescaleConfidences(results_);
        TraceHeard();
        const QString commandText = engine_->Vocaro().RecognisedText;
        CommandProcedure(static_cast<CommandStatus>(engine_->Vocaro().Status.load()), false);
        if (OnCommandText)
            OnCommandText(commandText, Percent(engine_->Vocaro().CommandScore));
    }
    if (OnResults)
        OnResults();
}

// For diagnosis, and for tests of the whole Player: what was heard, with its confidences and command status.
void TRecognizer::TraceHeard() const
{
    if (!CheckPointProc)
        return;
    QStringList words;
    for (const FRecResEntry& entry : results_.Entries())
        words << Format("%s %d", entry.Word, Percent(entry.Confidence));
    TracePoint(Format("Heard: %s (command %d)", words.join(", "), int(engine_->Vocaro().Status.load())).toStdString());
}

void TRecognizer::CommandProcedure(CommandStatus status, bool finished)
{
    if (!engine_)
        return;
    itemScore_ = 0;
    if (finished)
        speechUnderWay_ = false;
    if (!finished && active_)
        ReportUtterance(status);
    if (recordWave_ && OnWave && !finished && !recordingDone_)
        KeepRecording();
    // A saying whose activator was refused comes with the words that it was heard again as, if any.
    if (!commandExecuted_ && !finished &&
        (status == CommandStatus::NothingEvaluated || status == CommandStatus::ActivatorRejected))
        UpdatePanel();
    if (OnWave)
        OnWave(finished ? nullptr : recordedWave_.get());
    if (indicator_) {
        if (finished) {
            indicator_->SetListening(false);
            if (panel_)
                panel_->StartMarkup(false);
        }
        indicator_->SetBusy(false);
    }
}

// What the utterance was: a voice command, accepted or not, and which item it named.
void TRecognizer::ReportUtterance(CommandStatus status)
{
    TVocaro& vocaro = engine_->Vocaro();
    const int percent = Percent(vocaro.CommandScore);
    const int tag = CommandTag(vocaro.MatchedCommand);
    if (indicator_) {
        indicator_->ShowText(vocaro.RecognisedText);
        vocaro.RecognisedText.clear();
        const bool heard = status == CommandStatus::CommandRejected || status == CommandStatus::CommandAccepted;
        // What is said around a command can refuse it however well its own words were said: it is not marked right.
        const int shown = status == CommandStatus::CommandRejected
                              ? std::min(percent, IRecognitionIndicator::RightFrom - 1)
                              : percent;
        indicator_->ShowConfidence(heard ? shown : 0);
        if (status == CommandStatus::CommandRejected && percent >= 1 && OnCommandRejected)
            OnCommandRejected();
    }
    if (OnCommandStatus)
        OnCommandStatus(tag, status);
    if (OnItem)
        ReportItem();
    commandExecuted_ = false;
    if (OnCommand && status == CommandStatus::CommandAccepted && vocaro.MatchedCommand >= 0) {
        commandExecuted_ = true;
        OnCommand(tag);
    }
}

int TRecognizer::CommandTag(int commandIndex) const
{
    for (const TCommandEntry& command : commands_)
        if (command.Index == commandIndex)
            return command.Tag;
    return 0;
}

void TRecognizer::ReportItem()
{
    int itemData = 0;
    if (results_.Count() > 0) {
        itemScore_ = results_.SentenceConfidence();
        const QString text = results_.Text();
        for (const TItem& item : items_)
            if (WideSameWords(item.Text, text)) {
                itemData = item.Data;
                break;
            }
    }
    if (itemData != 0)
        OnItem(itemData, itemScore_);
    else
        OnItem(NoItem, 0);
}

void TRecognizer::KeepRecording()
{
    recordedWave_ = driver_->NewWave();
    const std::vector<int16_t>& samples = results_.Samples();
    recordedWave_->WriteData(samples.data(), int(samples.size() * sizeof(int16_t)));
}

void TRecognizer::UpdatePanel()
{
    if (!panel_)
        return;
    if (results_.Count() == 0) {
        panel_->SetSettled(recordingDone_);
        panel_->Repaint();
        if (panel_->IsRepeatMode())
            panel_->PlayMarkup();
        return;
    }
    panel_->SetSettled(true);
    panel_->BeginAttempt();
    const int realWords = panel_->RealWordCount();
    const int target = realWords == 1 || panel_->SelectedWord() >= 0 ? 1 : realWords;
    if (results_.Count() == target || options_.AcceptAnyWordCount) {
        TConfidenceArray scores(size_t(std::max(realWords, results_.Count())), -1);
        const auto add = [&](int wordIndex, int slot, const FRecResEntry& entry) {
            const int percent = Percent(entry.Confidence);
            if (wordIndex >= 0)
                panel_->AddWordScore(wordIndex, percent);
            if (slot >= 0 && size_t(slot) < scores.size())
                scores[size_t(slot)] = percent;
        };
        if (target == 1) {
            const int selected = panel_->SelectedWord();
            add(selected >= 0 ? selected : panel_->RealWordIndex(0), 0, results_.Items(0));
        } else {
            for (int i = 0; i < results_.Count(); ++i)
                add(panel_->RealWordIndex(i), i, results_.Items(i));
        }
        if (OnWordScores)
            OnWordScores(scores);
    }
    panel_->FinishAttempt();
}
