// The learner puts an exam together: from the exercises of the exam's topics, of the chosen skill categories, a
// random choice by number or by time fills the exam's questions.
#pragma once

#include "plan/model/PlanNode.h"

#include <array>

class TSagiPlan;

class TExamDefinition
{
public:
    static constexpr int FirstCategory = 1; // grammar
    static constexpr int LastCategory = 6;  // writing

    // The folder of the exam's questions; its sibling before it holds the topics.
    TExamDefinition(TSagiPlan& plan, TPlanNode& examExercises);

    TPlanNode* ExamFolder() const { return exam_.Get(); }
    bool IsChosen(int category) const { return chosen_.at(std::size_t(category)); }
    void Choose(int category, bool on) { chosen_.at(std::size_t(category)) = on; }
    // Of all eligible exercises, chosen or not.
    int CandidateCount(int category) const { return counts_.at(std::size_t(category)); }

    // Shuffles the eligible exercises of the chosen categories.
    void CollectCandidates();
    const TNodeList& Candidates() const { return candidates_; }
    int MaximumCount() const { return int(candidates_.size()); }
    // Half as much again as the candidates take, at least one.
    int MaximumMinutes() const;

    void SelectByCount(int count);
    // Takes candidates while they fit into the time.
    void SelectByDuration(int seconds);
    const TNodeList& Selection() const { return selection_; }
    // Rounded up to a whole minute.
    int SelectionSeconds() const;

    // Replaces the exam's questions by copies of the selection.
    void Apply();

    static int ExerciseSeconds(const TPlanNode& exercise);

private:
    TSagiPlan& plan_;
    TNodeHandle exam_;
    std::array<bool, 8> chosen_{};
    std::array<int, 8> counts_{};
    TNodeList candidates_;
    TNodeList selection_;
};

// The summary under the sliders: "12 minutes | 5 exercises", empty below one second.
QString ExamSummary(int seconds, int exercises);
