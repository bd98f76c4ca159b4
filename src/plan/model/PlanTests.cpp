// What follows from a finished test: the next folder, a results page, a review or a course of the learner's own.
#include "plan/model/SagiPlan.h"

#include "base/BFMisc.h"
#include "base/program/CourseSettings.h"
#include "coursedata/course/ExIF.h"
#include "plan/model/NodeFactory.h"
#include "platform/core/Clock.h"
#include "platform/core/Numbers.h"

#include <algorithm>

namespace {

constexpr std::array CheckedCategories = {TSkillCategory::Grammar,       TSkillCategory::Vocabulary,
                                          TSkillCategory::Comprehension, TSkillCategory::Listening,
                                          TSkillCategory::Translation,   TSkillCategory::Writing};

bool IsCheckSection(const TPlanNode& node)
{
    return node.Proxy.QuickCheck || node.Proxy.Review;
}

void CollectTestable(TPlanNode& node, TUniqueProxyNodeList& exercises)
{
    if (IsCheckSection(node) || node.Proxy.QuickCheckReviewExclude)
        return;
    if (node.Kind() == inExercise && node.Proxy.GetTestable())
        exercises.Add(&node);
    for (TPlanNode* child : node.Children())
        CollectTestable(*child, exercises);
}

// The exercises since the last quick check or review.
TNodeList CandidatesBefore(const TPlanNode& quickCheck)
{
    TUniqueProxyNodeList exercises;
    for (TPlanNode* node = quickCheck.PrevSibling(); node && !IsCheckSection(*node); node = node->PrevSibling())
        CollectTestable(*node, exercises);
    return exercises.Nodes();
}

TNodeList OfCategory(TNodeList exercises, TSkillCategory category)
{
    std::erase_if(exercises, [&](const TPlanNode* node) {
        return TSkillCategory(ExerciseInterface().GetCategoryIndex(node->ID())) != category;
    });
    return exercises;
}

// What a quick check asks and judges by: no sentence exercises, and none that shows its text first.
TNodeList CheckableOfCategory(const TNodeList& exercises, TSkillCategory category)
{
    TNodeList checkable = OfCategory(exercises, category);
    std::erase_if(checkable, [](const TPlanNode* node) {
        return !node->Proxy.GetTestable() || node->Proxy.GetSentenceExercise() ||
               ExerciseInterface().HasOptionFlag(node->ID(), ExerciseOption::StaticBefore);
    });
    return checkable;
}

void MoveAtRandom(TNodeList& from, TNodeList& to, std::ptrdiff_t count)
{
    for (; count > 0 && !from.empty(); --count) {
        const auto drawn = from.begin() + Random(int(from.size()));
        to.push_back(*drawn);
        from.erase(drawn);
    }
}

bool HasEnoughAnswers(const TNodeProxy3& quickCheck, const TNodeList& candidates)
{
    const auto answered = std::ranges::count_if(candidates, [](const TPlanNode* node) {
        return node->Proxy.ContentAvailableCount > 0 || node->Proxy.PronunciationAvailableCount > 0;
    });
    return answered >= IntOrPercentOf(quickCheck.QuickCheckThreshold, Settings().QuickCheckThresholdDefault,
                                      int(candidates.size()));
}

// One exercise of each category, then more or fewer until the count is met.
TNodeList PickQuickCheck(const TNodeProxy3& quickCheck, const TNodeList& candidates)
{
    TNodeList picked;
    TNodeList others;
    for (const TSkillCategory category : CheckedCategories) {
        TNodeList ofCategory = CheckableOfCategory(candidates, category);
        MoveAtRandom(ofCategory, picked, 1);
        others.insert(others.end(), ofCategory.begin(), ofCategory.end());
    }
    const int count = IntOrPercentOf(quickCheck.QuickCheckCount, Settings().QuickCheckCountDefault, int(picked.size()));
    MoveAtRandom(picked, others, std::ssize(picked) - count);
    MoveAtRandom(others, picked, count - std::ssize(picked));
    return picked;
}

// The worse the average of the checked exercises, the more are repeated.
int ReviewPickCount(const TNodeList& checked)
{
    std::int64_t sum = 0;
    int count = 0;
    for (const TPlanNode* node : checked) {
        if (node->Proxy.ContentResultCount > 0) {
            sum += node->Proxy.ContentResultSum;
            ++count;
        }
    }
    constexpr std::array RepeatOneBelow = {40, 60, 80};
    return count == 0 ? 0 : int(std::ranges::count_if(RepeatOneBelow, [&](int limit) { return sum / count < limit; }));
}

TNodeList PickReview(TPlanNode& quickCheck, const TNodeProxy3& review)
{
    const TNodeList candidates = CandidatesBefore(quickCheck);
    const TNodeList checked = quickCheck.Collect(IsOfKind(inExercise));
    TNodeList picked;
    // The review may repeat any exercise of a category, also those that the check leaves out.
    for (const TSkillCategory category : CheckedCategories) {
        TNodeList ofCategory = OfCategory(candidates, category);
        MoveAtRandom(ofCategory, picked, ReviewPickCount(CheckableOfCategory(checked, category)));
    }
    const int count = IntOrPercentOf(review.ReviewCount, Settings().ReviewCountDefault, int(picked.size()));
    TNodeList dropped;
    MoveAtRandom(picked, dropped, std::ssize(picked) - count);
    return picked;
}

bool Passes(const TNodeProxy3& test)
{
    return test.EnableThreshold == 0 || (test.EnableThreshold > 0 && test.GetContentAverage() > test.EnableThreshold);
}

bool AllExercisesDone(const TPlanNode& node)
{
    if (node.Kind() == inFolder)
        return std::ranges::all_of(node.Children(), [](const TPlanNode* child) { return AllExercisesDone(*child); });
    return node.Kind() != inExercise || node.Proxy.GetDone();
}

TCategoryThresholds CategoryAverages(TPlanNode& test)
{
    TCategoryThresholds averages = NoThresholds;
    for (std::size_t category = 0; category < averages.size(); ++category) {
        const QString name = SkillShortNames[category];
        if (const TPlanNode* part = test.Find([&](const TPlanNode& n) { return SameText(n.Proxy.Category, name); })) {
            const bool isSpoken = TSkillCategory(category) == TSkillCategory::Pronunciation;
            averages[category] = isSpoken ? part->Proxy.GetPronunciationAverage() : part->Proxy.GetContentAverage();
        }
    }
    return averages;
}

} // namespace

