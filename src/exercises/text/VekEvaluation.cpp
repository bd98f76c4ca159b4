// Checking a text exercise, explaining its errors, and filling in its solution.
#include "exercises/text/VekCtrl.h"

#include "answers/AnswerCheck.h"
#include "answers/AnswerText.h"
#include "base/graphics/TextOutput.h"
#include "coursedata/course/ErrorIF.h"
#include "coursedata/course/Measures.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"

#include <numeric>
#include <set>

namespace {

using enum TVekControlMode;

// In the order of ErrorKind.
constexpr std::array<int, ErrorKindCount> ErrorWeights = {18, 14, 8, 2, 2, 18, 5, 1000, 2, 4, 4, 4, 4, 4};
// In a sentence of this length an error costs its weight in percent; in a shorter one, more.
constexpr double StandardLength = 130;
constexpr int FullPenalty = 100;

int Penalty(const TSentenceErrorInfo& result)
{
    if (result.Category <= CheckCategory::ErrorAndSpecified || result.Corrected.empty())
        return FullPenalty;
    const int weight = std::inner_product(ErrorWeights.begin(), ErrorWeights.end(), result.Counters.begin(), 0);
    // One division, so that a penalty of exactly half a point is a half and goes to the even neighbour.
    return std::min(FullPenalty, Round(weight * StandardLength / double(result.Corrected.size())));
}

// Whether anything was answered is all that a choice tells.
int AnyAnswered(bool any)
{
    return any ? TExerciseResult::NotCounted : 0;
}

template <class Range, class Test>
int Count(const Range& items, Test test)
{
    return int(std::ranges::count_if(items, test));
}

bool HasEntry(const TGapPos& gap)
{
    return !gap.Entry.isEmpty();
}

int CountGroups(const std::vector<TCheckBox>& boxes, const std::function<bool(const TCheckBox&)>& test = {})
{
    std::set<int> groups;
    for (const TCheckBox& box : boxes) {
        if (!test || test(box))
            groups.insert(box.Group);
    }
    return int(groups.size());
}

bool IsWrong(const TCheckBox& box)
{
    return box.Checked != box.IsCorrect;
}

TResultState Progress(int answered, int items)
{
    return answered == items ? TResultState::Complete : answered > 0 ? TResultState::Partly : TResultState::None;
}

std::optional<TMultiLangText> Explanation(const TSentenceErrorInfo& result, const TErrorPosInfo& error)
{
    if (error.Kind == ErrorKind::Specified)
        return ErrorInterface().GetErrorText(error.Text == "*" ? "xx01" : error.Text);
    if (error.Kind != ErrorKind::All)
        return GetCheckErrorText(error.Kind);
    const auto own = ErrorInterface().GetErrorText(result.Message);
    return own ? own : GetCheckErrorText(result.Category);
}

} // namespace

TExerciseResult TVekControl::Evaluate()
{
    EnsureLayout();
    ReleaseMouse();
    HideErrorExplanation();
    StopErrorBlink();
    const TExerciseResult result = IsTileMode(Mode)         ? EvaluateTiles()
                                   : IsTypedMode(Mode)      ? EvaluateTyped()
                                   : Mode == MultipleChoice ? EvaluateCheckBoxes()
                                   : Mode == Marking        ? EvaluateMarks()
                                                            : TExerciseResult();
    if (result.Correct == result.Total)
        IncludeState(ControlState::AllRight);
    else if (!IsTileMode(Mode) && !State().Has(ControlState::SilentCheck))
        StartErrorBlink();
    Invalidate();
    return result;
}

bool TVekControl::IsCorrectTile(const TGapPos& gap, const QString& text) const
{
    if (gap.GroupNumber == TGroup::NoNumber)
        return gap.Solution() == text;
    return std::ranges::any_of(layout_.Gaps, [&](const TGapPos& other) {
        return other.GroupNumber == gap.GroupNumber && other.Solution() == text;
    });
}

TExerciseResult TVekControl::EvaluateTiles()
{
    TExerciseResult result{.Total = int(layout_.Gaps.size()), .Answered = 0};
    for (int gap = 0; gap < result.Total; ++gap) {
        const auto tile = std::ranges::find(tiles_, gap, &TTile::Gap);
        if (tile == tiles_.end())
            continue;
        ++result.Answered;
        if (IsCorrectTile(layout_.Gaps[gap], tile->Text))
            ++result.Correct;
        else if (!State().Has(ControlState::SilentCheck))
            GlideTile(*tile, NoItem);
    }
    return result;
}

