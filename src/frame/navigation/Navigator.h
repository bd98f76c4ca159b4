// Decides where the learner goes: the first node of a run, and the next one for the result code of each screen.
// It moves the node and the state in FrameState(), and needs no window.
#pragma once

#include "base/program/ApplicationState.h"
#include "base/program/Commands.h"
#include "plan/model/PlanNode.h"

#include <functional>

class TSagiPlan;

class TNavigator
{
public:
    explicit TNavigator(TSagiPlan& plan) : plan_(plan) {}

    // The node of the learner's options, or the first one; "AutoDescend" nodes are passed.
    void ChooseFirstNode();
    // A code that leads nowhere changes nothing, and one without a meaning ends in asClose.
    void FollowResult(ResultCode result);
    // Notes in the learner's options where the next run starts.
    void RememberPlace() const;
    void ReturnToRememberedPlace();

    // Adds the exercises that a trainer's filter selects, and returns the seconds that they may take.
    std::function<int(const QString& filter, TNodeList& exercises)> SelectExercises;

private:
    TPlanNode* CurrentNode() const;
    void NavigateByResult(ResultCode result);
    void Open(TPlanNodeKey key);
    void Open(const TPlanNode* node);
    void Step(bool forward);
    void GoUp();
    void NextCard();
    void OpenCompartment(TApplicationState mode);
    void BuildTrainerExam();
    void BuildQueryFolder();

    TSagiPlan& plan_;
};
