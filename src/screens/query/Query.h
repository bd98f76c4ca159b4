// The course planner: the learner chooses a learning goal, the time for a unit and whether to be evaluated first. The
// answer is kept on the node, and the frame builds the course part from it; once that part follows, it is frozen.
#pragma once

#include "base/VekClasses.h"
#include "screens/base/ChoiceForm.h"
#include "widgets/ListLabel.h"
#include "widgets/RadioButtonEx.h"

#include <array>
#include <memory>
#include <vector>

class TQueryForm : public TChoiceForm
{
public:
    enum Group
    {
        GoalGroup = 1,
        TimeGroup,
        EvaluationGroup
    };

    // One choice of learning goal.
    struct TCourseData
    {
        TPlanNode* Node = nullptr;
        int ID = 0;
        QString Caption;
        bool TimeChoice = true;
        bool EvaluationChoice = true;
        int Column = 0;
    };

    static constexpr std::array TimeChoices{0, 30, 45, 60, 90};

    using TChoiceForm::TChoiceForm;

    void Setup(int parentID, int id);

    void StoreNodeData() override;
    void HandleCommand(Command command) override;
    void BuildNavBar() override;
    void PrepareShow() override { UpdateControls(); }
    QString GetHelpContext() override;

    bool IsOpen() const;
    bool CanBuild() const { return canBuild_; }
    const std::vector<TCourseData>& Records() const { return records_; }
    // The ticked record, or null.
    const TCourseData* ChosenGoal() const;
    // Those of a group, in their order on the screen.
    std::vector<TRadioButtonEx*> Buttons(Group group) const;

protected:
    void PlayIntro() override;
    void CreateBackground() override;
    void DrawBackgroundContent(TBitmap& content) override;

private:
    enum Kind
    {
        PictureKind,
        HeadingKind,
        ColumnHeadingKind,
        ButtonKind
    };

    TPoint GetPosition(int row, Kind kind) const;
    int ColumnOffset(int row, int index) const;

    void BuildScreen() override;
    void CollectRecords();
    void LoadPictures();
    void AddGoalRow();
    void AddTimeRow();
    void AddEvaluationRow();
    TListLabel& AddHeading(int row, int textID);
    TRadioButtonEx& AddButton(Group group, int index, const QString& caption, TPoint place);
    void Restore();
    void UpdateControls();
    void UpdateBuildItem();
    static TRadioButtonEx* Ticked(const std::vector<TRadioButtonEx*>& buttons);

    std::array<TBitmap, 3> rowPictures_;
    TBitmap screenPicture_;
    std::vector<TCourseData> records_;
    std::vector<std::unique_ptr<TRadioButtonEx>> buttons_;
    std::vector<std::unique_ptr<TListLabel>> labels_;
    bool canBuild_ = false;
};
