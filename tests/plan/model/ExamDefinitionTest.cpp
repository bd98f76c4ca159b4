#include "plan/model/ExamDefinition.h"
#include "plan/model/PlanFixture.h"

#include <gmock/gmock.h>

namespace {

class ExamDefinition : public Plan
{
protected:
    // Topics with four grammar and three vocabulary exercises, one of them twice.
    ExamDefinition()
    {
        Build(WordFolders() + Folder(60, R"(MyExams="True")"));
        TPlanNode& topics = Required(plan.FindSection(&TNodeProxy3::ExamContent));
        for (const int id : {GrammarExercise, GrammarExercise + 1, GrammarExercise + 2, GrammarExercise + 3,
                             VocabularyExercise, VocabularyExercise + 1, VocabularyExercise + 1})
            plan.Attach(std::make_unique<TPlanNode>(Exercise(id)), topics);
    }

    static TNodeProxy3 Exercise(int id)
    {
        TNodeProxy3 proxy;
        proxy.SagiNodeType = inExercise;
        proxy.ID = id;
        return proxy;
    }

    TPlanNode& Required(TPlanNode* node) const { return *Plan::Required(node); }
    TPlanNode& Exam() const { return Required(plan.FindSection(&TNodeProxy3::ExamExercises)); }
};

TEST_F(ExamDefinition, CountsEachEligibleExerciseOnceByCategory)
{
    TExamDefinition exam(plan, Exam());
    exam.CollectCandidates();
    EXPECT_EQ(exam.CandidateCount(int(TSkillCategory::Grammar)), 4);
    EXPECT_EQ(exam.CandidateCount(int(TSkillCategory::Vocabulary)), 2);
    EXPECT_EQ(exam.MaximumCount(), 6);
    // Six exercises of two minutes, and half as much again.
    EXPECT_EQ(exam.MaximumMinutes(), 18);

    exam.Choose(int(TSkillCategory::Grammar), false);
    exam.CollectCandidates();
    EXPECT_EQ(exam.MaximumCount(), 2);
    EXPECT_EQ(exam.CandidateCount(int(TSkillCategory::Grammar)), 4);

    exam.Choose(int(TSkillCategory::Vocabulary), false);
    exam.CollectCandidates();
    EXPECT_EQ(exam.MaximumCount(), 0);
    EXPECT_EQ(exam.MaximumMinutes(), 1);
}

TEST_F(ExamDefinition, SelectsByCountOrByTime)
{
    TExamDefinition exam(plan, Exam());
    exam.CollectCandidates();
    exam.SelectByCount(3);
    EXPECT_EQ(exam.Selection().size(), 3u);
    EXPECT_EQ(exam.SelectionSeconds(), 360);
    exam.SelectByCount(99);
    EXPECT_EQ(exam.Selection().size(), 6u);

    const struct
    {
        int seconds;
        std::size_t count;
    } cases[] = {{119, 0}, {120, 1}, {359, 2}, {3600, 6}};
    for (const auto& [seconds, count] : cases) {
        exam.SelectByDuration(seconds);
        EXPECT_EQ(exam.Selection().size(), count) << seconds;
    }
}

TEST_F(ExamDefinition, FillsTheExamWithReadOnlyCopies)
{
    for (TPlanNode* exercise : Exam().PrevSibling()->Collect(IsOfKind(inExercise)))
        plan.StoreContentResult(exercise->Key().ParentID, exercise->ID(), 80);
    TExamDefinition exam(plan, Exam());
    exam.CollectCandidates();
    exam.SelectByCount(4);
    exam.Apply();
    ASSERT_EQ(Exam().ChildCount(), 4);
    for (const TPlanNode* copy : Exam().Children()) {
        EXPECT_TRUE(copy->Proxy.GetReadOnly());
        EXPECT_TRUE(copy->Proxy.Test);
        EXPECT_EQ(copy->Proxy.ContentResultSum, 0);
    }
    exam.SelectByCount(0);
    exam.Apply();
    EXPECT_EQ(Exam().ChildCount(), 0);
}

TEST(ExamSummary, NamesMinutesAndExercises)
{
    TPlanCourse course;
    EXPECT_EQ(ExamSummary(0, 3), "");
    EXPECT_THAT(ExamSummary(60, 1).toStdString(),
                testing::MatchesRegex(".*1 AppMinuteSingular \\| 1 AppExerciseSingular.*"));
    EXPECT_THAT(ExamSummary(150, 5).toStdString(), testing::HasSubstr("2 AppMinutePlural | 5 AppExercisePlural"));
}

} // namespace
