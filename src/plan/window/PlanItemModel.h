// Shows the visible nodes of a plan to Qt's views. It keeps nothing but lists of rows, made when they are asked for.
#pragma once

#include "plan/model/PlanEditor.h"

#include <QAbstractItemModel>

class TPlanItemModel : public QAbstractItemModel
{
public:
    TPlanItemModel(TSagiPlan& plan, QObject* parent) : QAbstractItemModel(parent), plan_(plan) {}

    // Null for an invalid index, and an invalid index for a node that has no row.
    static TPlanNode* NodeAt(const QModelIndex& index) { return static_cast<TPlanNode*>(index.internalPointer()); }
    QModelIndex IndexOf(const TPlanNode* node) const;
    const TNodeList& RowsBelow(const TPlanNode& node) const;

    // While the plan is being restructured, the model is empty.
    void Reset(bool attached);
    bool IsAttached() const { return attached_; }
    // For testers: the captions start with the nodes' IDs.
    bool ShowIDs = false;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    QStringList mimeTypes() const override;

private:
    TSagiPlan& plan_;
    bool attached_ = true;
    mutable std::unordered_map<const TPlanNode*, TNodeList> rows_;
};

// What a drag inside the tree carries. It needs no data, since the selection is what is dragged.
inline constexpr char PlanDragFormat[] = "application/x-brightfold-plan-drag";
