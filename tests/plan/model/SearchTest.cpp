#include "plan/model/PlanSearch.h"
#include "support/plan/PlanCourse.h"

#include <gtest/gtest.h>

TEST(PlanSearch, NeedsEveryTermAndSkipsLockedNodes)
{
    const TPlanCourse course(2, 5);
    TMemoryPlanHost host;
    TSagiPlan plan(host);
    host.Plan = &plan;
    TPlanCourse::Build(plan, Folder(10, R"(NAME="Unit")", Exercises(GrammarExercise, 1)) +
                                 Folder(12, R"(NAME="Unit" Disabled="True")") + Folder(13, R"(NAME="Exam")") +
                                 WordFolders());
    plan.FindNodeByID(13)->Proxy.CaptionIndex = 2;
    const struct
    {
        int id;
        const char* terms;
        bool wholeWords;
        bool matches;
    } cases[] = {
        {10, "uni", false, true},
        {10, "uni", true, false},
        {10, "#10", true, true},
        {13, "\"exam 2\"", true, true},
        {12, "unit", false, false},
        {GrammarExercise, "word3 verbs", true, true},
        {GrammarExercise, "word3,nouns", false, false},
        {GrammarExercise, "\"and so\"", false, true},
        {GrammarExercise, "\"so and\"", false, false},
        {GrammarExercise, "sujet", true, true},
        {FirstWord, "mot", true, true},
    };
    for (const auto& [id, terms, wholeWords, matches] : cases)
        EXPECT_EQ(NodeMatchesSearch(*plan.FindNodeByID(id), terms, wholeWords), matches) << terms;
}
