// Storing scores and times, summing them up the tree, and clearing them again.
#include "plan/model/SagiPlan.h"

#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "coursedata/course/ExIF.h"
#include "plan/model/NodeFactory.h"
#include "platform/core/Clock.h"

#include <algorithm>

namespace {

using P = TNodeProxy3;

// The groups that folders sum up.
constexpr struct
{
    int P::*Sum;
    int P::*Count;
    int P::*Available;
} SummedGroups[] = {{&P::ContentResultSum, &P::ContentResultCount, &P::ContentAvailableCount},
                    {&P::PronunciationResultSum, &P::PronunciationResultCount, &P::PronunciationAvailableCount}};

bool IsContainer(const TNodeProxy3& node)
{
    return node.IsFolder() && !node.Templates;
}

// The numbers come from a file, so a sum must not overflow.
void Add(int& sum, int value)
{
    sum = int(std::clamp<std::int64_t>(std::int64_t(sum) + value, INT_MIN, INT_MAX));
}

// A node that does not count in a group's average keeps its score, but gives its folder none of it: a spoken score
// of a written exercise or of a test, or one of an exercise that the course has dropped since, would lift the
// folder's percent, even above 100.
int CountedSum(int sum, int count)
{
    return count > 0 ? sum : 0;
}

void CountLeaf(TNodeProxy3& leaf)
{
    const TExerciseClass scores = ExerciseInterface().GetExerciseClass(leaf.ID);
    leaf.ContentResultCount = scores.Has(ExerciseClass::Written) && !leaf.GetSentenceExercise();
    leaf.PronunciationResultCount = (scores.Has(ExerciseClass::Spoken) && !leaf.Test) ||
                                    ExerciseInterface().GetExerciseType(leaf.ID) == TExerciseType::SpeechRecognition;
}

void SumScores(TPlanNode& folder)
{
    TNodeProxy3& sums = folder.Proxy;
    for (const auto& [sum, count, available] : SummedGroups)
        sums.*sum = sums.*count = sums.*available = 0;
    bool allDone = folder.ChildCount() > 0;
    for (const TPlanNode* node : folder.Children()) {
        const TNodeProxy3& child = node->Proxy;
        if (child.StopsResultPropagation())
            continue;
        for (const auto& [sum, count, available] : SummedGroups) {
            Add(sums.*sum, CountedSum(child.*sum, child.*count));
            Add(sums.*count, child.*count);
            Add(sums.*available, child.*available);
        }
        allDone &= child.GetDone();
    }
    sums.SetDone(allDone);
}

void SumTimesAndNotes(TPlanNode& folder)
{
    TNodeProxy3& sums = folder.Proxy;
    sums.Date = sums.Elapsed = 0;
    bool hasBookmark = false;
    int duration = 0;
    for (const TPlanNode* node : folder.Children()) {
        const TNodeProxy3& child = node->Proxy;
        if (!child.StopsTimePropagation()) {
            sums.Date = std::max(sums.Date, child.Date);
            Add(sums.Elapsed, child.Elapsed);
        }
        hasBookmark |= child.States.HasAny({npsBookmarkVisible, npsBookmarkOutline});
        Add(duration, child.Duration != 0 ? child.Duration : child.ExamDuration);
    }
    sums.SetBookmarkOutline(hasBookmark);
    // The learner sets the duration of an exam.
    if (sums.Test && !sums.MyExams && !sums.Exam && !sums.ExamExercises && !sums.ExamContent)
        sums.ExamDuration = sums.Duration != 0 ? sums.Duration : duration;
}

void AddCategories(const TPlanNode& node, std::array<TCategoryResult, SkillCategoryCount>& totals)
{
    for (const TPlanNode* child : node.Children()) {
        if (!child->Proxy.StopsResultPropagation())
            AddCategories(*child, totals);
    }
    const TNodeProxy3& leaf = node.Proxy;
    if (node.ChildCount() > 0 || leaf.IsVocabulary() ||
        (leaf.ContentResultCount < 1 && leaf.PronunciationResultCount < 1))
        return;
    const int category = ExerciseInterface().GetCategoryIndex(leaf.ID);
    if (TSkillCategory(category) == TSkillCategory::Pronunciation)
        totals[category] += {CountedSum(leaf.PronunciationResultSum, leaf.PronunciationResultCount),
                             leaf.PronunciationResultCount, leaf.PronunciationAvailableCount};
    else
        totals[category] += {CountedSum(leaf.ContentResultSum, leaf.ContentResultCount), leaf.ContentResultCount,
                             leaf.ContentAvailableCount};
}

bool IsResetCandidate(const TPlanNode& node)
{
    if (node.Kind() == inWord)
        return node.Parent()->Proxy.DictionaryGlobal;
    if (node.Kind() == inWordFolder)
        return node.Proxy.DictionaryGlobal;
    return node.Kind() >= inCourse && node.Kind() <= inExercise && !node.Proxy.ExamContent && !node.Proxy.GetGrayed();
}

} // namespace

