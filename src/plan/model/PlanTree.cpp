#include "plan/model/PlanTree.h"

#include "platform/core/Clock.h"
#include "platform/core/Exceptions.h"
#include "platform/core/MessageBox.h"

#include <algorithm>

TPlanTree::TUpdate::TUpdate(TPlanTree& tree, TPlanChanges changes) : tree_(tree)
{
    ++tree.updateDepth_;
    tree.changes_.Include(changes);
}

TPlanTree::TUpdate::~TUpdate()
{
    if (--tree_.updateDepth_ > 0)
        return;
    try {
        tree_.BatchEnded(std::exchange(tree_.changes_, {}));
    } catch (const std::exception& error) {
        ShowError(MessageOf(error));
    }
}

TPlanTree::TPlanTree() : root_(std::make_unique<TPlanNode>(TNodeProxy3(inRoot)))
{
    root_->expanded_ = true;
}

TPlanTree::~TPlanTree() = default;

void TPlanTree::NoteStructureChange()
{
    if (!changes_.Has(PlanChange::Structure))
        StructureAboutToChange();
    changes_.Include(PlanChange::Structure);
    ++revision_;
}

TPlanNode& TPlanTree::AddChild(TPlanNode& parent, TNodeProxy3 proxy, AttachMode mode)
{
    return Attach(std::make_unique<TPlanNode>(std::move(proxy)), parent, mode);
}

TPlanNode& TPlanTree::Attach(std::unique_ptr<TPlanNode> node, TPlanNode& target, AttachMode mode)
{
    const TUpdate update(*this);
    NoteStructureChange();
    TPlanNode& parent = *NewParent(target, mode);
    const int index = &parent == &target ? (mode == AttachMode::AddChildFirst ? 0 : parent.ChildCount())
                                         : target.Index() + (mode == AttachMode::InsertAfter);
    parent.children_.insert(parent.children_.begin() + index, std::move(node));
    parent.Renumber(index);
    return *parent.Child(index);
}

TPlanNode* TPlanTree::NewParent(TPlanNode& target, AttachMode mode)
{
    const bool asSibling = mode == AttachMode::InsertBefore || mode == AttachMode::InsertAfter;
    return asSibling && target.Parent() ? target.Parent() : &target;
}

std::unique_ptr<TPlanNode> TPlanTree::Detach(TPlanNode& node)
{
    NoteStructureChange();
    TPlanNode& parent = *std::exchange(node.parent_, nullptr);
    auto detached = std::move(parent.children_[node.index_]);
    parent.children_.erase(parent.children_.begin() + node.index_);
    parent.Renumber(node.index_);
    return detached;
}

void TPlanTree::MoveTo(TPlanNode& node, TPlanNode& target, AttachMode mode)
{
    if (node.Contains(&target))
        return;
    const TUpdate update(*this);
    Attach(Detach(node), target, mode);
}

void TPlanTree::MoveChildren(TPlanNode& from, TPlanNode& to, int count)
{
    const TUpdate update(*this);
    NoteStructureChange();
    const auto end = from.children_.begin() + std::min(count, from.ChildCount());
    std::for_each(from.children_.begin(), end, [&](auto& child) { to.Adopt(std::move(child)); });
    from.children_.erase(from.children_.begin(), end);
    from.Renumber(0);
}

void TPlanTree::DeleteNode(TPlanNode& node)
{
    const TUpdate update(*this);
    Detach(node);
}

void TPlanTree::DeleteChildren(TPlanNode& node)
{
    if (node.children_.empty())
        return;
    const TUpdate update(*this);
    NoteStructureChange();
    node.children_.clear();
}

void TPlanTree::DeleteBelow(TPlanNode& top, const TNodeTest& test)
{
    const TUpdate update(*this);
    for (int index = top.ChildCount() - 1; index >= 0; --index) {
        TPlanNode& child = *top.Child(index);
        DeleteBelow(child, test);
        if (test(child))
            Detach(child);
    }
}

void TPlanTree::SetNodeID(TPlanNode& node, int id)
{
    if (node.ID() == id)
        return;
    const TUpdate update(*this);
    node.Proxy.ID = id;
    ++revision_;
}

