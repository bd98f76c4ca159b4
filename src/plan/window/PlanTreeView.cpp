#include "plan/window/PlanTreeView.h"

#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "plan/window/PlanPainting.h"
#include "platform/gui/QtConvert.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace {

constexpr int DragExpandDelayMs = 1000;

// The node itself, or the collapsed folder that hides it. Scrolling to the node would have Qt expand that folder.
const TPlanNode* RowOnShow(const TPlanNode* node)
{
    const TPlanNode* row = node;
    for (; node && !node->IsRoot(); node = node->Parent()) {
        if (!node->IsVisible() || !node->Parent()->IsExpanded())
            row = node->Parent();
    }
    return row;
}

} // namespace

TPlanTreeView::TPlanTreeView(TSagiPlan& plan, QWidget* parent)
    : QTreeView(parent), plan_(plan), model_(new TPlanItemModel(plan, this)), header_(new TPlanHeader(this))
{
    setObjectName("CourseBuilderTree");
    setHeader(header_);
    setModel(model_);
    header_->ApplyDefaultColumns();
    setItemDelegate(new TPlanCellDelegate(this));
    setFont(ToQFont(GetFont(FontId::PlanTree)));
    setPalette(PaneColors(GetSchemeColor(SchemeColor::PlanBackground)));
    StyleScrollBars(*this);
    setFrameShape(QFrame::NoFrame);
    setIndentation(PlanIndent());
    setUniformRowHeights(true);
    setHorizontalScrollMode(ScrollPerPixel);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(SelectedClicked | EditKeyPressed);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    expandTimer_.setSingleShot(true);
    expandTimer_.setInterval(DragExpandDelayMs);
    connect(&expandTimer_, &QTimer::timeout, this, [this] {
        if (expandTarget_.isValid())
            expand(expandTarget_);
    });

    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { TakeExpansion(index, true); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) { TakeExpansion(index, false); });
    // A text shortened at the view's edge moves with the rest, so that scrolled aside it must be shortened anew.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!syncing_)
            plan_.SetTopNode(model_->NodeAt(indexAt({0, 0})));
    });
    connect(header_, &QHeaderView::sectionDoubleClicked, this, [this](int section) {
        if (PlanColumn(section) == PlanColumn::Bookmark)
            TPlanEditor(plan_).RevealBookmarks();
        else if (header_->sectionResizeMode(section) == QHeaderView::Interactive)
            resizeColumnToContents(section);
    });
}

QRect TPlanTreeView::CaptionRect(const TPlanNode* node) const
{
    return visualRect(model_->IndexOf(node)).translated(viewport()->mapToGlobal(QPoint()));
}

QRect TPlanTreeView::FocusedCaptionRect()
{
    executeDelayedItemsLayout();
    return visualRect(currentIndex().siblingAtColumn(int(PlanColumn::Caption)));
}

void TPlanTreeView::Detach()
{
    const TScopedValue syncing(syncing_, true);
    model_->Reset(false);
}

void TPlanTreeView::RequestScroll(TPlanNode& node, bool toTop)
{
    scrollTarget_ = &node;
    scrollToTop_ = toTop;
}

void TPlanTreeView::Follow(TPlanChanges changes)
{
    viewport()->update();
    if (syncing_)
        return;
    const TScopedValue syncing(syncing_, true);
    const int left = horizontalScrollBar()->value();
    const bool rowsChanged = changes.HasAny({PlanChange::Structure, PlanChange::Visibility});
    if (rowsChanged)
        ShowRows();
    if (rowsChanged || changes.Has(PlanChange::Selection))
        ShowSelection();
    if (const TPlanNode* target = std::exchange(scrollTarget_, {}).Get()) {
        scrollTo(model_->IndexOf(RowOnShow(target)), scrollToTop_ ? PositionAtTop : EnsureVisible);
        plan_.SetTopNode(model_->NodeAt(indexAt({0, 0})));
    }
    horizontalScrollBar()->setValue(left);
}

void TPlanTreeView::ShowRows()
{
    model_->Reset(true);
    ShowExpansion(plan_.Root());
    executeDelayedItemsLayout();
    scrollTo(model_->IndexOf(RowOnShow(plan_.TopNode())), PositionAtTop);
}

void TPlanTreeView::ShowExpansion(const TPlanNode& node)
{
    for (const TPlanNode* child : node.Children()) {
        if (!child->IsVisible() || child->ChildCount() == 0)
            continue;
        if (child->IsExpanded())
            expand(model_->IndexOf(child));
        ShowExpansion(*child);
    }
}

void TPlanTreeView::ShowSelection()
{
    QItemSelection rows;
    for (const TPlanNode* node : plan_.SelectedNodes()) {
        if (const QModelIndex index = model_->IndexOf(node); index.isValid())
            rows.select(index, index);
    }
    // The plan says when to scroll.
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(model_->IndexOf(plan_.FocusedNode()), QItemSelectionModel::NoUpdate);
    selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setAutoScroll(true);
}

void TPlanTreeView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    if (syncing_)
        return;
    TakeSelection();
    openOnRelease_ = QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    if (!openOnRelease_)
        OpenFocusedNode();
}

// A click beside the rows, or on a locked one, leaves the node on show selected.
QItemSelectionModel::SelectionFlags TPlanTreeView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const bool isSelectable = index.flags().testFlag(Qt::ItemIsSelectable);
    return isSelectable ? QTreeView::selectionCommand(index, event) : QItemSelectionModel::NoUpdate;
}

