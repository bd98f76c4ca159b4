#include "plan/model/PlanTree.h"

#include "plan/model/NodeProperties.h"

#include <algorithm>

namespace {

void Append(TNodeList& nodes, auto&& more)
{
    std::ranges::copy(more, std::back_inserter(nodes));
}

TPlanNode* NearestVisibleChild(const TPlanNode& parent, int index, int step)
{
    TPlanNode* child = parent.Child(index);
    while (child && !child->IsVisible())
        child = parent.Child(child->Index() + step);
    return child;
}

// The row that stands for the node: its highest ancestor that is collapsed or hidden, else the node itself.
TPlanNode* ClosedAncestor(const TPlanNode& node)
{
    TPlanNode* closed = nullptr;
    for (TPlanNode* ancestor = node.Parent(); ancestor; ancestor = ancestor->Parent()) {
        if (!ancestor->IsExpanded() || !ancestor->IsVisible())
            closed = ancestor;
    }
    return closed;
}

} // namespace

TPlanNode* TPlanTree::FirstWithID(int id) const
{
    if (indexedRevision_ != revision_) {
        const TNodeList nodes = root_->Collect();
        firstByID_.clear();
        firstByID_.reserve(nodes.size());
        for (TPlanNode* node : nodes | std::views::reverse)
            node->nextWithID_ = std::exchange(firstByID_[node->ID()], node);
        indexedRevision_ = revision_;
    }
    const auto found = firstByID_.find(id);
    return found == firstByID_.end() ? nullptr : found->second;
}

TPlanNode* TPlanTree::FindWithID(int id, const TNodeTest& test) const
{
    TPlanNode* node = FirstWithID(id);
    while (node && !test(*node))
        node = node->nextWithID_;
    return node;
}

TNodeList TPlanTree::FindNodesByID(int id) const
{
    TNodeList nodes;
    for (TPlanNode* node = FirstWithID(id); node; node = node->nextWithID_)
        nodes.push_back(node);
    return nodes;
}

TPlanNode* TPlanTree::FindNode(int parentID, int id) const
{
    return FindWithID(id, [&](const TPlanNode& node) { return node.Parent()->ID() == parentID; });
}

TPlanNode* TPlanTree::FindNodeByID(int id, const TPlanNode* start) const
{
    return FindWithID(id, [&](const TPlanNode& node) { return !start || start->Contains(&node); });
}

TPlanNode* TPlanTree::FindChildWithID(const TPlanNode* parent, const TPlanNode* except, int id) const
{
    if (!parent)
        return nullptr;
    const auto fits = [&](const TPlanNode& node) {
        return node.ID() == id && node.Parent() == parent && &node != except;
    };
    if (indexedRevision_ == revision_)
        return FindWithID(id, fits);
    // Between changes of structure, looking at the children is cheaper than making the index again each time.
    for (TPlanNode* child : parent->Children()) {
        if (fits(*child))
            return child;
    }
    return nullptr;
}

TPlanNodeKey TPlanTree::GetParentKey(TPlanNodeKey key) const
{
    const TPlanNode* node = FindNode(key);
    return GetNodeKey(node ? node->Parent() : nullptr);
}

TPlanNode* TPlanTree::FindMasterCourse() const
{
    return root_->Find([](const TPlanNode& node) { return node.Proxy.MasterCourse != 0; });
}

void TPlanTree::CollectTemplates(TNodeList& nodes) const
{
    if (const TPlanNode* templates = FindSection(&TNodeProxy3::Templates))
        Append(nodes, templates->Children());
}

void TPlanTree::CollectExamLessons(TNodeList& nodes) const
{
    Append(nodes, root_->Collect(HasFlag(&TNodeProxy3::ExamLesson)));
}

void TPlanTree::CollectLearningGoals(TNodeList& nodes) const
{
    Append(nodes, root_->Collect([](const TPlanNode& node) { return node.Proxy.LearningGoalIndex > 0; }));
}

TPlanNode* TPlanTree::GetNextVisibleNode(const TPlanNode* node)
{
    if (!node)
        return nullptr;
    if (const TPlanNode* closed = ClosedAncestor(*node))
        node = closed;
    TPlanNode* next = node->IsExpanded() && node->IsVisible() ? NearestVisibleChild(*node, 0, 1) : nullptr;
    for (; !next && node->Parent(); node = node->Parent())
        next = NearestVisibleChild(*node->Parent(), node->Index() + 1, 1);
    return next;
}

TPlanNode* TPlanTree::GetPreviousVisibleNode(const TPlanNode* node)
{
    if (!node || node->IsRoot())
        return nullptr;
    if (TPlanNode* closed = ClosedAncestor(*node))
        return closed->IsVisible() ? closed : GetPreviousVisibleNode(closed);
    TPlanNode* previous = nullptr;
    for (TPlanNode* row = NearestVisibleChild(*node->Parent(), node->Index() - 1, -1); row;) {
        previous = row;
        row = row->IsExpanded() ? NearestVisibleChild(*row, row->ChildCount() - 1, -1) : nullptr;
    }
    return previous || node->Parent()->IsRoot() ? previous : node->Parent();
}

TPlanNode* TPlanTree::GetSecondLevelAncestor(TPlanNode* node)
{
    while (node && node->Depth() > 1)
        node = node->Parent();
    return node;
}

QString TPlanTree::GetNodePropText(const TPlanNode* node, std::string_view name)
{
    return node && !node->IsRoot() ? GetStoredPropValueByName(node->Proxy, name).AsString() : QString();
}

QString TPlanTree::GetInheritedPropText(const TPlanNode* node, std::string_view name)
{
    QString text;
    for (; node && text.isEmpty(); node = node->Parent())
        text = GetNodePropText(node, name);
    return text;
}

TPlanNode* TPlanTree::FindFlaggedAncestor(TPlanNode* node, TNodeFlag flag)
{
    while (node && !(node->Proxy.*flag))
        node = node->Parent();
    return node;
}

std::string_view TPlanTree::FindFirstSetPropName(const TPlanNode* node, std::initializer_list<std::string_view> names)
{
    for (; node; node = node->Parent()) {
        for (const std::string_view name : names) {
            if (!GetNodePropText(node, name).isEmpty())
                return name;
        }
    }
    return {};
}
