#include "plan/window/PropertyTree.h"

#include "platform/core/ScopeExit.h"

#include <QGuiApplication>
#include <QTreeWidgetItemIterator>

TPropertyTree::TPropertyTree(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* row) {
        if (row->childCount() == 0 && OnCreateChildren)
            OnCreateChildren(*row);
    });
}

TPropertyTree::~TPropertyTree() = default;

void TPropertyTree::SetRowEditor(QTreeWidgetItem& row, std::unique_ptr<TPropertyEditor> editor)
{
    editors_[&row] = std::move(editor);
}

TPropertyEditor* TPropertyTree::RowEditor(const QTreeWidgetItem* row) const
{
    const auto found = editors_.find(row);
    return found == editors_.end() ? nullptr : found->second.get();
}

void TPropertyTree::ForgetEditors(QTreeWidgetItem& row)
{
    for (int i = 0; i < row.childCount(); ++i) {
        ForgetEditors(*row.child(i));
        editors_.erase(row.child(i));
    }
}

void TPropertyTree::ResetRow(QTreeWidgetItem& row)
{
    if (IsEditingRow())
        closePersistentEditor(currentItem(), 1);
    ForgetEditors(row);
    qDeleteAll(row.takeChildren());
    row.setExpanded(false);
    if (OnInitRow)
        OnInitRow(row);
    row.setExpanded(true);
    if (row.childCount() == 0 && OnCreateChildren)
        OnCreateChildren(row);
}

void TPropertyTree::NotifyPropertyTree(const QString& text)
{
    if (OnText)
        OnText(text);
}

void TPropertyTree::RefreshPropertyTree(TPropertyEditor* editor)
{
    EvaluatePropertyTreeConditions(*this);
    viewport()->update();
    if (!editor) {
        for (int i = 0; i < topLevelItemCount(); ++i) {
            if (OnInitRow)
                OnInitRow(*topLevelItem(i));
        }
    } else if (const TWideTypeInfo* type = editor->PropertyType(); type && type->Kind == TypeKind::Array) {
        setUpdatesEnabled(false);
        const TScopeExit update([this] { setUpdatesEnabled(true); });
        QTreeWidgetItem* focused = currentItem();
        const int focusedIndex =
            focused ? (focused->parent() ? focused->parent()->indexOfChild(focused) : indexOfTopLevelItem(focused))
                    : -1;
        QTreeWidgetItem* row = nullptr;
        for (QTreeWidgetItemIterator it(this); *it && !row; ++it) {
            if (MatchNodeEditor(*this, **it, editor))
                row = *it;
        }
        if (row) {
            ResetRow(*row);
            const bool shift =
                IsShiftDown ? IsShiftDown() : QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
            if (shift)
                setCurrentItem(focusedIndex >= 0 && focusedIndex < row->childCount() ? row->child(focusedIndex)
                                                                                     : nullptr);
            else if (currentItem() && !IsEditingRow())
                editItem(currentItem(), 1);
        }
    }
    if (ControlHolder)
        ControlHolder->update();
}

void EvaluatePropertyTreeConditions(TPropertyTree& tree)
{
    for (TPropertyTrustee* trustee : tree.Trustees)
        trustee->EvaluateConditions();
}

TPropertyEditor* GetPropertyNodeData(const TPropertyTree& tree, const QTreeWidgetItem* row)
{
    return row && row != tree.invisibleRootItem() ? tree.RowEditor(row) : nullptr;
}

bool MatchNodeEditor(const TPropertyTree& tree, const QTreeWidgetItem& row, const TPropertyEditor* editor)
{
    return GetPropertyNodeData(tree, &row) == editor;
}
