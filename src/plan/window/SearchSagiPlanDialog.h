// The small window that searches the plan, and lists each match with its folder.
#pragma once

#include "plan/model/SagiPlan.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TSearchForm : public QDialog
{
public:
    TSearchForm(TSagiPlan& plan, QWidget* parent);

    void UpdateTexts();
    // Searches again for the text there is, and shows the window; false without a text.
    bool FindAgain();
    // Paints the rows anew, after the plan's captions or nodes have changed.
    void RefreshRows();

    std::function<void(TPlanNode&)> OnNodeChosen;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Search();
    void ShowResults(const TNodeList& nodes);

    TSagiPlan& plan_;
    QLabel* searchForLabel_;
    QLineEdit* searchTextEdit_;
    QPushButton* searchAgainButton_;
    QPushButton* cancelButton_;
    QCheckBox* selectionCheckBox_;
    QCheckBox* wholeWordsCheckBox_;
    QLabel* searchResultLabel_;
    QListWidget* resultList_;
    // Keys, since the plan may change while the window is open.
    std::vector<TPlanNodeKey> results_;
};
