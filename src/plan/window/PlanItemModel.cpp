#include "plan/window/PlanItemModel.h"

#include "plan/window/PlanCells.h"
#include "platform/core/Format.h"

#include <algorithm>

const TNodeList& TPlanItemModel::RowsBelow(const TPlanNode& node) const
{
    const auto [rows, isNew] = rows_.try_emplace(&node);
    if (isNew && attached_)
        std::ranges::copy_if(node.Children(), std::back_inserter(rows->second), &TPlanNode::IsVisible);
    return rows->second;
}

QModelIndex TPlanItemModel::IndexOf(const TPlanNode* node) const
{
    if (!node || node->IsRoot() || (!node->Parent()->IsRoot() && !IndexOf(node->Parent()).isValid()))
        return {};
    const TNodeList& rows = RowsBelow(*node->Parent());
    const auto place = std::ranges::lower_bound(rows, node->Index(), {}, &TPlanNode::Index);
    return place != rows.end() && *place == node ? createIndex(int(place - rows.begin()), 0, node) : QModelIndex();
}

void TPlanItemModel::Reset(bool attached)
{
    beginResetModel();
    attached_ = attached;
    rows_.clear();
    endResetModel();
}

QModelIndex TPlanItemModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    return createIndex(row, column, RowsBelow(parent.isValid() ? *NodeAt(parent) : plan_.Root())[row]);
}

QModelIndex TPlanItemModel::parent(const QModelIndex& index) const
{
    return index.isValid() && attached_ ? IndexOf(NodeAt(index)->Parent()) : QModelIndex();
}

int TPlanItemModel::rowCount(const QModelIndex& parent) const
{
    if (!attached_ || parent.column() > 0)
        return 0;
    const TPlanNode& node = parent.isValid() ? *NodeAt(parent) : plan_.Root();
    return node.ChildCount() == 0 ? 0 : int(RowsBelow(node).size());
}

int TPlanItemModel::columnCount(const QModelIndex&) const
{
    return PlanColumnCount;
}

QVariant TPlanItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !attached_ || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole))
        return {};
    const QString text = CellText(*NodeAt(index), PlanColumn(index.column()));
    if (role == Qt::ToolTipRole)
        return text.isEmpty() ? text : "<nobr>" + text.toHtmlEscaped();
    return ShowIDs && index.column() == 0 && role == Qt::DisplayRole ? Format("%d %s", NodeAt(index)->ID(), text)
                                                                     : text;
}

bool TPlanItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || value == data(index, role))
        return false;
    TPlanEditor(plan_).Rename(*NodeAt(index), value.toString());
    return true;
}

QVariant TPlanItemModel::headerData(int section, Qt::Orientation, int role) const
{
    return role == Qt::DisplayRole || role == Qt::ToolTipRole ? ColumnCaption(PlanColumn(section)) : QVariant();
}

Qt::ItemFlags TPlanItemModel::flags(const QModelIndex& index) const
{
    const TPlanNode* node = attached_ ? NodeAt(index) : nullptr;
    if (!node || node->IsDisabled())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    flags.setFlag(Qt::ItemIsEditable, index.column() == 0 && TPlanEditor::CanRename(*node));
    flags.setFlag(Qt::ItemIsDragEnabled, TPlanEditor::CanDrag(*node));
    flags.setFlag(Qt::ItemIsDropEnabled, TPlanEditor::AcceptsDrop(*node));
    return flags;
}

QStringList TPlanItemModel::mimeTypes() const
{
    return {PlanDragFormat};
}