void TPlanTreeView::TakeSelection()
{
    const TScopedValue syncing(syncing_, true);
    const TPlanTree::TUpdate update(plan_);
    plan_.ClearSelection();
    for (const QModelIndex& index : selectionModel()->selectedRows())
        plan_.SetSelected(*model_->NodeAt(index), true);
    plan_.SetFocusedNode(model_->NodeAt(currentIndex()));
    plan_.TakeChoice();
}

// Queued, because opening changes the rows that Qt is still working on.
void TPlanTreeView::OpenFocusedNode()
{
    QTimer::singleShot(0, this, [this] {
        if (model_->IsAttached() && model_->NodeAt(currentIndex()) != plan_.FocusedNode())
            TakeSelection();
        plan_.CourseBuilderTreeChange(plan_.FocusedNode());
    });
}

void TPlanTreeView::TakeExpansion(const QModelIndex& index, bool expanded)
{
    if (syncing_)
        return;
    const TScopedValue syncing(syncing_, true);
    TPlanNode& node = *model_->NodeAt(index);
    plan_.SetExpanded(node, expanded);
    if (node.IsExpanded() != expanded)
        collapse(index);
    if (node.Proxy.SortHold) {
        QTimer::singleShot(0, this, [this, handle = TNodeHandle(&node)] {
            if (handle.Get())
                plan_.MakeOnlySelected(*handle.Get());
        });
    }
}

void TPlanTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    TCanvas canvas(*painter);
    const TRect row{0, option.rect.top(), viewport()->width(), option.rect.bottom() + 1};
    PaintRowBackground(canvas, row, *model_->NodeAt(index), columnViewportPosition(int(PlanColumn::Caption)));
    // The row has its colours already.
    QStyleOptionViewItem plain = option;
    plain.palette.setColor(QPalette::Highlight, Qt::transparent);
    QTreeView::drawRow(painter, plain, index);
}

void TPlanTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    if (!model_->hasChildren(index) || model_->NodeAt(index)->IsDisabled())
        return;
    TCanvas canvas(*painter);
    TRect button = FromQRect(rect);
    button.Left = button.Right - indentation();
    PaintExpandButton(canvas, button, *model_->NodeAt(index));
}

void TPlanTreeView::keyPressEvent(QKeyEvent* event)
{
    if (state() != EditingState && OnKey && OnKey(*event))
        return;
    // Qt's own expands folder by folder, and the rows that the plan shows anew after the first leave it lost.
    TPlanNode* focused = model_->NodeAt(currentIndex());
    if (state() != EditingState && event->key() == Qt::Key_Asterisk && focused)
        return plan_.SetSubtreeExpanded(*focused, true);
    QTreeView::keyPressEvent(event);
}

void TPlanTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    if (std::exchange(openOnRelease_, false))
        OpenFocusedNode();
}

void TPlanTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (TPlanNode* node = model_->NodeAt(index); node && node->IsSelected() && OnNodeMenu)
        OnNodeMenu(event->globalPos());
}

// Qt's own would remove the moved rows when the drag ends.
void TPlanTreeView::startDrag(Qt::DropActions)
{
    openOnRelease_ = false;
    auto* data = new QMimeData;
    data->setData(PlanDragFormat, {});
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(viewport()->grab(visualRect(currentIndex().siblingAtColumn(0))));
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    HoverForExpansion({});
}

bool TPlanTreeView::IsCopyDrop(const QDropEvent& event) const
{
    return event.modifiers().testFlag(Qt::ControlModifier) || TPlanEditor(plan_).HasSelectedReadOnlyOrGlobal();
}

void TPlanTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeView::dragMoveEvent(event);
    const TPlanNode* target = model_->NodeAt(indexAt(event->position().toPoint()));
    event->setDropAction(IsCopyDrop(*event) ? Qt::CopyAction : Qt::MoveAction);
    event->setAccepted(event->source() == this && target && !target->IsDisabled() && TPlanEditor::AcceptsDrop(*target));
    HoverForExpansion(indexAt(event->position().toPoint()));
}

void TPlanTreeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QTreeView::dragLeaveEvent(event);
    HoverForExpansion({});
}

// The time runs from when the drag reaches a row, not from its last move.
void TPlanTreeView::HoverForExpansion(const QModelIndex& index)
{
    const QModelIndex row = index.siblingAtColumn(0);
    if (row == expandTarget_)
        return;
    expandTarget_ = row;
    if (row.isValid() && !isExpanded(row) && model_->hasChildren(row))
        expandTimer_.start();
    else
        expandTimer_.stop();
}

void TPlanTreeView::dropEvent(QDropEvent* event)
{
    const DropIndicatorPosition indicator = dropIndicatorPosition();
    const DropPlace place = indicator == AboveItem   ? DropPlace::Above
                            : indicator == BelowItem ? DropPlace::Below
                                                     : DropPlace::On;
    TPlanNode* target = model_->NodeAt(indexAt(event->position().toPoint()));
    HoverForExpansion({});
    stopAutoScroll();
    setState(NoState);
    if (event->source() != this || !target)
        return;
    event->accept();
    TPlanEditor(plan_).DropSelection(*target, place, IsCopyDrop(*event));
}
