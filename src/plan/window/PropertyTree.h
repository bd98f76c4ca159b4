// A tree that shows the properties of trustees, one row a property, each row with its editor. The editors call back
// through IPropertyInspector; the helpers below are what they need. How rows are made is the owner's: it fills a
// row's texts in OnInitRow and its children in OnCreateChildren.
#pragma once

#include "coursedata/settings/PropertyEditors.h"

#include <QPointer>
#include <QTreeWidget>

#include <map>

class TPropertyTree : public QTreeWidget, public IPropertyInspector
{
public:
    explicit TPropertyTree(QWidget* parent = nullptr);
    ~TPropertyTree() override;

    std::vector<TPropertyTrustee*> Trustees;
    // A control that shows what the tree edits; it is repainted after each refresh.
    QPointer<QWidget> ControlHolder;
    std::function<void(const QString&)> OnText;
    std::function<void(QTreeWidgetItem&)> OnInitRow;
    std::function<void(QTreeWidgetItem&)> OnCreateChildren;
    // Replaces the keyboard, for a test.
    std::function<bool()> IsShiftDown;

    // The row takes the editor; null for the invisible root.
    void SetRowEditor(QTreeWidgetItem& row, std::unique_ptr<TPropertyEditor> editor);
    TPropertyEditor* RowEditor(const QTreeWidgetItem* row) const;
    // Forgets the row's children and makes them anew.
    void ResetRow(QTreeWidgetItem& row);
    bool IsEditingRow() const { return state() == QAbstractItemView::EditingState; }

    void NotifyPropertyTree(const QString& text) override;
    void RefreshPropertyTree(TPropertyEditor* editor) override;

private:
    void ForgetEditors(QTreeWidgetItem& row);

    std::map<const QTreeWidgetItem*, std::unique_ptr<TPropertyEditor>> editors_;
};

void EvaluatePropertyTreeConditions(TPropertyTree& tree);
// Null for null and for the root.
TPropertyEditor* GetPropertyNodeData(const TPropertyTree& tree, const QTreeWidgetItem* row);
// Whether the row's editor is that one; for a walk over the rows.
bool MatchNodeEditor(const TPropertyTree& tree, const QTreeWidgetItem& row, const TPropertyEditor* editor);
