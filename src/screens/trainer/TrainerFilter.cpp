#include "screens/trainer/TrainerFilter.h"

#include "base/BFMisc.h"
#include "base/program/CourseSettings.h"
#include "coursedata/course/ExIF.h"
#include "plan/model/PlanTree.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

namespace {

// Few enough that most exercises stay in the order of their IDs, which keeps an exam close to the course's order.
constexpr int ShuffleMoves = 21;

enum FilterItem
{
    LessonsItem,
    CategoriesItem,
    TimeItem,
    TimeLockItem,
    CountItem,
    CountLockItem
};

QString Item(const QString& text, FilterItem item)
{
    return text.section(u'|', item, item);
}

int IntegerItem(const QString& text, FilterItem item)
{
    return StrToIntDef(Item(text, item).trimmed(), 0);
}

bool IsTrainerCategory(int category)
{
    return category >= FirstTrainerCategory && category <= LastTrainerCategory;
}

bool IsCollected(const TPlanNode& node)
{
    if (node.Kind() != inExercise || !node.Proxy.GetTestable())
        return false;
    TExerciseInterface& exercises = ExerciseInterface();
    return exercises.GetExerciseClass(node.ID()).Has(ExerciseClass::Written) &&
           IsTrainerCategory(exercises.GetCategoryIndex(node.ID()));
}

} // namespace

TTrainerFilter TTrainerFilter::Parse(const QString& text)
{
    TTrainerFilter filter;
    for (const QString& id : Item(text, LessonsItem).split(u',', Qt::SkipEmptyParts)) {
        bool isNumber = false;
        if (const int value = id.trimmed().toInt(&isNumber); isNumber)
            filter.LessonIDs.Add(value);
    }
    filter.CategoryMask = IntegerItem(text, CategoriesItem);
    filter.Time = std::max(IntegerItem(text, TimeItem), 0);
    filter.TimeLocked = TextIsTrue(Item(text, TimeLockItem));
    filter.Count = std::max(IntegerItem(text, CountItem), 0);
    filter.CountLocked = TextIsTrue(Item(text, CountLockItem));
    return filter;
}

QString TTrainerFilter::Text() const
{
    return Format("%s|%d|%d|%s|%d|%s", QString::fromStdString(LessonIDs.GetCommaText()), CategoryMask, Time,
                  TimeLocked ? "True" : "False", Count, CountLocked ? "True" : "False");
}

int TTrainerFilterManager::SelectExercises(const TPlanTree& plan, const QString& filter, TNodeList& exercises)
{
    TTrainerFilterManager manager(plan);
    manager.SetFilter(filter);
    manager.Select(false, manager.Count);
    exercises.insert(exercises.end(), manager.selection_.begin(), manager.selection_.end());
    return manager.Time;
}

void TTrainerFilterManager::SetFilter(const QString& text)
{
    TTrainerFilter filter = TTrainerFilter::Parse(text);
    LessonIDs = std::move(filter.LessonIDs);
    CategoryMask = filter.CategoryMask;
    Time = filter.Time;
    Count = filter.Count;
    Collect();
}

void TTrainerFilterManager::Collect()
{
    candidates_.clear();
    selection_.clear();
    TUniqueProxyNodeList collected;
    for (const int id : LessonIDs) {
        TPlanNode* lesson = plan_.FindNodeByID(id);
        for (TPlanNode* node = lesson; node; node = node->Next(lesson)) {
            if (IsCollected(*node))
                collected.Add(node);
        }
    }
    categoryCounts_.fill(0);
    const bool allCategories = Settings().TrainerExcludeCategory;
    for (TPlanNode* node : collected.Nodes()) {
        const int category = ExerciseInterface().GetCategoryIndex(node->ID());
        ++categoryCounts_[std::size_t(category)];
        if (allCategories || (unsigned(CategoryMask) >> category & 1) != 0)
            candidates_.push_back(node);
    }
    Shuffle();
}

void TTrainerFilterManager::Shuffle()
{
    if (candidates_.size() < 2)
        return;
    const int count = int(candidates_.size());
    for (int move = 0; move < ShuffleMoves; ++move) {
        const int to = Random(count);
        const int from = Random(count);
        TPlanNode* node = candidates_[std::size_t(from)];
        candidates_.erase(candidates_.begin() + from);
        candidates_.insert(candidates_.begin() + to, node);
    }
}

void TTrainerFilterManager::Select(bool byTime, int limit)
{
    selection_.clear();
    if (!byTime) {
        const auto count = std::clamp<std::ptrdiff_t>(limit, 0, std::ssize(candidates_));
        selection_.assign(candidates_.begin(), candidates_.begin() + count);
        return;
    }
    std::int64_t sum = 0;
    for (TPlanNode* node : candidates_) {
        sum += ExerciseInterface().GetDuration(node->ID(), DefaultTrainerExerciseSeconds);
        if (sum > limit)
            break;
        selection_.push_back(node);
    }
}

int TTrainerFilterManager::TotalDuration(const TNodeList& exercises)
{
    std::int64_t sum = 0;
    for (const TPlanNode* node : exercises)
        sum += ExerciseInterface().GetDuration(node->ID(), DefaultTrainerExerciseSeconds);
    return int(std::min<std::int64_t>(sum, INT_MAX));
}