void TSagiPlan::StoreContentResult(int parentID, int id, int score)
{
    TPlanNode* node = FindNode(parentID, id);
    if (!node)
        return;
    const TUpdate update(*this);
    TNodeProxy3& proxy = node->Proxy;
    proxy.SetDone(true);
    proxy.Date = Now();
    proxy.ContentResultSum = score;
    proxy.ContentAvailableCount = 1;
    Add(proxy.ContentCorrectionCount, 1);
    PropagateFrom(*node);
    WriteDelta(*node, TChangeOperation::Update);
    WriteSelectDeltas(parentID, id);

    if (TPlanNode* test = GetTestChainTop(node); test && IsTestComplete(*test))
        RunAfterTestStep(*test);
    FillFollowingQuickChecks(*node);
}

void TSagiPlan::StorePronunciationResult(int parentID, int id, int score, bool done)
{
    TPlanNode* node = FindNode(parentID, id);
    if (!node)
        return;
    const TUpdate update(*this);
    TNodeProxy3& proxy = node->Proxy;
    const bool finishes = done && !proxy.GetDone();
    proxy.SetDone(proxy.GetDone() || done);
    proxy.Date = Now();
    proxy.PronunciationResultSum = score;
    proxy.PronunciationAvailableCount = 1;
    Add(proxy.PronunciationCorrectionCount, 1);
    PropagateFrom(*node);
    WriteDelta(*node, TChangeOperation::Update);

    // A spoken exercise stores a score for every word said, so what a finished test leads to follows only the store
    // that makes the exercise done: where that finishes the test, nothing else would, as no written answer comes.
    if (TPlanNode* test = GetTestChainTop(node); test && IsTestComplete(*test) && finishes)
        RunAfterTestStep(*test);
}

void TSagiPlan::MarkNodeDone(int parentID, int id)
{
    TPlanNode* top = FindNode(parentID, id);
    if (!top)
        return;
    const TUpdate update(*this);
    for (TPlanNode* node : top->Collect([&](const TPlanNode& n) { return &n == top || n.Kind() == inExercise; })) {
        if (!node->Proxy.GetDone()) {
            node->Proxy.SetDone(true);
            RecordProperties(*node);
            summedRevision_ = 0;
        }
    }
}

void TSagiPlan::SetNodeElapsed(int parentID, int id, int seconds)
{
    if (TPlanNode* node = FindNode(parentID, id)) {
        const TUpdate update(*this);
        node->Proxy.Elapsed = seconds;
        PropagateFrom(*node);
        RecordProperties(*node);
    }
}

void TSagiPlan::AddElapsedTime()
{
    ICourseScreen* screen = CurrentScreen();
    TPlanNode* node = screen && !FrameState().PlanFolderPrinting ? FindNode(screen->NodeKey()) : nullptr;
    if (!node)
        return;
    const TUpdate update(*this);
    const TSagiNodeType kind = node->Kind();
    if (kind == inWord) {
        AddWordTime(*node, screen->GetElapsedSeconds());
    } else if (kind == inDialog || kind == inUnitText || kind == inExercise || kind == inConversation) {
        Add(node->Proxy.Elapsed, screen->GetElapsedSeconds());
        WriteDelta(*node, TChangeOperation::Update);
        PropagateFrom(*node);
    }
}

