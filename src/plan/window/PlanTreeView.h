// The plan as a tree with columns. The plan owns what is expanded and selected: the view passes on what the learner
// does, and follows the plan once for each batch of changes.
#pragma once

#include "plan/window/PlanHeader.h"
#include "plan/window/PlanItemModel.h"

#include <QPersistentModelIndex>
#include <QTimer>
#include <QTreeView>

class TPlanTreeView : public QTreeView
{
public:
    TPlanTreeView(TSagiPlan& plan, QWidget* parent);

    TPlanItemModel& Model() const { return *model_; }
    TPlanHeader& Header() const { return *header_; }
    // In global coordinates; empty for a node without a row.
    QRect CaptionRect(const TPlanNode* node) const;
    // The caption of the focused row in the viewport, once the rows are laid out; empty without one.
    QRect FocusedCaptionRect();

    void Detach();
    void Follow(TPlanChanges changes);
    // Takes effect with the next Follow.
    void RequestScroll(TPlanNode& node, bool toTop);

    std::function<void(QPoint globalPosition)> OnNodeMenu;
    // Returns true for a key that it has dealt with.
    std::function<bool(const QKeyEvent&)> OnKey;

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString&) override {}
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ShowRows();
    void ShowExpansion(const TPlanNode& node);
    void ShowSelection();
    void TakeSelection();
    void TakeExpansion(const QModelIndex& index, bool expanded);
    void OpenFocusedNode();
    bool IsCopyDrop(const QDropEvent& event) const;
    void HoverForExpansion(const QModelIndex& index);

    TSagiPlan& plan_;
    TPlanItemModel* model_;
    TPlanHeader* header_;
    // The view and the plan are being brought in step, so neither must answer the other.
    bool syncing_ = false;
    // A press selected a node. It is opened on release, so that a drag does not open it.
    bool openOnRelease_ = false;
    TNodeHandle scrollTarget_;
    bool scrollToTop_ = false;
    // A drag that rests on a closed folder opens it. Qt's own opening would also close an open folder under it.
    QTimer expandTimer_;
    QPersistentModelIndex expandTarget_;
};