bool TSagiPlan::IsTestComplete(TPlanNode& node)
{
    if (node.Kind() != inFolder)
        return AllExercisesDone(node);
    const bool complete =
        std::ranges::all_of(node.Children(), [&](TPlanNode* child) { return IsTestComplete(*child); });
    if (complete != node.Proxy.GetDone())
        summedRevision_ = 0;
    node.Proxy.SetDone(complete);
    return complete;
}

TPlanNode* TSagiPlan::GetTestChainTop(TPlanNode* node)
{
    TPlanNode* top = nullptr;
    for (; node && node->Proxy.Test; node = node->Parent())
        top = node;
    return top;
}

TPlanNode* TSagiPlan::FindTestAncestor(TPlanNode* node)
{
    return Settings().DurationFromExercise ? node : GetTestChainTop(node);
}

// A quick check without a threshold of its own passes whatever it scores, so its review is filled, not opened.
TPlanNode* TSagiPlan::NextFolder(const TPlanNode& test)
{
    TPlanNode* next = test.NextSibling();
    if (next && next->Proxy.Review && test.Proxy.QuickCheck && test.Proxy.EnableThreshold == 0)
        return nullptr;
    return next && next->Kind() == inFolder ? next : nullptr;
}

TPlanNode* TSagiPlan::FindExtroBeside(const TPlanNode& test)
{
    for (TPlanNode* sibling : test.Parent()->Children()) {
        if (sibling->Proxy.ExtroNode || IsExerciseOfType(sibling->Proxy, TExerciseType::Extro))
            return sibling;
    }
    return nullptr;
}

TPlanNode* TSagiPlan::FindFirstExtroExercise() const
{
    return Root().Find([](const TPlanNode& node) { return IsExerciseOfType(node.Proxy, TExerciseType::Extro); });
}

void TSagiPlan::RunAfterTestStep(TPlanNode& test)
{
    if (TPlanNode* next = NextFolder(test); next && Passes(test.Proxy)) {
        next->Proxy.Disabled = false;
        SetDisabled(*next, false);
        SetExpanded(*next, true);
        RecordProperties(*next);
    } else if (TPlanNode* extro = FindExtroBeside(test)) {
        ShowExtroResults(*extro);
        MakeOnlySelected(*extro);
    } else if (test.Proxy.QuickCheck) {
        FillReview(test);
    } else if (test.Proxy.ResultsFolderID == 0) {
        EvaluateTest(test);
    } else if (TPlanNode* results = FindNodeByID(test.Proxy.ResultsFolderID)) {
        FillResultsFolder(test, *results);
    }
}

// Category results are not stored, so a loaded plan gets them as the end of each test gave them.
void TSagiPlan::RefillResultsFolders()
{
    for (TPlanNode* test : Root().Collect([](const TPlanNode& node) { return node.Proxy.ResultsFolderID != 0; })) {
        const bool finished =
            GetTestChainTop(test) == test && test->Find(IsOfKind(inExercise)) && AllExercisesDone(*test);
        const bool leadsElsewhere =
            (NextFolder(*test) && Passes(test->Proxy)) || FindExtroBeside(*test) || test->Proxy.QuickCheck;
        if (TPlanNode* results = FindNodeByID(test->Proxy.ResultsFolderID); results && finished && !leadsElsewhere)
            FillResultsFolder(*test, *results);
    }
}

