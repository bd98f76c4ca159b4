// An attempt's scores, their animation and the choice of the next word to say.
#include "speech/panel/SagiPanel.h"

#include "base/program/Messages.h"
#include "platform/gui/Form.h"
#include "speech/panel/SagiPanelLook.h"

#include <algorithm>

namespace {

constexpr int GoodAttemptsToFinish = 2;
constexpr int RaisePercent = 80;
// Room above the bars, in percent of the bar scale, below which there is room for no more, or for one more raise.
constexpr int NoRoomBelow = 101, OneRaiseBelow = 201;
constexpr double SentenceBoost = 1.1;
constexpr int MaxBoostedScore = 99;

} // namespace

using namespace sagi_panel;

void TSagiPanel::BeginAttempt()
{
    if (words_.Count() == 0 || finished_)
        return;
    StopAttemptTimers();
    if (QWidget* form = FindParentForm(this))
        SendMessage(form, AppMessage::HideDictionary);
    ++attempt_;
    StartMarkup(false);
    if (!RepeatMode)
        words_.ResetMarks(selected_, BarScale());
    Invalidate();
}

// A finished panel begins no attempt, and takes no bar of one: only the attempt that finishes it by filling the room
// goes on scoring its words.
void TSagiPanel::AddWordScore(int index, int percent)
{
    if (index < 0 || index >= words_.Count() || (finished_ && !filledByAttempt_))
        return;
    words_.AddMark(index, percent, attempt_, selected_ >= 0, BarScale());
    if (!RepeatMode)
        return;
    const int available = StackBase() - textMargins_.Top;
    bool full = false;
    bool all = true;
    for (int i = 0; i < words_.Count(); ++i) {
        if (words_[i].Marks.empty())
            continue;
        full = true;
        all = all && words_[i].StackTop(BarScale()) >= available;
    }
    if (full && all)
        finished_ = filledByAttempt_ = true;
}

// An attempt whose bars fill the room is the last one, and counts like any other: its score is kept and the panel
// rates the sentence as it does when it finishes for want of room otherwise.
void TSagiPanel::FinishAttempt()
{
    if (words_.Count() == 0 || (finished_ && !filledByAttempt_)) {
        Invalidate();
        return;
    }
    if (selected_ < 0)
        ComputeSentenceScore();
    animationFrame_ = 0;
    animationTimer_.start();
    Invalidate();
}

void TSagiPanel::ComputeSentenceScore()
{
    int scored = 0;
    int length = 0;
    for (int i = 0; i < words_.Count(); ++i) {
        const TWordItem& item = words_[i];
        length += int(item.Text.size());
        if (!item.Marks.empty() && item.Marks.back().Attempt == attempt_)
            scored += item.Marks.back().Percent * int(item.Text.size());
    }
    if (length == 0) {
        sentenceScore_ = 0;
    } else {
        double mean = double(scored) / length;
        if (IsSentenceScoreBoosted && IsSentenceScoreBoosted())
            mean = std::min(Round(mean * SentenceBoost), MaxBoostedScore);
        sentenceScore_ = Round(mean);
        const int step = Metric(LayoutMetric::RecognitionHistoryStep);
        const int lastRight = TextLeft() + words_[words_.Count() - 1].Bounds.Right + TextEndGap;
        const int x = history_.empty() ? step : history_.back().Offset + step;
        history_.push_back({sentenceScore_, std::max(x, lastRight), attempt_});
        if (RepeatMode && GetScoreClass(sentenceScore_) == ScoreClass::Good)
            ++goodCount_;
    }
    bestScore_ = std::max(bestScore_, sentenceScore_);
    if (OnScore)
        OnScore();
}

void TSagiPanel::AnimationStep()
{
    if (++animationFrame_ < AnimationFrames) {
        Invalidate();
        return;
    }
    animationTimer_.stop();
    AfterAnimation();
}

void TSagiPanel::AfterAnimation()
{
    if (goodCount_ >= GoodAttemptsToFinish) {
        if (OnRating)
            OnRating(GetScoreClass(bestScore_));
        if (OnRecordingDone)
            OnRecordingDone();
        finished_ = true;
    } else if (filledByAttempt_ && OnRating) {
        OnRating(GetScoreClass(bestScore_));
    }
    filledByAttempt_ = false;
    bool someDone = false;
    for (int i = 0; i < words_.Count(); ++i) {
        TWordItem& item = words_[i];
        if (item.Marks.empty())
            continue;
        const int top = item.StackTop(BarScale());
        if (top + Scaled(Metric(LayoutMetric::RecognitionDonePercent), BarScale()) >= item.BarTop) {
            item.Done = true;
            item.BarTop = std::max(item.BarTop, top);
        }
        someDone = someDone || item.Done;
    }
    Invalidate();
    if (someDone && !finished_)
        PostSelectionRequest(PanelRequest::NextWord);
    if (!finished_ && PauseMs > 0) {
        pauseTimer_.start(PauseMs);
        return;
    }
    AfterPause();
}

void TSagiPanel::AfterPause()
{
    if (!finished_) {
        PlayMarkup();
        StartMarkup(true);
    }
    if (OnAttemptDone)
        OnAttemptDone();
}

void TSagiPanel::StopAttemptTimers()
{
    if (animationTimer_.isActive()) {
        animationTimer_.stop();
        animationFrame_ = AnimationFrames;
    }
    pauseTimer_.stop();
    promptTimer_.stop();
}

void TSagiPanel::ChooseNextWord()
{
    int choice = -1;
    if (selected_ < 0 || words_.IsDone(selected_))
        choice = words_.PickWord();
    else
        choice = selected_;
    if (choice >= 0) {
        if (choice == selected_)
            return;
        if (selected_ < 0 && FreeHeightPercent() < 100) {
            finished_ = true;
            FinishBySelection();
            return;
        }
        SelectWord(choice);
        return;
    }
    words_.ClearDone();
    const int free = FreeHeightPercent();
    const int level = free < NoRoomBelow ? 0 : free < OneRaiseBelow ? 1 : 2;
    if (level == 0) {
        finished_ = true;
        SelectWord(-1);
        FinishBySelection();
        return;
    }
    for (int i = 0; i < words_.Count(); ++i) {
        TWordItem& item = words_[i];
        if (!item.Marks.empty())
            item.BarTop = item.StackTop(BarScale()) + Scaled(level * RaisePercent, BarScale());
    }
    PostSelectionRequest(PanelRequest::ClearSelection);
}

void TSagiPanel::FinishBySelection()
{
    StartMarkup(false);
    Invalidate();
    if (OnRating)
        OnRating(GetScoreClass(bestScore_));
}
