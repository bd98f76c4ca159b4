#include "plan/model/PlanNode.h"

#include <algorithm>

TPlanNode::~TPlanNode()
{
    if (self_)
        *self_ = nullptr;
}

bool TPlanNode::HasAnyFlag(std::initializer_list<TNodeFlag> flags) const
{
    return std::ranges::any_of(flags, [&](TNodeFlag flag) { return Proxy.*flag; });
}

int TPlanNode::Depth() const
{
    int depth = 0;
    for (const TPlanNode* node = parent_; node && !node->IsRoot(); node = node->parent_)
        ++depth;
    return depth;
}

TPlanNode* TPlanNode::Child(int index) const
{
    return index >= 0 && index < ChildCount() ? children_[index].get() : nullptr;
}

TPlanNode* TPlanNode::Next(const TPlanNode* top) const
{
    if (!children_.empty())
        return FirstChild();
    for (const TPlanNode* node = this; node && node != top; node = node->parent_) {
        if (TPlanNode* sibling = node->NextSibling())
            return sibling;
    }
    return nullptr;
}

bool TPlanNode::Contains(const TPlanNode* node) const
{
    while (node && node != this)
        node = node->parent_;
    return node != nullptr;
}

template <class Visit>
bool TPlanNode::VisitSubtree(TPlanNode& top, const Visit& visit)
{
    return (!top.IsRoot() && visit(top)) || VisitDescendants(top, visit);
}

template <class Visit>
bool TPlanNode::VisitDescendants(TPlanNode& parent, const Visit& visit)
{
    // The nodes of a large plan lie far apart in memory. Going through the list of children, rather than from node to
    // node with Next, lets the processor fetch the siblings that follow while it tests one.
    for (const auto& child : parent.children_) {
        if (visit(*child) || VisitDescendants(*child, visit))
            return true;
    }
    return false;
}

TPlanNode* TPlanNode::Find(const TNodeTest& test)
{
    TPlanNode* found = nullptr;
    VisitSubtree(*this, [&](TPlanNode& node) {
        if (test(node))
            found = &node;
        return found != nullptr;
    });
    return found;
}

TNodeList TPlanNode::Collect(const TNodeTest& test)
{
    TNodeList nodes;
    VisitSubtree(*this, [&](TPlanNode& node) {
        if (!test || test(node))
            nodes.push_back(&node);
        return false;
    });
    return nodes;
}

TPlanNode& TPlanNode::Adopt(std::unique_ptr<TPlanNode> child)
{
    child->parent_ = this;
    child->index_ = ChildCount();
    return *children_.emplace_back(std::move(child));
}

std::unique_ptr<TPlanNode> TPlanNode::Clone(const TNodeTest& skip) const
{
    auto copy = std::make_unique<TPlanNode>(Proxy);
    copy->visible_ = visible_;
    copy->disabled_ = disabled_;
    copy->expanded_ = expanded_;

    TNodeProxy3& proxy = copy->Proxy;
    proxy.CaptionNumber = proxy.CompartmentNumber = proxy.AnsweredCount = proxy.RightCount = 0;
    proxy.ResultsStoppedAbove = proxy.TimeStoppedAbove = proxy.SortHold = false;
    proxy.FreeCategoryResults();

    for (const TPlanNode* child : Children()) {
        if (!skip || !skip(*child))
            copy->Adopt(child->Clone(skip));
    }
    return copy;
}

void TPlanNode::Renumber(int from)
{
    for (int index = from; index < ChildCount(); ++index) {
        children_[index]->parent_ = this;
        children_[index]->index_ = index;
    }
}

TNodeHandle::TNodeHandle(TPlanNode* node)
{
    if (!node)
        return;
    if (!node->self_)
        node->self_ = std::make_shared<TPlanNode*>(node);
    node_ = node->self_;
}

TNodeTest HasFlag(TNodeFlag flag)
{
    return [flag](const TPlanNode& node) { return node.Proxy.*flag; };
}

TNodeTest IsOfKind(TSagiNodeType kind)
{
    return [kind](const TPlanNode& node) { return node.Kind() == kind; };
}

bool IsEmptyFolder(const TPlanNode& node)
{
    return node.Kind() == inFolder && node.ChildCount() == 0;
}

int CountVisibleChildren(const TPlanNode* node)
{
    return node ? int(std::ranges::count_if(node->Children(), &TPlanNode::IsVisible)) : 0;
}

void TUniqueProxyNodeList::Add(TPlanNode* node)
{
    const auto place = std::ranges::lower_bound(nodes_, node->ID(), {}, &TPlanNode::ID);
    if (place == nodes_.end() || (*place)->ID() != node->ID())
        nodes_.insert(place, node);
}

void TUniqueProxyNodeList::AssignNodes(const TNodeList& nodes)
{
    nodes_ = nodes;
    std::ranges::stable_sort(nodes_, {}, &TPlanNode::ID);
    nodes_.erase(std::ranges::unique(nodes_, {}, &TPlanNode::ID).begin(), nodes_.end());
}