void TSagiPlan::AddWordTime(TPlanNode& word, int seconds)
{
    for (TPlanNode* folder = word.Parent(); folder->Kind() == inWordFolder; folder = folder->Parent()) {
        Add(folder->Proxy.Elapsed, seconds);
        RecordProperties(*folder);
    }
    PropagateFrom(word);
}

bool TSagiPlan::GetNodeResult(int id, int& percent) const
{
    const TPlanNode* node = FindNodeByID(id);
    percent = 0;
    if (!node)
        return false;
    const bool isSpoken = node->Proxy.Category == SkillShortNames[int(TSkillCategory::Pronunciation)];
    percent = isSpoken ? node->Proxy.GetPronunciationAverage() : node->Proxy.GetContentAverage();
    return node->Proxy.GetDone();
}

void TSagiPlan::PropagateResults()
{
    const TUpdate update(*this);
    // Resetting and demonstrating change words without telling each.
    dictionaryProgressRevision_ = 0;
    if (TPlanNode* course = GetFirstPlanNode())
        SumSubtreeResults(*course, false, false);
    summedRevision_ = Revision();
}

// When all else is summed up, one node's change reaches only its ancestors.
void TSagiPlan::PropagateFrom(TPlanNode& node)
{
    if (summedRevision_ != Revision())
        return PropagateResults();
    for (TPlanNode* folder = &node; folder; folder = folder->Parent()) {
        if (IsContainer(folder->Proxy)) {
            SumScores(*folder);
            SumTimesAndNotes(*folder);
        }
    }
}

void TSagiPlan::SumSubtreeResults(TPlanNode& node, bool resultsStopped, bool timeStopped)
{
    TNodeProxy3& proxy = node.Proxy;
    if (proxy.IsVocabulary())
        return;
    proxy.ResultsStoppedAbove |= resultsStopped;
    proxy.TimeStoppedAbove |= timeStopped;
    if (!IsContainer(proxy))
        return CountLeaf(proxy);

    resultsStopped |= proxy.StopsResultPropagation();
    timeStopped |= proxy.StopsTimePropagation();
    for (TPlanNode* child : node.Children())
        SumSubtreeResults(*child, resultsStopped, timeStopped);
    NumberChildren(node);
    SumScores(node);
    SumTimesAndNotes(node);
}

void TSagiPlan::NumberChildren(TPlanNode& folder) const
{
    int number = 0;
    int testNumber = 0;
    for (TPlanNode* node : folder.Children()) {
        TNodeProxy3& child = node->Proxy;
        child.CaptionNumber = folder.Proxy.CaptionAutoNumbering && !child.CaptionSkipNumbering ? ++number : 0;
        if (child.SagiNodeType != inExercise || !child.Test || Settings().NoDefaultTestCaption)
            continue;
        child.CaptionIndex = ++testNumber;
        if (std::exchange(child.CaptionID, AppCaptionTask) != AppCaptionTask)
            UpdateNodeCaption(child);
    }
}

TCategoryFolderResultWrapper TSagiPlan::SumCategories(const TPlanNode& node)
{
    std::array<TCategoryResult, SkillCategoryCount> totals;
    AddCategories(node, totals);
    TCategoryFolderResultWrapper results;
    for (int category = 0; category < SkillCategoryCount; ++category)
        results.SetCategory(TSkillCategory(category), totals[category]);
    return results;
}

void TSagiPlan::ClearNodeResults(TNodeProxy3& proxy)
{
    proxy.ContentResultSum = proxy.ContentCorrectionCount = proxy.ContentAvailableCount = 0;
    proxy.PronunciationResultSum = proxy.PronunciationCorrectionCount = proxy.PronunciationAvailableCount = 0;
    proxy.DictationResultSum = proxy.DictationCorrectionCount = proxy.DictationAvailableCount = 0;
    proxy.SetDone(false);
}