// Several questions count one each; of a single question, each box counts.
TExerciseResult TVekControl::EvaluateCheckBoxes()
{
    auto& boxes = layout_.CheckBoxes;
    for (TCheckBox& box : boxes)
        box.Flagged = box.GroupAnswered && IsWrong(box) && !State().Has(ControlState::SilentCheck);
    if (const int groups = CountGroups(boxes); groups > 1)
        return {groups, groups - CountGroups(boxes, IsWrong), AnyAnswered(Count(boxes, &TCheckBox::GroupAnswered))};
    return {int(boxes.size()), int(boxes.size()) - Count(boxes, IsWrong),
            AnyAnswered(Count(boxes, &TCheckBox::Checked))};
}

TExerciseResult TVekControl::EvaluateMarks()
{
    TExerciseResult result{.Answered = AnyAnswered(Count(layout_.MarkWords, &TMarkWordPosition::Marked))};
    for (TMarkWordPosition& mark : layout_.MarkWords) {
        result.Total += mark.Marked || mark.IsTarget;
        result.Correct += mark.Marked && mark.IsTarget;
        mark.Flagged = !State().Has(ControlState::SilentCheck);
    }
    return result;
}

std::optional<TSentenceErrorInfo> TVekControl::CheckGap(const TGapPos& gap, const QString& typed,
                                                        bool forSolution) const
{
    const TSentence* sentence = ExerciseData ? ExerciseData->Sentences.Find(gap.Key) : nullptr;
    if (!sentence)
        return std::nullopt;
    TSentencesCheckRes results =
        CheckSentences({TSentenceData(gap.Key, NarrowTypedText(typed))}, ExerciseData->Sentences,
                       forSolution ? SolutionOptions : EvaluationOptions);
    return results.empty() ? std::nullopt : std::optional(std::move(results.front()));
}

TExerciseResult TVekControl::EvaluateTyped()
{
    CloseEditor();
    errors_.clear();
    TExerciseResult result{.Total = int(layout_.Gaps.size()), .Answered = Count(layout_.Gaps, HasEntry)};
    // A gap that no sentence can check keeps what was typed, and costs nothing.
    result.Correct = result.Answered;
    int points = result.Answered * FullPenalty;
    for (int index = 0; index < result.Total; ++index) {
        TGapPos& gap = layout_.Gaps[index];
        const auto check = HasEntry(gap) ? CheckGap(gap, gap.Entry, false) : std::nullopt;
        gap.CheckedWrong = check && check->Category != CheckCategory::Terrific;
        points -= check ? Penalty(*check) : 0;
        result.Correct -= gap.CheckedWrong;
        if (gap.CheckedWrong && !State().Has(ControlState::SilentCheck))
            errors_.emplace(index, *check);
    }
    result.Score = MulDiv(points, 100, result.Total * FullPenalty);
    return result;
}

TResultState TVekControl::GetResultState()
{
    EnsureLayout();
    StoreEditorText();
    if (Mode == MultipleChoice)
        return Progress(CountGroups(layout_.CheckBoxes, &TCheckBox::GroupAnswered), CountGroups(layout_.CheckBoxes));
    if (layout_.Gaps.empty())
        return Mode == FillIn || Mode == DragDrop ? TResultState::Complete : TResultState::None;
    if (Mode == Marking)
        return Count(layout_.MarkWords, &TMarkWordPosition::Marked) > 0 ? TResultState::Complete : TResultState::None;
    return Progress(Count(layout_.Gaps, HasEntry), int(layout_.Gaps.size()));
}

void TVekControl::StartErrorBlink()
{
    errorBlinkOn_ = false;
    if (!IsTypedMode(Mode) || !errors_.empty())
        errorTimer_.start();
}

void TVekControl::StopErrorBlink()
{
    errorTimer_.stop();
    errorBlinkOn_ = false;
    Invalidate();
}

TRect TVekControl::ErrorRect(TErrorPlace place) const
{
    const TGapPos& gap = layout_.Gaps[place.Gap];
    const TErrorPosInfo& error = errors_.at(place.Gap).Positions[place.Error];
    const auto [left, right] = GetTextRangeExtent(gap.Entry, error.Position, error.Length, [this](const QString& text) {
        return UniGetTextExtent(Font(), text).Width;
    });
    const int origin = EntryOrigin(gap).X;
    return {origin + left, gap.Rect.Top, origin + right, gap.Rect.Bottom};
}

