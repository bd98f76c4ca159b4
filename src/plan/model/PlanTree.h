// The tree of a learning plan: its structure, what is visible, expanded and selected, and how nodes are found.
// Changes come in batches, and whoever derives from it hears of each batch once. Look-ups accept null.
#pragma once

#include "plan/model/PlanNode.h"

#include <QStringList>

#include <string_view>
#include <unordered_map>

enum class AttachMode
{
    InsertBefore,
    InsertAfter,
    AddChildFirst,
    AddChildLast
};

enum class PlanChange
{
    Structure = 1,  // nodes were added, removed or reordered
    Visibility = 2, // nodes were shown, hidden, expanded, collapsed, enabled or disabled
    Selection = 4,
    Values = 8
};
using TPlanChanges = TFlags<PlanChange>;

class TPlanTree
{
public:
    // Makes all changes during its life one batch. Open one around writing to a node's Proxy, so that views repaint.
    class [[nodiscard]] TUpdate
    {
    public:
        explicit TUpdate(TPlanTree& tree, TPlanChanges changes = PlanChange::Values);
        TUpdate(const TUpdate&) = delete;
        TUpdate& operator=(const TUpdate&) = delete;
        ~TUpdate();

    private:
        TPlanTree& tree_;
    };

    TPlanTree();
    virtual ~TPlanTree();

    TPlanNode& Root() const { return *root_; }
    TPlanNode* GetFirstPlanNode() const { return root_->FirstChild(); }
    // Null for null and for the root.
    static TNodeProxy3* GetProxy(TPlanNode* node) { return node && !node->IsRoot() ? &node->Proxy : nullptr; }
    static TPlanNodeKey GetNodeKey(const TPlanNode* node) { return node ? node->Key() : TPlanNodeKey{}; }
    TPlanNodeKey GetParentKey(TPlanNodeKey key) const;

    // Of several nodes, these give the first in tree order.
    TPlanNode* FindNode(int parentID, int id) const;
    TPlanNode* FindNode(TPlanNodeKey key) const { return FindNode(key.ParentID, key.ID); }
    TPlanNode* FindNodeByID(int id, const TPlanNode* start = nullptr) const;
    TPlanNode* FindChildByID(const TPlanNode* node, int id) const { return FindChildWithID(node, nullptr, id); }
    TPlanNode* FindChildWithID(const TPlanNode* parent, const TPlanNode* except, int id) const;
    TPlanNode* GetChildByIndex(const TPlanNode* node, int index) const { return (node ? node : &Root())->Child(index); }
    TPlanNode* FindSection(TNodeFlag flag) const { return root_->Find(HasFlag(flag)); }
    TPlanNode* FindMasterCourse() const;
    TNodeList FindNodesByID(int id) const;

    void CollectTemplates(TNodeList& nodes) const;
    void CollectExamLessons(TNodeList& nodes) const;
    void CollectLearningGoals(TNodeList& nodes) const;

    // In the order of the rows on show.
    static TPlanNode* GetNextVisibleNode(const TPlanNode* node);
    static TPlanNode* GetPreviousVisibleNode(const TPlanNode* node);
    static TPlanNode* GetSecondLevelAncestor(TPlanNode* node);

    // A property in its stored form, which is empty at its default. The last three also look at the ancestors.
    static QString GetNodePropText(const TPlanNode* node, std::string_view name);
    static QString GetInheritedPropText(const TPlanNode* node, std::string_view name);
    static TPlanNode* FindFlaggedAncestor(TPlanNode* node, TNodeFlag flag);
    static std::string_view FindFirstSetPropName(const TPlanNode* node, std::initializer_list<std::string_view> names);

    // These apply no rule: the learner's commands go through TSagiPlan::CopyNode and MoveNode.
    TPlanNode& AddChild(TPlanNode& parent, TNodeProxy3 proxy, AttachMode mode = AttachMode::AddChildLast);
    TPlanNode& Attach(std::unique_ptr<TPlanNode> node, TPlanNode& target, AttachMode mode = AttachMode::AddChildLast);
    void MoveTo(TPlanNode& node, TPlanNode& target, AttachMode mode = AttachMode::AddChildLast);
    void MoveChildren(TPlanNode& from, TPlanNode& to, int count);
    void DeleteNode(TPlanNode& node);
    void DeleteChildren(TPlanNode& node);
    // Deletes the nodes below `top` that pass the test, which sees a node after its children have been dealt with.
    void DeleteBelow(TPlanNode& top, const TNodeTest& test);
    void SetNodeID(TPlanNode& node, int id);
    // Stable.
    void SortChildren(TPlanNode& node, const std::function<bool(const TPlanNode&, const TPlanNode&)>& less);
    void ShuffleChildren(TPlanNode& node, const TNodeTest& putFirst = {});
    static TPlanNode* NewParent(TPlanNode& target, AttachMode mode);

    void SetVisible(TPlanNode& node, bool visible);
    void SetDisabled(TPlanNode& node, bool disabled);
    // A node that is disabled, has no children or holds the cards being learnt stays collapsed.
    void SetExpanded(TPlanNode& node, bool expanded);
    void SetSubtreeExpanded(TPlanNode& node, bool expanded);
    void ExpandAncestors(TPlanNode& node);
    // Shows the node, and shows and expands its ancestors.
    void MakeFullyVisible(TPlanNode& node);

    void SetSelected(TPlanNode& node, bool selected);
    void ClearSelection();
    // In tree order.
    TNodeList SelectedNodes() const;
    // The nodes in the subtrees of the selected nodes that pass the test, each once.
    TNodeList CollectSelected(const TNodeTest& test = {}) const;
    TPlanNode* FocusedNode() const { return focused_.Get(); }
    void SetPrintSelected(TPlanNode& node, bool marked) { node.printSelected_ = marked; }
    // Expands its ancestors.
    void SetFocusedNode(TPlanNode* node);
    // The view's top row. The view keeps it up to date, and scrolls there after a plan was loaded.
    TPlanNode* TopNode() const { return top_.Get(); }
    void SetTopNode(TPlanNode* node) { top_ = node; }

protected:
    // Before the first change of structure in a batch: the last moment at which all node pointers are valid.
    virtual void StructureAboutToChange() {}
    // At the end of a batch.
    virtual void TreeChanged(TPlanChanges) {}
    virtual void BatchEnded(TPlanChanges changes) { TreeChanged(changes); }
    // A node was expanded or collapsed; called within that change's batch.
    virtual void ExpansionChanged(TPlanNode&) {}

    // Counts the changes of structure.
    std::uint64_t Revision() const { return revision_; }

private:
    std::unique_ptr<TPlanNode> Detach(TPlanNode& node);
    void NoteStructureChange();
    void SetState(bool& state, bool value, PlanChange change);
    TPlanNode* FirstWithID(int id) const;
    TPlanNode* FindWithID(int id, const TNodeTest& test) const;

    std::unique_ptr<TPlanNode> root_;
    TNodeHandle focused_;
    TNodeHandle top_;
    std::vector<TNodeHandle> selection_;
    int updateDepth_ = 0;
    TPlanChanges changes_;
    std::uint64_t revision_ = 1;
    // Each ID's first node, from which the others are chained. Made again on demand after a change of structure.
    mutable std::unordered_map<int, TPlanNode*> firstByID_;
    mutable std::uint64_t indexedRevision_ = 0;
};
