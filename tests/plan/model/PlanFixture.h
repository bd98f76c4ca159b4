#pragma once

#include "base/program/CourseSettings.h"
#include "support/plan/PlanCourse.h"

// A screen that the learner leaves after that many seconds.
class TScreenLeft : public ICourseScreen
{
public:
    TScreenLeft(TPlanNodeKey key, int seconds) : key_(key), seconds_(seconds) {}
    TPlanNodeKey NodeKey() const override { return key_; }
    bool CanLeave() override { return true; }
    void CloseWithResult(ResultCode) override {}
    int GetElapsedSeconds() override { return seconds_; }
    QString GetHelpContext() override { return {}; }
    QString GetHelpKeyword() override { return {}; }
    void InitializeForm() override {}
    void Rebuild() override {}
    void ClearNavBar() override {}
    void BuildNavBar() override {}
    void PrepareShow() override {}

private:
    TPlanNodeKey key_;
    int seconds_;
};

class Plan : public testing::Test
{
protected:
    Plan() { host.Plan = &plan; }

    void Build(const std::string& content) { TPlanCourse::Build(plan, content); }
    TPlanNode& Node(int id) const { return *Required(plan.FindNodeByID(id)); }
    void Score(const TPlanNode& node, int score) { plan.StoreContentResult(node.Key().ParentID, node.ID(), score); }

    void ScoreAll(TPlanNode& folder, int score)
    {
        for (const TPlanNode* exercise : folder.Collect(IsOfKind(inExercise)))
            Score(*exercise, score);
    }

    void SaveAndLoad()
    {
        TUnitList document;
        document.LoadFromBytes(SavedForm(plan));
        ASSERT_EQ(plan.LoadPlan(document), LoadResult::Loaded);
    }

    static std::vector<int> ChildIDs(const TPlanNode& node)
    {
        std::vector<int> ids;
        for (const TPlanNode* child : node.Children())
            ids.push_back(child->ID());
        return ids;
    }

    static TPlanNode* Required(TPlanNode* node) { return node ? node : throw Exception("No such node"); }

    TPlanCourse course;
    TMemoryPlanHost host;
    TSagiPlan plan{host};
};