void TPlanTree::SortChildren(TPlanNode& node, const std::function<bool(const TPlanNode&, const TPlanNode&)>& less)
{
    const auto before = [&](const auto& a, const auto& b) { return less(*a, *b); };
    if (std::ranges::is_sorted(node.children_, before))
        return;
    const TUpdate update(*this);
    NoteStructureChange();
    std::ranges::stable_sort(node.children_, before);
    node.Renumber(0);
}

void TPlanTree::ShuffleChildren(TPlanNode& node, const TNodeTest& putFirst)
{
    constexpr int KeyRange = 1000;
    std::vector<int> keys;
    for (const TPlanNode* child : node.Children())
        keys.push_back(putFirst && putFirst(*child) ? KeyRange : Random(KeyRange));
    SortChildren(node, [&](const TPlanNode& a, const TPlanNode& b) { return keys[a.Index()] > keys[b.Index()]; });
}

void TPlanTree::SetState(bool& state, bool value, PlanChange change)
{
    if (state == value)
        return;
    const TUpdate update(*this, change);
    state = value;
}

void TPlanTree::SetVisible(TPlanNode& node, bool visible)
{
    SetState(node.visible_, visible, PlanChange::Visibility);
}

void TPlanTree::SetDisabled(TPlanNode& node, bool disabled)
{
    SetState(node.disabled_, disabled, PlanChange::Visibility);
}

void TPlanTree::SetExpanded(TPlanNode& node, bool expanded)
{
    const bool refused = expanded && (node.IsDisabled() || node.Proxy.SortHold || node.ChildCount() == 0);
    if (refused || node.IsRoot() || node.expanded_ == expanded)
        return;
    const TUpdate update(*this, PlanChange::Visibility);
    node.expanded_ = expanded;
    ExpansionChanged(node);
}

void TPlanTree::SetSubtreeExpanded(TPlanNode& node, bool expanded)
{
    const TUpdate update(*this);
    for (TPlanNode* below : node.Collect())
        SetExpanded(*below, expanded);
}

void TPlanTree::ExpandAncestors(TPlanNode& node)
{
    const TUpdate update(*this);
    for (TPlanNode* ancestor = node.Parent(); ancestor; ancestor = ancestor->Parent())
        SetExpanded(*ancestor, true);
}

void TPlanTree::MakeFullyVisible(TPlanNode& node)
{
    const TUpdate update(*this);
    ExpandAncestors(node);
    for (TPlanNode* ancestor = &node; ancestor; ancestor = ancestor->Parent())
        SetVisible(*ancestor, true);
}

void TPlanTree::SetSelected(TPlanNode& node, bool selected)
{
    if (node.selected_ == selected)
        return;
    if (selected)
        selection_.emplace_back(&node);
    else
        std::erase_if(selection_, [&](const TNodeHandle& handle) { return handle.Get() == &node; });
    SetState(node.selected_, selected, PlanChange::Selection);
}

void TPlanTree::ClearSelection()
{
    const TUpdate update(*this, PlanChange::Selection);
    for (const TNodeHandle& handle : std::exchange(selection_, {})) {
        if (TPlanNode* node = handle.Get())
            node->selected_ = false;
    }
}

TNodeList TPlanTree::SelectedNodes() const
{
    if (selection_.size() == 1 && selection_.front().Get())
        return {selection_.front().Get()};
    return selection_.empty() ? TNodeList() : root_->Collect(&TPlanNode::IsSelected);
}

TNodeList TPlanTree::CollectSelected(const TNodeTest& test) const
{
    TNodeList nodes;
    const TPlanNode* taken = nullptr;
    for (TPlanNode* selected : SelectedNodes()) {
        if (taken && taken->Contains(selected))
            continue;
        taken = selected;
        std::ranges::copy(selected->Collect(test), std::back_inserter(nodes));
    }
    return nodes;
}

void TPlanTree::SetFocusedNode(TPlanNode* node)
{
    const TUpdate update(*this, PlanChange::Selection);
    focused_ = node;
    if (node)
        ExpandAncestors(*node);
}
