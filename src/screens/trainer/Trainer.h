// The exam trainer: the learner ticks lessons and exercise categories, sets a time or a number of exercises, and starts
// an exam of his own. The choice is kept on the node; once the exam follows the node, it is shown as it was.
#pragma once

#include "base/VekClasses.h"
#include "base/program/AppTexts.h"
#include "platform/gui/Control.h"
#include "screens/base/ChoiceForm.h"
#include "screens/trainer/TrainerFilter.h"
#include "widgets/ListLabel.h"
#include "widgets/RadioButtonEx.h"
#include "widgets/ToolTipTrackBar.h"

#include <QCheckBox>

#include <array>
#include <memory>
#include <vector>

// The big start arrow, greyed while the exam cannot start.
class TStartBox : public TCustomControl
{
public:
    explicit TStartBox(QWidget* parent);

    std::function<void()> OnClick;

protected:
    void Paint() override;
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TBitmap glyph_;
    TBitmap disabledGlyph_;
};

class TTrainerForm : public TChoiceForm
{
public:
    explicit TTrainerForm(IScreenHost& host, QWidget* parent = nullptr);

    void Setup(int parentID, int id);

    void StoreNodeData() override;
    void HandleCommand(Command command) override;
    void BuildNavBar() override;
    QString GetHelpContext() override;

    bool IsFrozen() const { return frozen_; }
    bool CanStart() const { return canStart_; }
    int Time() const { return time_; }
    int Count() const { return count_; }

    std::vector<std::unique_ptr<TRadioButtonEx>> LessonButtons;
    // Indexed by category; the first is unused.
    std::array<std::unique_ptr<TRadioButtonEx>, LastTrainerCategory + 1> CategoryButtons;
    TToolTipTrackBar TimeBar{this};
    TToolTipTrackBar CountBar{this};
    QCheckBox TimeLock{this};
    QCheckBox CountLock{this};
    TListLabel SummaryLabel{this};
    TStartBox StartBox{this};
    TListLabel StartLabel{this};
    TTrainerFilterManager Manager;

protected:
    void PlayIntro() override;
    void CreateBackground() override;

private:
    enum Row
    {
        LessonRow,
        CategoryRow,
        TimeRow,
        CountRow,
        SummaryRow,
        RowCount
    };

    struct TBarRow
    {
        explicit TBarRow(QWidget* parent) : Minimum(parent), Maximum(parent), LockLabel(parent) {}
        TListLabel Minimum;
        TListLabel Maximum;
        TListLabel LockLabel;
    };

    TPoint RowOrigin(int row) const;
    TPoint ControlsOrigin(int row) const;
    TPoint StartOrigin() const;
    int LessonRowCount() const;

    void BuildScreen() override;
    void LoadRowPictures();
    void AddRowLabels();
    void AddLessonButtons();
    void AddCategoryButtons();
    void PlaceBarRow(int row, TToolTipTrackBar& bar, TBarRow& labels, QCheckBox& lock, TAppTextID unit);
    void PlaceSummaryRow();
    void RestoreOrCollect();
    void Restore(const QString& text);
    void Freeze();

    void CollectFromLessons();
    void CategoryClick();
    void ResetCategories();
    void ResetTrackBars();
    void TimeChanged();
    void CountChanged();
    void LockClicked(QCheckBox& clicked, QCheckBox& other, TToolTipTrackBar& bar, TToolTipTrackBar& otherBar);
    void UpdateSummary();
    void UpdateStartItem();
    void Start();

    std::array<TBitmap, RowCount> rowPictures_;
    std::vector<std::unique_ptr<TListLabel>> rowLabels_;
    TBarRow timeLabels_{this};
    TBarRow countLabels_{this};
    int trackLock_ = 0;
    int summaryLock_ = 0;
    int count_ = 0;
    int time_ = 0;
    bool frozen_ = false;
    bool canStart_ = false;
};
