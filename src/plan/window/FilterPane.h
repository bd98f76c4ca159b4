// One row for each branch of the course, with its progress. Choosing a row shows only that branch in the plan tree.
#pragma once

#include "plan/model/SagiPlan.h"
#include "platform/gui/Control.h"

class TFilterPane : public TCustomControl
{
public:
    TFilterPane(TSagiPlan& plan, QWidget* parent);

    void Build();
    // Adds the branches that a test has unlocked or the plan has made, and drops the deleted ones.
    void UpdateRows();
    // Selects the row of the node's branch, which then remembers the node.
    void SyncFilterToNode(TPlanNode& node);
    // Drops or adds the row of the words after their folder was put away or brought back; a row that comes back
    // has forgotten its last selection. When the chosen row goes, the first one is chosen.
    void FollowDictionary();
    // Null without a selected row.
    TPlanNode* SelectedBranch() const;
    // The branch of each row that can be chosen, with the row's bounds.
    std::vector<std::pair<int, TRect>> ChoosableRows() const;

    // The learner has chosen a row.
    std::function<void()> OnChosen;

protected:
    void Paint() override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct TRow
    {
        int ID = 0;
        TPlanNodeKey LastSelected;
        TBitmap Picture;
    };

    TPlanNode* BranchOf(int row) const;
    void ShowBranch(int row);
    void SetHotRow(int row);
    QString CaptionOf(const TPlanNode& branch) const;
    TRect CaptionRect(const TRect& bounds, int row, const TCategoryResult& progress) const;
    void PaintRow(TCanvas& canvas, const TRect& bounds, int row, TPlanNode& branch) const;

    TSagiPlan& plan_;
    std::vector<TRow> rows_;
    int selected_ = -1;
    int hot_ = -1;
};
