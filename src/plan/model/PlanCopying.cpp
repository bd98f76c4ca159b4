// Which nodes the learner may copy and move where, and what becomes of them there.
#include "plan/model/SagiPlan.h"

#include "base/program/CourseSettings.h"
#include "base/program/UserIDs.h"
#include "coursedata/course/UnitList.h"

namespace {

using P = TNodeProxy3;

// A plan file is read only to a certain depth. This leaves room for what the plan builds below the learner's folders.
constexpr int DeepestOwnLevel = TUnitList::MaxDepth / 4;

int Height(const TPlanNode& node)
{
    int below = 0;
    for (const TPlanNode* child : node.Children())
        below = std::max(below, Height(*child));
    return below + 1;
}

bool FitsBelow(const TPlanNode* node, const TPlanNode& target)
{
    return target.Depth() + (node ? Height(*node) : 1) <= DeepestOwnLevel;
}

bool IsFilledByThePlan(const TPlanNode& node)
{
    return node.HasAnyFlag({&P::QuickCheck, &P::Review});
}

void ClearPropagationStops(TNodeProxy3& node)
{
    node.StopResultPropagation = node.StopTimePropagation = false;
    node.ResultsStoppedAbove = node.TimeStoppedAbove = false;
}

} // namespace

bool TSagiPlan::IsLockedNode(const TPlanNode& node)
{
    return node.Kind() == inQuery || node.Kind() == inTrainer ||
           node.HasAnyFlag({&P::MyCurriculums, &P::MyCurriculum, &P::MyExamTrainer, &P::MyExamTraining, &P::MyExams,
                            &P::Exam, &P::ExamExercises, &P::ExamContent, &P::WordFolder});
}

bool TSagiPlan::CanDropOn(const TPlanNode* node, const TPlanNode* target, bool isCopy) const
{
    if (!target || (!target->Proxy.IsFolder() && target->Kind() != inWordFolder) || !FitsBelow(node, *target))
        return false;
    if (node && (node->Kind() == inCourse || FindChildWithID(target, isCopy ? nullptr : node, node->ID())))
        return false;
    // A move may add one child beyond the limit, which lets a full folder be rearranged.
    const int children = target->ChildCount() + (!node || isCopy);
    return (!target->Proxy.GetReadOnly() && children <= Settings().FolderItemLimit) ||
           target->HasAnyFlag({&P::CourseMyExercises, &P::ExamContent, &P::MyCurriculums, &P::MyExamTrainer});
}

bool TSagiPlan::CanCopyOrMove(const TPlanNode& node, bool isCopy, const TPlanNode* target) const
{
    if (!target)
        return false;
    if (!node.Proxy.IsVocabulary())
        return target->Kind() == inFolder && !target->HasAnyFlag({&P::MyExams, &P::Exam}) &&
               CanDropOn(&node, target, isCopy);

    if (target->Kind() != inWordFolder || target == DictionaryFolder() ||
        target->HasAnyFlag({&P::DictionaryGlobal, &P::DictionaryMyIndexCardBoxes, &P::DictionaryCompartment}))
        return false;
    if (node.Kind() == inWordFolder) {
        return &node != DictionaryFolder() && !target->Proxy.DictionaryIndexCardBox && FitsBelow(&node, *target) &&
               !node.HasAnyFlag({&P::DictionaryCompartment, &P::DictionaryIndexCardBox, &P::DictionaryMyIndexCardBoxes,
                                 &P::DictionaryMyWords, &P::DictionaryGlobal});
    }
    return !FindChildWithID(target, isCopy ? nullptr : &node, node.ID()) &&
           (isCopy ||
            !node.Parent()->HasAnyFlag({&P::DictionaryCompartment, &P::DictionaryIndexCardBox, &P::DictionaryGlobal}));
}

TPlanNode* TSagiPlan::CopyNode(const TPlanNode& source, TPlanNode& target, AttachMode mode)
{
    if (IsLockedNode(source) || IsFilledByThePlan(source) || !CanCopyOrMove(source, true, NewParent(target, mode)))
        return nullptr;
    const TUpdate update(*this);
    TPlanNode& copy = CopyTo(source, target, mode, CopyMode::Fresh);
    MakeFullyVisible(copy);
    return &copy;
}

bool TSagiPlan::MoveNode(TPlanNode& node, TPlanNode& target, AttachMode mode)
{
    if (node.Contains(&target) || !CanCopyOrMove(node, false, NewParent(target, mode)))
        return false;
    const TUpdate update(*this);
    MoveTo(node, target, mode);
    MakeFullyVisible(node);
    for (TPlanNode* moved : node.Collect())
        ResetMovedNode(*moved);
    return true;
}

TPlanNode& TSagiPlan::CopyTo(const TPlanNode& source, TPlanNode& target, AttachMode mode, CopyMode copyMode,
                             const TNodeTest& skip)
{
    const TUpdate update(*this);
    const auto isLeftOut = [&](const TPlanNode& node) {
        return IsLockedNode(node) || IsFilledByThePlan(node) || (skip && skip(node));
    };
    TPlanNode& copy = Attach(source.Clone(isLeftOut), target, mode);
    if (copyMode == CopyMode::Verbatim)
        return copy;
    for (TPlanNode* node : copy.Collect()) {
        if (node->Kind() == inFolder || node->Kind() == inWordFolder)
            SetNodeID(*node, NewUserID());
        if (copyMode == CopyMode::Fresh)
            ResetNodeCopy(*node);
    }
    return copy;
}

void TSagiPlan::ResetNodeCopy(TPlanNode& node)
{
    TNodeProxy3& copy = node.Proxy;
    copy.ExamExercises = copy.MyExams = copy.ExamContent = false;
    copy.ContentFeature = copy.GrammarFeature = copy.IntentionFeature = copy.PronunciationFeature = false;
    copy.DescriptionID = copy.MasterCourse = copy.LearningGoalIndex = 0;
    ClearPropagationStops(copy);
    copy.SetStateFlag(
        {npsReadOnly, npsGrayed, npsShowSolved, npsBookmarkVisible, npsBookmarkCollapsed, npsBookmarkOutline}, false);
    ClearNodeResults(copy);
    copy.Date = copy.BookmarkDate = 0;
    copy.Elapsed = copy.Duration = 0;
    copy.BookmarkText.clear();
    copy.BookmarkLeft = copy.BookmarkTop = copy.BookmarkWidth = copy.BookmarkHeight = 0;
    AdaptToParent(node);

    // A word has one result wherever it stands.
    if (const TPlanNode* master = node.Kind() == inWord ? FindChildByID(GlobalDictionary(), node.ID()) : nullptr) {
        copy.AssignResults(master->Proxy);
        copy.Date = master->Proxy.Date;
    }
}

void TSagiPlan::ResetMovedNode(TPlanNode& node)
{
    if (node.Kind() == inExercise && !node.Parent()->Proxy.ExamContent) {
        ClearPropagationStops(node.Proxy);
        node.Proxy.SetGrayed(false);
    }
    AdaptToParent(node);
}

void TSagiPlan::AdaptToParent(TPlanNode& node)
{
    TNodeProxy3& proxy = node.Proxy;
    const bool insideTest = node.Parent()->Proxy.Test;
    proxy.Test = insideTest || (proxy.Test && node.Kind() != inExercise);
    if (node.Kind() == inExercise) {
        if (!proxy.Test)
            proxy.CaptionID = proxy.CaptionIndex = 0;
        else if (!proxy.GetTestable())
            proxy.SetDone(true); // or it would hold up the end of the test
    }
    UpdateNodeCaption(proxy);
}
