#include "frame/navigation/Navigator.h"

#include "base/BFMisc.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "coursedata/course/TextMarkup.h"
#include "coursedata/dictionary/DictIF2.h"
#include "plan/model/SagiPlan.h"

namespace {

// The items of a query node's "QueryData".
enum QueryItem
{
    QueryCourseID,
    QueryMinutes,
    QueryMasterCourse
};

void MoveTo(TPlanNodeKey key, TApplicationState state)
{
    FrameState().CurrentParentID = key.ParentID;
    FrameState().CurrentNodeID = key.ID;
    FrameState().ApplicationState = state;
}

TPlanNodeKey CurrentKey()
{
    return {FrameState().CurrentParentID, FrameState().CurrentNodeID};
}

bool DescendsByItself(const TPlanNode& node)
{
    return TextIsTrue(TPlanTree::GetNodePropText(&node, "AUTODESCEND"));
}

// The nodes just before and just after the node with all that lies in it.
TPlanNode* NodeBeside(const TPlanNode& node, bool forward)
{
    if (!forward) {
        if (TPlanNode* previous = node.PrevSibling())
            return previous;
        TPlanNode* parent = node.Parent();
        return parent && !parent->IsRoot() ? parent : nullptr;
    }
    for (const TPlanNode* level = &node; level; level = level->Parent()) {
        if (TPlanNode* next = level->NextSibling())
            return next;
    }
    return nullptr;
}

// A locked folder is passed over with all it holds, also when it is the last or first of its own folder, so that
// the steps go on with what lies around it rather than stopping before it.
TPlanNode* Neighbour(const TPlanNode& node, bool forward)
{
    if (node.ChildCount() > 0 && node.IsDisabled())
        return NodeBeside(node, forward);
    return forward ? TPlanTree::GetNextVisibleNode(&node) : TPlanTree::GetPreviousVisibleNode(&node);
}

} // namespace

TPlanNode* TNavigator::CurrentNode() const
{
    return plan_.FindNode(CurrentKey());
}

void TNavigator::Open(TPlanNodeKey key)
{
    const TApplicationState state = plan_.GetScreenKind(key.ParentID, key.ID);
    MoveTo(key, state);
}

void TNavigator::Open(const TPlanNode* node)
{
    if (node)
        Open(node->Key());
}

void TNavigator::ChooseFirstNode()
{
    TPlanNode* node = plan_.FindNode(LearnerOptions().SavedParentID, LearnerOptions().SavedNodeID);
    const bool isStored = node && !node->IsRoot();
    if (!isStored)
        node = plan_.GetFirstPlanNode();
    MoveTo({}, asFolder);
    Open(node);

    if (node && !isStored && Settings().FilterPaneEnabled)
        node = TPlanTree::GetNextVisibleNode(node);
    while (node && DescendsByItself(*node))
        node = TPlanTree::GetNextVisibleNode(node);
    Open(node);
}

void TNavigator::FollowResult(ResultCode result)
{
    TFrameState& frame = FrameState();
    if (result == ResultCode::GoToTarget)
        MoveTo({frame.TargetParentID, frame.TargetNodeID}, frame.TargetState);
    else if (IsScreenState(frame.ApplicationState))
        NavigateByResult(result);
    else // between screens there is no place worth returning to
        frame.ApplicationState = asClose;

    plan_.ApplyPendingMove();
    if (TPlanNode* box = plan_.CloseCardCompartment(CurrentNode()))
        plan_.RefillIndexCardBox(box);
}

void TNavigator::NavigateByResult(ResultCode result)
{
    switch (result) {
    case ResultCode::Next:
        return IsWordListState(FrameState().ApplicationState) ? NextCard() : Step(true);
    case ResultCode::Previous:
        return Step(false);
    case ResultCode::Up:
        return GoUp();
    case ResultCode::FirstNode:
        return Open(plan_.GetFirstPlanNode());
    case ResultCode::WordTranslation:
        return OpenCompartment(asWordTranslation);
    case ResultCode::WordDictation:
        return OpenCompartment(asWordDictation);
    case ResultCode::WordMemorize:
        return OpenCompartment(asWordMemorize);
    case ResultCode::StartExam:
        return BuildTrainerExam();
    case ResultCode::BuildFromQuery:
        return BuildQueryFolder();
    default:
        if (IsChildNode(result))
            return Open(TPlanNodeKey{CurrentKey().ID, int(result)});
        RememberPlace();
        MoveTo({LearnerOptions().SavedParentID, LearnerOptions().SavedNodeID}, asClose);
    }
}