// The characters hold still while their error is explained. A gap that is not wrong, whether right or empty, leaves
// a shown explanation as it is.
void TVekControl::HoverErrors(TPoint point)
{
    const int gap = IndexAt(layout_.Gaps, point);
    if (gap != NoItem && !layout_.Gaps[gap].CheckedWrong)
        return;
    TErrorPlace hovered;
    if (const auto errors = errors_.find(gap); errors != errors_.end()) {
        for (int error = int(errors->second.Positions.size()) - 1; error >= 0; --error) {
            if (ErrorRect({errors->first, error}).Contains(point))
                hovered = {errors->first, error};
        }
    }
    if (hovered == explained_)
        return;
    HideErrorExplanation();
    if (hovered.Gap == NoItem)
        return;
    const TSentenceErrorInfo& result = errors_.at(hovered.Gap);
    if (const auto text = Explanation(result, result.Positions[hovered.Error])) {
        explained_ = hovered;
        StopErrorBlink();
        CloseEditor();
        SendToForm(AppMessage::ShowErrorBubble, TErrorBubble{*text, RectOnScreen(ErrorRect(hovered))});
    }
}

void TVekControl::HideErrorExplanation()
{
    if (std::exchange(explained_, {}).Gap == NoItem)
        return;
    StartErrorBlink();
    SendToForm(AppMessage::HideErrorBubble);
}

bool TVekControl::ShowSolution(bool immediate)
{
    EnsureLayout();
    HideErrorExplanation();
    StopErrorBlink();
    if (IsTypedMode(Mode))
        return SolveTyped(immediate);
    if (Mode == Intro || Mode == Extro)
        return false;

    if (IsTileMode(Mode))
        SolveTiles(!immediate);
    for (TCheckBox& box : layout_.CheckBoxes) {
        box.Checked = box.IsCorrect;
        box.GroupAnswered = true;
    }
    for (TMarkWordPosition& mark : layout_.MarkWords)
        mark.Marked = mark.IsTarget;
    IncludeState(ControlState::AllRight);
    return false;
}

// Unless all are asked for, the learner gets the solution of one gap: the one being edited, or edited last.
bool TVekControl::SolveTyped(bool immediate)
{
    CloseEditor();
    errors_.clear();
    const bool all = immediate || CycleChoices;
    bool solved = true;
    for (int index = 0; index < std::ssize(layout_.Gaps); ++index) {
        TGapPos& gap = layout_.Gaps[index];
        const bool wanted = all || index == lastGap_;
        const auto check = wanted || gap.Visited ? CheckGap(gap, all ? QString() : gap.Entry, true) : std::nullopt;
        if (!check || check->Category == CheckCategory::Terrific)
            continue;
        // Of a sentence that has only known wrong answers, the learner keeps what was typed.
        const bool solvable = !check->Corrected.empty();
        if (wanted && solvable)
            gap.Entry = AnsiToWide(check->Corrected);
        solved &= wanted && solvable;
    }
    if (solved && IsSolved())
        IncludeState(ControlState::AllRight);
    if (immediate || layout_.Gaps.empty())
        return solved;
    lastGap_ = (lastGap_ + 1) % int(layout_.Gaps.size());
    if (!State().HasAny({ControlState::InputClosed, ControlState::Disabled}))
        OpenEditor(lastGap_);
    return solved;
}

void TVekControl::SolveTiles(bool animated)
{
    ReleaseMouse();
    const auto move = [&](TTile& tile, int gap) { animated ? GlideTile(tile, gap) : PutTile(tile, gap); };
    for (TTile& tile : tiles_) {
        if (tile.Gap != NoItem && !IsCorrectTile(layout_.Gaps[tile.Gap], tile.Text))
            move(tile, NoItem);
    }
    for (int index = 0; index < std::ssize(layout_.Gaps); ++index) {
        const TGapPos& gap = layout_.Gaps[index];
        if (HasEntry(gap))
            continue;
        TTile* tile = FindFreeTile([&](const TTile& free) { return free.Text == gap.Solution(); });
        if (!tile)
            tile = FindFreeTile([&](const TTile& free) { return IsCorrectTile(gap, free.Text); });
        if (!tile)
            throw Exception(Format("Could not find drag item (%d|%d|%s)!", index, tiles_.size(), gap.Solution()));
        move(*tile, index);
    }
}