void TSagiPlan::FillFollowingQuickChecks(TPlanNode& node)
{
    for (const TPlanNode* level = &node; level; level = level->Parent()) {
        TPlanNode* next = level->NextSibling();
        while (next && !next->Proxy.QuickCheck)
            next = next->NextSibling();
        if (next)
            FillQuickCheck(*next);
    }
}

void TSagiPlan::FillQuickCheck(TPlanNode& quickCheck)
{
    if (quickCheck.ChildCount() > 0 || quickCheck.Proxy.Excluded)
        return;
    const TNodeList candidates = CandidatesBefore(quickCheck);
    if (!HasEnoughAnswers(quickCheck.Proxy, candidates))
        return;
    const TNodeList picked = PickQuickCheck(quickCheck.Proxy, candidates);
    if (picked.empty())
        return;

    const TUpdate update(*this);
    for (const TPlanNode* exercise : picked)
        CopyTo(*exercise, quickCheck, AttachMode::AddChildLast, CopyMode::Fresh);
    for (TPlanNode* node : quickCheck.Collect()) {
        node->Proxy.SetReadOnly(true);
        node->Proxy.Test = true;
    }
    quickCheck.Proxy.Disabled = false;
    SetDisabled(quickCheck, false);
    SetExpanded(quickCheck, true);
    PropagateResults();
}

void TSagiPlan::FillReview(TPlanNode& quickCheck)
{
    TPlanNode* review = quickCheck.NextSibling();
    if (!review || review->Kind() != inFolder || review->ChildCount() > 0)
        return;
    const TNodeList picked = PickReview(quickCheck, review->Proxy);
    if (picked.empty())
        return;

    const TUpdate update(*this);
    // The copies then lose their test marks and captions, as all do that come into such a folder.
    review->Proxy.Test = review->Proxy.Hidden = false;
    for (const TPlanNode* exercise : picked)
        CopyTo(*exercise, *review, AttachMode::AddChildLast, CopyMode::Fresh);
    for (TPlanNode* node : review->Collect())
        node->Proxy.SetReadOnly(true);
    SetVisible(*review, true);
    SetExpanded(*review, true);
    PropagateResults();
}

void TSagiPlan::ShowExtroResults(TPlanNode& extro)
{
    const TUpdate update(*this);
    const TPlanNode& folder = *extro.Parent();
    TCategoryFolderResultWrapper results = SumCategories(folder);
    for (const TPlanNode* child : folder.Children()) {
        const TNodeProxy3& test = child->Proxy;
        if (test.SagiNodeType == inFolder && test.Test)
            results.AddResult(test.CaptionID,
                              test.ContentResultCount < 1 ? test.GetPronunciationAverage() : test.GetContentAverage());
    }
    extro.Proxy.CategoryResults = std::make_shared<TCategoryFolderResultWrapper>(std::move(results));
    SetVisible(extro, folder.Proxy.ContentAvailableCount > 0 || folder.Proxy.PronunciationAvailableCount > 0);
}

void TSagiPlan::FillResultsFolder(TPlanNode& test, TPlanNode& resultsFolder)
{
    const TUpdate update(*this);
    SetVisible(resultsFolder, true);
    resultsFolder.Proxy.ClearCategoryResults();
    for (const TPlanNode* child : test.Children()) {
        const TNodeProxy3& part = child->Proxy;
        resultsFolder.Proxy.AddCategoryResult(part.CaptionID, part.ContentResultSum < 1 ? part.GetPronunciationAverage()
                                                                                        : part.GetContentAverage());
    }
}

void TSagiPlan::EvaluateTest(TPlanNode& test)
{
    const TUpdate update(*this);
    const TCategoryThresholds thresholds = CategoryAverages(test);
    if (const TPlanNode* curriculums = FindSection(&TNodeProxy3::MyCurriculums)) {
        if (TPlanNode* query = test.PrevSibling(); query && curriculums->Contains(&test)) {
            const auto item = [&](int index) {
                return StrToIntDef(query->Proxy.QueryData.section(u'|', index, index), 0);
            };
            CreateExamFromFeatures(*query, item(0), item(1), thresholds);
        }
    } else if (TPlanNode* master = test.Proxy.MasterCourse ? FindNodeByID(test.Proxy.MasterCourse) : nullptr) {
        TPlanNode& course = CopyTo(*master, test, AttachMode::InsertAfter, CopyMode::Fresh);
        PruneExamCopy(course, thresholds, {ExamPruning::LoneDialogs, ExamPruning::EmptyFolders}, false);
        course.Proxy.CaptionID = test.Proxy.PersonalizedCourseName;
        UpdateNodeCaption(course.Proxy);
        ShowCopyOfTemplate(course);
    }
}