void TNavigator::RememberPlace() const
{
    // A card may change its compartment, and the cards are shuffled anew.
    TPlanNodeKey key = CurrentKey();
    TApplicationState state = FrameState().ApplicationState;
    if (IsWordListState(state)) {
        key = plan_.GetParentKey(key);
        state = plan_.GetScreenKind(key.ParentID, key.ID);
    }
    LearnerOptions().SavedParentID = key.ParentID;
    LearnerOptions().SavedNodeID = key.ID;
    LearnerOptions().SavedState = IsScreenState(state) ? state : asFolder;
}

void TNavigator::ReturnToRememberedPlace()
{
    Open(TPlanNodeKey{LearnerOptions().SavedParentID, LearnerOptions().SavedNodeID});
}

void TNavigator::Step(bool forward)
{
    TPlanNode* node = CurrentNode();
    if (!node)
        return;
    do
        node = Neighbour(*node, forward);
    while (node && (!node->IsVisible() || node->IsDisabled() || DescendsByItself(*node)));

    TApplicationState& state = FrameState().ApplicationState;
    const TApplicationState before = state;
    Open(node);
    if (state == asWordBrowse && IsWordListState(before))
        state = before;
}

// The parent half of the key names the node to go to, also when the current node has gone from the plan.
void TNavigator::GoUp()
{
    const int upID = CurrentKey().ParentID;
    const TPlanNode* current = CurrentNode();
    const TPlanNode* up = current ? current->Parent() : plan_.FindNodeByID(upID);
    Open(up ? up->Key() : TPlanNodeKey{0, upID});
}

void TNavigator::NextCard()
{
    const TPlanNode* card = CurrentNode();
    if (!card)
        return;
    const TApplicationState mode = FrameState().ApplicationState;
    const TPlanNode* next = card->NextSibling();
    while (next && mode == asWordDictation && DictionaryInterface().GetMediaFileName(next->ID()).isEmpty())
        next = next->NextSibling();
    if (next)
        return MoveTo(next->Key(), mode);

    const TPlanNode* folder = card->Parent();
    MoveTo((folder->Proxy.DictionaryCompartment ? folder->Parent() : folder)->Key(), asWordFolder);
}

void TNavigator::OpenCompartment(TApplicationState mode)
{
    TPlanNode* compartment = CurrentNode();
    if (const TPlanNode* card = compartment ? plan_.OpenCardCompartment(compartment, mode == asWordDictation) : nullptr)
        MoveTo({compartment->ID(), card->ID()}, mode);
}

void TNavigator::BuildTrainerExam()
{
    TPlanNode* trainer = CurrentNode();
    if (!trainer || trainer->Proxy.TrainerData.isEmpty() || !SelectExercises)
        return;
    TNodeList exercises;
    const int seconds = SelectExercises(trainer->Proxy.TrainerData, exercises);
    Open(plan_.CreateExamFromList(*trainer, exercises, seconds));
}

void TNavigator::BuildQueryFolder()
{
    TPlanNode* query = CurrentNode();
    if (!query || query->Proxy.QueryData.isEmpty())
        return;
    const QString data = query->Proxy.QueryData;
    const int courseID = GetDelimitedInt(data, QueryCourseID);
    if (courseID == 0)
        return;
    if (GetDelimitedInt(data, QueryMasterCourse) != 0) {
        const TPlanNode* goal = plan_.FindNodeByID(courseID);
        Open(plan_.CopyToMasterCourse(*query, goal && goal->Proxy.GrammarFeature));
    } else {
        Open(plan_.CreateExamFromFeatures(*query, courseID, GetDelimitedInt(data, QueryMinutes)));
    }
}
