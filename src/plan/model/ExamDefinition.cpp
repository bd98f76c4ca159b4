#include "plan/model/ExamDefinition.h"

#include "base/program/AppTexts.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/Scores.h"
#include "coursedata/course/TextIF.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"

#include <cmath>
#include <set>

namespace {

constexpr int DefaultExerciseSeconds = 120;
constexpr int ShuffleMoves = 21;
constexpr double DurationAllowance = 1.5;

int WholeMinutes(int seconds)
{
    return (seconds + SecondsPerMinute - 1) / SecondsPerMinute * SecondsPerMinute;
}

bool IsEligible(const TPlanNode& node, int category)
{
    if (node.Kind() != inExercise || !node.Proxy.GetTestable() || node.Proxy.GetSentenceExercise())
        return false;
    return ExerciseInterface().GetExerciseClass(node.ID()).Has(ExerciseClass::Written) &&
           category >= TExamDefinition::FirstCategory && category <= TExamDefinition::LastCategory;
}

} // namespace

TExamDefinition::TExamDefinition(TSagiPlan& plan, TPlanNode& examExercises) : plan_(plan), exam_(&examExercises)
{
    for (int category = FirstCategory; category <= LastCategory; ++category)
        Choose(category, true);
}

int TExamDefinition::ExerciseSeconds(const TPlanNode& exercise)
{
    return ExerciseInterface().GetDuration(exercise.ID(), DefaultExerciseSeconds);
}

void TExamDefinition::CollectCandidates()
{
    counts_ = {};
    candidates_.clear();
    selection_.clear();
    TPlanNode* exam = exam_.Get();
    TPlanNode* topics = exam ? exam->PrevSibling() : nullptr;
    if (!topics)
        return;
    std::set<int> seen;
    for (TPlanNode* node : topics->Collect()) {
        const int category = node->Kind() == inExercise ? ExerciseInterface().GetCategoryIndex(node->ID()) : 0;
        if (!IsEligible(*node, category) || !seen.insert(node->ID()).second)
            continue;
        ++counts_.at(std::size_t(category));
        if (IsChosen(category))
            candidates_.push_back(node);
    }
    if (candidates_.size() < 2)
        return;
    for (int move = 0; move < ShuffleMoves; ++move) {
        const auto from = candidates_.begin() + Random(int(candidates_.size()));
        TPlanNode* node = *from;
        candidates_.erase(from);
        candidates_.insert(candidates_.begin() + Random(int(candidates_.size()) + 1), node);
    }
}

int TExamDefinition::MaximumMinutes() const
{
    int seconds = 0;
    for (const TPlanNode* candidate : candidates_)
        seconds += ExerciseSeconds(*candidate);
    return std::max(1, int(std::lround(WholeMinutes(seconds) * DurationAllowance)) / SecondsPerMinute);
}

void TExamDefinition::SelectByCount(int count)
{
    selection_.assign(candidates_.begin(), candidates_.begin() + std::clamp(count, 0, MaximumCount()));
}

void TExamDefinition::SelectByDuration(int seconds)
{
    selection_.clear();
    int sum = 0;
    for (TPlanNode* candidate : candidates_) {
        sum += ExerciseSeconds(*candidate);
        if (sum > seconds)
            break;
        selection_.push_back(candidate);
    }
}

int TExamDefinition::SelectionSeconds() const
{
    int seconds = 0;
    for (const TPlanNode* node : selection_)
        seconds += ExerciseSeconds(*node);
    return WholeMinutes(seconds);
}

void TExamDefinition::Apply()
{
    TPlanNode* exam = exam_.Get();
    if (!exam)
        return;
    const TSagiPlan::TUpdate update(plan_, PlanChange::Structure);
    plan_.DeleteChildren(*exam);
    for (const TPlanNode* exercise : selection_) {
        TPlanNode& copy = plan_.CopyTo(*exercise, *exam, AttachMode::AddChildLast, TSagiPlan::CopyMode::Fresh);
        for (TPlanNode* node : copy.Collect()) {
            node->Proxy.Test = true;
            node->Proxy.SetReadOnly(true);
        }
    }
    plan_.SetExpanded(*exam, true);
    plan_.PropagateResults();
    plan_.RecordWholePlan();
}

QString ExamSummary(int seconds, int exercises)
{
    if (seconds < 1)
        return {};
    const int minutes = seconds / SecondsPerMinute;
    return Format("%d %s | %d %s", minutes, GetAppText(minutes == 1 ? AppMinuteSingular : AppMinutePlural), exercises,
                  GetAppText(exercises == 1 ? AppExerciseSingular : AppExercisePlural));
}
