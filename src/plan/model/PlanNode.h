// A node of the plan's tree: its place, its state in the view, and its properties. TPlanTree changes place and state.
#pragma once

#include "plan/model/PlanHost.h"
#include "plan/model/SagiPlanTypes3.h"

#include <functional>
#include <memory>
#include <ranges>
#include <vector>

class TPlanNode;
using TNodeList = std::vector<TPlanNode*>;
using TNodeTest = std::function<bool(const TPlanNode&)>;

class TPlanNode
{
public:
    explicit TPlanNode(TNodeProxy3 proxy) : Proxy(std::move(proxy)) {}
    TPlanNode(const TPlanNode&) = delete;
    TPlanNode& operator=(const TPlanNode&) = delete;
    ~TPlanNode();

    int ID() const { return Proxy.ID; }
    TSagiNodeType Kind() const { return Proxy.SagiNodeType; }
    TPlanNodeKey Key() const { return {parent_ ? parent_->ID() : 0, ID()}; }
    bool HasAnyFlag(std::initializer_list<TNodeFlag> flags) const;

    // The parent of a top-level node is the invisible root, whose ID is 0.
    bool IsRoot() const { return Kind() == inRoot; }
    TPlanNode* Parent() const { return parent_; }
    int Index() const { return index_; }
    // 0 at the top level.
    int Depth() const;
    int ChildCount() const { return int(children_.size()); }
    // These give null where there is none.
    TPlanNode* Child(int index) const;
    TPlanNode* FirstChild() const { return Child(0); }
    TPlanNode* NextSibling() const { return parent_ ? parent_->Child(index_ + 1) : nullptr; }
    TPlanNode* PrevSibling() const { return parent_ ? parent_->Child(index_ - 1) : nullptr; }
    // The next node in tree order that still lies in the subtree of `top`.
    TPlanNode* Next(const TPlanNode* top = nullptr) const;
    // A view of node pointers: do not add or remove children while walking it.
    auto Children() const
    {
        return children_ | std::views::transform([](const auto& child) { return child.get(); });
    }

    // The subtree includes the node itself, and is walked in tree order.
    bool Contains(const TPlanNode* node) const;
    TPlanNode* Find(const TNodeTest& test);
    TNodeList Collect(const TNodeTest& test = {});

    bool IsVisible() const { return visible_; }
    bool IsDisabled() const { return disabled_; }
    bool IsExpanded() const { return expanded_; }
    bool IsSelected() const { return selected_; }
    // The node was selected when a print of the selection began; the print gives the selection back from it.
    bool IsPrintSelected() const { return printSelected_; }

    // Adds a last child to a node that is not yet part of a tree.
    TPlanNode& Adopt(std::unique_ptr<TPlanNode> child);
    // A detached copy of the subtree, without the nodes that `skip` accepts and without what only this run knows.
    std::unique_ptr<TPlanNode> Clone(const TNodeTest& skip = {}) const;

private:
    friend class TPlanTree;
    friend class TNodeHandle;

    void Renumber(int from);
    // Both walk in tree order and stop at the first node for which `visit` returns true; the first leaves out the
    // root itself.
    template <class Visit>
    static bool VisitSubtree(TPlanNode& top, const Visit& visit);
    template <class Visit>
    static bool VisitDescendants(TPlanNode& parent, const Visit& visit);

    TPlanNode* parent_ = nullptr;
    std::vector<std::unique_ptr<TPlanNode>> children_;
    TPlanNode* nextWithID_ = nullptr;
    std::shared_ptr<TPlanNode*> self_;
    int index_ = 0;
    bool visible_ = true;
    bool disabled_ = false;
    bool expanded_ = false;
    bool selected_ = false;
    bool printSelected_ = false;

public:
    // Last, so that walking the tree touches little memory.
    TNodeProxy3 Proxy;
};

// A reference to a node that may be held across events: it turns null when the node is deleted.
class TNodeHandle
{
public:
    TNodeHandle(TPlanNode* node = nullptr);
    TPlanNode* Get() const { return node_ ? *node_ : nullptr; }

private:
    std::shared_ptr<TPlanNode*> node_;
};

TNodeTest HasFlag(TNodeFlag flag);
TNodeTest IsOfKind(TSagiNodeType kind);
bool IsEmptyFolder(const TPlanNode& node);
int CountVisibleChildren(const TPlanNode* node);

// Nodes in the order of their IDs, each ID once.
class TUniqueProxyNodeList
{
public:
    void Add(TPlanNode* node);
    void AssignNodes(const TNodeList& nodes);
    void CopyNodesTo(TNodeList& nodes) const { nodes = nodes_; }
    const TNodeList& Nodes() const { return nodes_; }

private:
    TNodeList nodes_;
};
