// With "/FILE" every change reaches the disk at once: as records that the next start replays on the saved plan or,
// where records could not express it, by saving the whole plan. The registry and portable stores save the whole
// profile instead.
#include "plan/model/SagiPlan.h"

#include "base/program/FrameState.h"
#include "base/program/MessageLog.h"
#include "base/program/RunOptions.h"
#include "coursedata/course/UnitList.h"

#include <algorithm>
#include <set>

namespace {

bool CarriesChildren(TChangeOperation operation)
{
    return operation != TChangeOperation::Delete && operation != TChangeOperation::Select;
}

// Replaying takes the first unit that matches, and passes over excluded ones. It finds a node to change by its ID and
// its parent's, but the parent of a node that comes or goes by the ID alone.
bool CanBeReplayed(const TPlanTree& plan, const TPlanNode& node, TChangeOperation operation)
{
    TPlanNode* parent = node.Parent();
    if (operation == TChangeOperation::Select || parent->IsRoot())
        return true;
    if (parent->ID() == 0 || plan.FindNode(node.Key()) != &node ||
        plan.FindFlaggedAncestor(parent, &TNodeProxy3::Excluded))
        return false;
    if (operation != TChangeOperation::Insert && operation != TChangeOperation::Delete)
        return true;
    const auto hasSameKey = [&](const TPlanNode* other) { return other->Key() == node.Key(); };
    return plan.FindNodeByID(parent->ID()) == parent &&
           std::ranges::count_if(plan.FindNodesByID(node.ID()), hasSameKey) == 1;
}

} // namespace

void TSagiPlan::BatchEnded(TPlanChanges changes)
{
    TreeChanged(changes);
    if (IsRecording()) {
        RecordExpansions();
        FlushChanges();
    }
}

// A folder that was expanded when the plan was saved comes back so, and after a crash it should too.
void TSagiPlan::ExpansionChanged(TPlanNode& node)
{
    if (IsRecording() && !saveRequested_ && recordedRevision_ == Revision())
        expansions_.emplace_back(&node);
}

void TSagiPlan::RecordExpansions()
{
    if (expansions_.empty())
        return;
    const std::vector<TNodeHandle> nodes = std::exchange(expansions_, {});
    const TUpdate update(*this);
    std::set<const TPlanNode*> recorded;
    for (const TNodeHandle& handle : nodes) {
        if (TPlanNode* node = handle.Get(); node && recorded.insert(node).second)
            RecordProperties(*node);
    }
}

bool TSagiPlan::IsRecording() const
{
    return (RunOptions().PlanDeltaFiles || RunOptions().PlanChangeSaves) && !replacing_;
}

void TSagiPlan::FlushChanges()
{
    const std::vector<std::string> records = std::exchange(records_, {});
    const bool recordsSuffice = !saveRequested_ && recordedRevision_ == Revision();
    if (recordsSuffice && records.empty())
        return;
    const bool saveWhole = !recordsSuffice || lastWriteFailed_;
    saveRequested_ = false;
    recordedRevision_ = Revision();
    lastWriteFailed_ = true;
    if (saveWhole) {
        host_.SaveWholePlan();
    } else {
        std::string document = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<delta>\r\n";
        for (const std::string& record : records)
            document += record.substr(record.find('\n') + 1);
        host_.WritePlanDelta(document + "</delta>\r\n");
    }
    lastWriteFailed_ = false;
}

std::string TSagiPlan::RecordText(TPlanNode& node, TChangeOperation operation, bool withChildren, bool compact)
{
    TUnitList record("parent");
    record.Properties.WriteValue("ID", std::to_string(unsigned(node.Key().ParentID)));
    record.Properties.WriteValue("Operation", ChangeOperationNames[int(operation)]);
    if (operation == TChangeOperation::Insert)
        record.Properties.WriteValue("Index", std::to_string(node.Index()));
    NodeToElement(record.AddChild(), node, !withChildren, compact);
    return record.SaveToBytes();
}

std::string TSagiPlan::BuildDeltaRecord(TPlanNode& node, TChangeOperation operation, bool compact)
{
    return RecordText(node, operation, CarriesChildren(operation), compact);
}

void TSagiPlan::AppendRecord(TPlanNode& node, TChangeOperation operation, bool withChildren, bool compact)
{
    if (!IsRecording() || saveRequested_ || recordedRevision_ != Revision())
        return;
    const TUpdate update(*this);
    if (!CanBeReplayed(*this, node, operation))
        return RecordWholePlan();
    records_.push_back(RecordText(node, operation, withChildren, compact));
    LogMessage(AnsiToWide(records_.back() + '\r'), 0, LogKind::Information, LogCategory::PlanChanges);
}

void TSagiPlan::WriteDelta(TPlanNode& node, TChangeOperation operation)
{
    AppendRecord(node, operation, CarriesChildren(operation), false);
}

void TSagiPlan::RecordProperties(TPlanNode& node)
{
    AppendRecord(node, TChangeOperation::Update, false, false);
}

void TSagiPlan::RecordWholePlan()
{
    const TUpdate update(*this);
    saveRequested_ = true;
}

void TSagiPlan::WriteSelectDeltas(int parentID, int id)
{
    TPlanNode* node = FindNode(parentID, id);
    if (!node || parentID == 0 || FrameState().PlanFolderPrinting)
        return;
    const TUpdate update(*this);
    storedCurrentNode_ = node->Key();
    WriteDelta(*node, TChangeOperation::Select);
    // An Update would erase the attributes that the compact form leaves out.
    AppendRecord(*GetFirstPlanNode(), TChangeOperation::Apply, false, true);
}

// For a change of structure that the caller writes records for.
void TSagiPlan::KeepingRecords(const std::function<void()>& change)
{
    const bool wasRecorded = recordedRevision_ == Revision();
    change();
    if (wasRecorded)
        recordedRevision_ = Revision();
}

TPlanNode& TSagiPlan::InsertRecorded(TPlanNode& parent, TNodeProxy3 proxy)
{
    const TUpdate update(*this);
    KeepingRecords([&] { AddChild(parent, std::move(proxy)); });
    TPlanNode& node = *parent.Child(parent.ChildCount() - 1);
    WriteDelta(node, TChangeOperation::Insert);
    return node;
}

void TSagiPlan::DeleteRecorded(TPlanNode& node)
{
    const TUpdate update(*this);
    WriteDelta(node, TChangeOperation::Delete);
    KeepingRecords([&] { DeleteNode(node); });
}
