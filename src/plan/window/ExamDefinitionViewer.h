// The small floating window in which the learner puts an exam together: skill categories, and a number of
// exercises or a time. Half a second after each change the exam's questions are chosen anew.
#pragma once

#include "plan/model/ExamDefinition.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QSlider;
class TNavBar;
class TSagiPlan;

class TExamDefinitionViewer : public QWidget
{
public:
    explicit TExamDefinitionViewer(QWidget* owner);
    ~TExamDefinitionViewer() override;

    void Setup();
    // Starts anew for the folder of an exam's questions.
    void Reset(TSagiPlan& plan, TPlanNode& examExercises);
    // Hides the window; with accepted, the exam's first question is opened.
    void CloseWith(bool accepted);

    // After a new choice of questions: the plan's screen shows them.
    std::function<void()> OnChanged;
    std::function<void(TPlanNode&)> OnOpen;
    std::function<void()> OnHelp;

    const TExamDefinition* Definition() const { return definition_.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void LayOutControls();
    void ConnectControls();
    void BuildNavBar();
    void CategoryChanged();
    void CountChanged();
    void DurationChanged();
    void ModeChanged(QCheckBox* chosen);
    void UpdateSliders();
    void UpdateCategoryBoxes();
    void ShowSummary();
    void ApplySelection();
    void EnableAccept(bool on);
    void SetExamDuration(int seconds);

    std::unique_ptr<TExamDefinition> definition_;
    std::array<QCheckBox*, TExamDefinition::LastCategory + 1> categories_{};
    QCheckBox* countBox_;
    QCheckBox* durationBox_;
    QSlider* countSlider_;
    QSlider* durationSlider_;
    QLabel* countLabel_;
    QLabel* durationLabel_;
    QLabel* summary_;
    TNavBar* navBar_;
    QTimer timer_;
    int updating_ = 0;
    QPoint dragStart_;
};