bool TSagiPlan::CanReset(TPlanNode* node)
{
    if (!node || !IsResetCandidate(*node))
        return false;
    if (FrameState().DeveloperMode)
        return true;
    const TCourseSettings& settings = Settings();
    if (!settings.IgnoreNodeResetSetting) {
        if (const auto name = FindFirstSetPropName(node, {"ResetDisabled", "ResetEnabled"}); !name.empty())
            return name == "ResetEnabled";
    }
    return !settings.GlobalResetDisabled ||
           (settings.QuickCheckResetEnabled && (node->Proxy.Review || node->Proxy.QuickCheck));
}

void TSagiPlan::ResetSelected()
{
    const TUpdate update(*this);
    const TNodeList selected = SelectedNodes();
    // Resetting a quick check deletes its children, which may be selected too.
    for (const TNodeHandle& handle : std::vector<TNodeHandle>(selected.begin(), selected.end())) {
        if (CanReset(handle.Get()))
            ResetResults(*handle.Get());
    }
}

void TSagiPlan::ResetResults(TPlanNode& top)
{
    const TUpdate update(*this);
    ResetSubtree(top);
    RecordWholePlan();

    ICourseScreen* screen = CurrentScreen();
    if (!screen)
        return;
    TPlanNode* focused = FocusedNode();
    if (FrameState().ApplicationState == asExercise)
        ReloadExerciseBelow(top);
    else if (FrameState().ApplicationState == asFolder && top.Contains(focused) && focused->Proxy.QuickCheck)
        OpenNode(focused);
}

void TSagiPlan::ResetSubtree(TPlanNode& top)
{
    TNodeList toEmpty;
    for (TPlanNode* node : top.Collect()) {
        ResetNode(*node, toEmpty);
        if (node != &top && node->Proxy.Test)
            node->Proxy.Elapsed = 0;
    }
    for (const TNodeHandle& handle : std::vector<TNodeHandle>(toEmpty.begin(), toEmpty.end())) {
        if (TPlanNode* section = handle.Get())
            DeleteChildren(*section);
    }
    for (TPlanNode* quickCheck : top.Collect(HasFlag(&P::QuickCheck)))
        FillQuickCheck(*quickCheck);
    if (top.Find(IsOfKind(inWord))) {
        for (TPlanNode* folder : Root().Collect(IsOfKind(inWordFolder)))
            ApplySortDescriptor(*folder);
        RecomputeWordNodes();
    }
    PropagateResults();
}

void TSagiPlan::ResetNode(TPlanNode& node, TNodeList& toEmpty)
{
    if (node.Kind() == inWord) {
        if (node.Parent()->Proxy.DictionaryGlobal) {
            ClearNodeResults(node.Proxy);
            ShareWordResults(node);
        }
        return;
    }
    TPlanNode* next = node.NextSibling();
    if (node.Proxy.QuickCheck) {
        toEmpty.push_back(&node);
        node.Proxy.Disabled = true;
        SetDisabled(node, true);
        if (next && next->Proxy.Review) {
            toEmpty.push_back(next);
            next->Proxy.Hidden = true;
            SetVisible(*next, false);
        }
    }
    if (TPlanNode* test = node.Kind() == inFolder ? GetTestChainTop(&node) : nullptr) {
        TPlanNode* extro = FindExtroBeside(*test);
        if (extro && !NextFolder(*test))
            SetVisible(*extro, false);
    }
    if (TPlanNode* results = node.Proxy.ResultsFolderID ? FindNodeByID(node.Proxy.ResultsFolderID) : nullptr) {
        results->Proxy.FreeCategoryResults();
        SetVisible(*results, false);
    }
    ClearNodeResults(node.Proxy);
}

void TSagiPlan::ReloadExerciseBelow(TPlanNode& top)
{
    const int exerciseID = ExerciseInterface().Current().ID;
    ICourseScreen& screen = *CurrentScreen();
    if (!FindNode(screen.NodeKey()))
        return OpenNode(&top);
    if (!FindNodeByID(exerciseID, &top))
        return;
    ExerciseInterface().SelectExercise(exerciseID, true);
    if (Settings().FaceLiftStyle) {
        screen.ClearNavBar();
        screen.BuildNavBar();
    } else {
        screen.PrepareShow();
    }
}
