// How scores are kept on exercises, summed up the folders and carried into tests.
#include "PlanFixture.h"

#include "base/program/RunOptions.h"
#include "base/program/UserIDs.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/settings/CourseProperties.h"

using testing::ElementsAre;

constexpr int G = GrammarExercise;
constexpr int V = VocabularyExercise;

// Sum, count, available count and the percent that the plan shows.
static std::vector<int> Sums(const TPlanNode& node)
{
    const TNodeProxy3& p = node.Proxy;
    return {p.ContentResultSum, p.ContentResultCount, p.ContentAvailableCount, p.GetContentPercent(false)};
}

// A folder's percent is the truncated mean over every countable exercise below it, not over its folders; an exercise
// keeps its last score and counts its attempts, and a load recomputes the folders from the exercises.
TEST_F(Plan, FoldersAverageTheLastScoreOfEveryExerciseBelowThem)
{
    Build(Folder(10, {}, Folder(11, {}, Exercises(G, 1)) + Folder(12, {}, Exercises(G + 10, 3))) +
          Folder(20, {}, Exercises(V, 2)));
    Score(Node(G + 10), 90);
    Score(Node(G + 10), 40);
    Score(Node(G), 100);
    Score(Node(V), 99);
    Score(Node(V + 1), 100);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round ? "loaded" : "stored");
        EXPECT_THAT(Sums(Node(G + 10)), ElementsAre(40, 1, 1, 40));
        EXPECT_EQ(Node(G + 10).Proxy.ContentCorrectionCount, 2);
        EXPECT_THAT(Sums(Node(12)), ElementsAre(40, 3, 1, 13));
        EXPECT_THAT(Sums(Node(10)), ElementsAre(140, 4, 2, 35));
        EXPECT_THAT(Sums(Node(20)), ElementsAre(199, 2, 2, 99));
        EXPECT_THAT(Sums(Node(1)), ElementsAre(339, 6, 4, 56));
        EXPECT_TRUE(Node(20).Proxy.GetDone() && Node(11).Proxy.GetDone());
        EXPECT_FALSE(Node(12).Proxy.GetDone() || Node(10).Proxy.GetDone());
        SaveAndLoad();
    }
}

// Only what the node does itself, or a stop above it, keeps a result or a time from a folder; a pronunciation score
// marks the node done only when asked to, and a key of no node changes nothing.
TEST_F(Plan, DoneAndTimeFollowOnlyTheChildrenThatCount)
{
    Build(Folder(10) +
          Folder(11, {},
                 Exercises(G, 2) + Folder(12, R"(StopResultPropagation="True")", Exercises(V, 1)) +
                     Folder(13, R"(StopTimePropagation="True")", Exercises(V + 1, 1))) +
          WordFolders());
    RunOptions().PlanDeltaFiles = true;
    const std::string before = SavedForm(plan);
    plan.StoreContentResult(12, G, 10);
    plan.StorePronunciationResult(12, G, 10, true);
    EXPECT_EQ(SavedForm(plan), before);
    EXPECT_TRUE(host.Deltas.empty() && host.Saved.empty());

    plan.StorePronunciationResult(11, G, 70, false);
    EXPECT_FALSE(Node(G).Proxy.GetDone());
    EXPECT_EQ(Node(11).Proxy.PronunciationAvailableCount, 1);
    Score(Node(G), 50);
    plan.StorePronunciationResult(11, G, 30, false);
    EXPECT_TRUE(Node(G).Proxy.GetDone());
    Score(Node(G + 1), 80);
    plan.StoreContentResult(12, V, 20);
    plan.StoreContentResult(13, V + 1, 100);
    EXPECT_THAT(Sums(Node(11)), ElementsAre(230, 3, 3, 76));
    EXPECT_TRUE(Node(11).Proxy.GetDone());
    EXPECT_TRUE(Node(V).Proxy.ResultsStoppedAbove && !Node(12).Proxy.ResultsStoppedAbove);
    EXPECT_FALSE(Node(10).Proxy.GetDone()) << "a folder without children";

    for (const auto& [key, seconds] : {std::pair{TPlanNodeKey{11, G}, 30}, {{13, V + 1}, 40}, {{53, FirstWord}, 5}}) {
        TScreenLeft screen(key, seconds);
        host.Screen = &screen;
        plan.AddElapsedTime();
        host.Screen = nullptr;
    }
    SaveAndLoad();
    EXPECT_EQ(Node(11).Proxy.Elapsed, 30);
    EXPECT_EQ(Node(13).Proxy.Elapsed, 40);
    EXPECT_EQ(Node(53).Proxy.Elapsed, 5);
    EXPECT_EQ(Node(1).Proxy.Elapsed, 35);
}

// When the clock runs out, the exercises not yet answered are done with nothing, so they count as 0 in the test.
TEST_F(Plan, ATestEndedByItsClockCountsWhatWasLeftAsZero)
{
    Build(Folder(9, {},
                 Folder(10, R"(Test="True" EnableThreshold="20")", Exercises(G, 4)) +
                     Folder(11, R"(Disabled="True")", Exercises(V, 1))));
    Score(Node(G), 90);
    int percent = -1;
    EXPECT_FALSE(plan.GetNodeResult(10, percent));
    plan.MarkNodeDone(9, 10);
    Score(Node(G + 1), 0);
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(plan.GetNodeResult(10, percent));
        EXPECT_EQ(percent, 22);
        EXPECT_THAT(Sums(Node(10)), ElementsAre(90, 4, 2, 22));
        EXPECT_FALSE(Node(11).IsDisabled());
        SaveAndLoad();
    }
}

// A test ends with its last exercise, whatever else it holds.
TEST_F(Plan, ATestEndsWithItsLastExerciseBesideNodesThatAreNeverDone)
{
    Build(Folder(9, {},
                 Folder(10, R"(Test="True")", "<query ID=\"77\"/>\n" + Exercises(G, 1)) +
                     Folder(11, R"(Disabled="True")")));
    Score(Node(G), 10);
    int percent = 0;
    EXPECT_TRUE(plan.GetNodeResult(10, percent));
    EXPECT_EQ(percent, 10);
    EXPECT_FALSE(Node(11).IsDisabled());
}

// A threshold in percent of the exercises before the check is rounded: half of nine needs five answers.
TEST_F(Plan, AQuickCheckWaitsForItsRoundedShareOfAnswers)
{
    Build(Folder(10, {}, Exercises(G, 5) + Exercises(V, 4)) + Folder(11, R"(QuickCheck="True")"));
    for (int i = 0; i < 4; ++i)
        Score(Node(G + i), 100);
    EXPECT_EQ(Node(11).ChildCount(), 0);
    Score(Node(V + 3), 10);
    EXPECT_EQ(Node(11).ChildCount(), 4);
}

// An exercise scored by what is said stores only a pronunciation score. The store that makes such an exercise done
// may be the one that finishes its quick check, and then the review follows it as it follows a written answer.
TEST_F(Plan, AQuickCheckFinishedBySpeechFillsItsReview)
{
    enum Step
    {
        Write,
        Speak,
        Finish
    };
    const struct
    {
        const char* name;
        std::vector<Step> steps;
        std::size_t reviewedAfter; // the number of steps after which the review is filled
    } cases[] = {
        {"spoken last", {Write, Write, Finish}, 3},
        {"spoken while the others are written", {Speak, Write, Write, Finish}, 4},
        {"spoken first", {Finish, Write, Write}, 3},
    };
    for (const auto& [name, steps, reviewedAfter] : cases) {
        SCOPED_TRACE(name);
        Build(Folder(10, {}, Exercises(G, 1) + Exercises(V, 2)) +
              Folder(11, R"(QuickCheck="True" QuickCheckCount="3")") + Folder(12, R"(Review="True")"));
        ScoreAll(Node(10), 100);
        std::vector<int> written = ChildIDs(Node(11));
        ASSERT_EQ(written.size(), 3);
        const int spoken = written.back();
        written.pop_back();
        for (std::size_t step = 0; step < steps.size(); ++step) {
            EXPECT_EQ(Node(12).ChildCount(), 0) << "before step " << step + 1;
            if (steps[step] == Write) {
                plan.StoreContentResult(11, written.back(), 30);
                written.pop_back();
            } else
                plan.StorePronunciationResult(11, spoken, 90, steps[step] == Finish);
            if (step + 1 == reviewedAfter)
                break;
        }
        EXPECT_TRUE(Node(11).Proxy.GetDone());
        EXPECT_GT(Node(12).ChildCount(), 0);
        EXPECT_TRUE(Node(12).IsVisible());
    }
}

// A test whose last exercise is spoken opens the next folder, or shows its results, once: a later saying in it, as a
// spoken exercise stores one for each word, leaves the learner where they are.
TEST_F(Plan, ASpokenScoreThatFinishesATestLeadsOnOnce)
{
    Build(Folder(9, {}, Folder(10, R"(Test="True")", Exercises(G, 2)) + Folder(11, R"(Disabled="True")")) +
          Folder(12, {}, Folder(13, R"(Test="True")", Exercises(V, 1)) + Exercises(ExtroExercise, 1)));
    Score(Node(G), 100);
    plan.StorePronunciationResult(10, G + 1, 70, false);
    EXPECT_TRUE(Node(11).IsDisabled()) << "a word still to say";
    plan.StorePronunciationResult(10, G + 1, 70, true);
    EXPECT_FALSE(Node(11).IsDisabled());

    plan.StorePronunciationResult(13, V, 80, true);
    EXPECT_TRUE(Node(ExtroExercise).IsVisible() && Node(ExtroExercise).IsSelected());
    plan.MakeOnlySelected(Node(V));
    plan.StorePronunciationResult(13, V, 90, true);
    EXPECT_FALSE(Node(ExtroExercise).IsSelected());
    EXPECT_TRUE(Node(V).IsSelected());
}

namespace {

constexpr int WrittenPronunciation = 400'000; // a gap text in the category Pronunciation, with spoken gaps
constexpr int SpokenPronunciation = 400'010;  // sentences to say
constexpr int GoneExercise = 555;             // one that a later release of the course dropped

// The plan's course, with spoken exercises beside the written ones.
class MixedScores : public testing::Test
{
protected:
    MixedScores()
    {
        ReadCourseProperties(*ProjectInterface().GetOptions(), {});
        ResetUserIDs();
        course.Data.OpenContent();
        host.Plan = &plan;
    }

    static std::vector<TTableWriter> Tables()
    {
        std::vector<TTableWriter> tables = PlanCourseTables(2, 0);
        const int pronunciation = int(ToSkillBit(TSkillCategory::Pronunciation));
        for (int i = 0; i < 2; ++i) {
            tables[1].Row({WrittenPronunciation + i, TExerciseType::FillGap, pronunciation});
            tables[1].Row({SpokenPronunciation + i, TExerciseType::SentenceTraining, pronunciation});
        }
        return tables;
    }

    TPlanNode& Node(int id) const { return *plan.FindNodeByID(id); }

    TSmallCourse course{Tables()};
    TMemoryPlanHost host;
    TSagiPlan plan{host};
};

} // namespace

// A node that does not count in a group's average keeps its score but gives its folders none of it: a spoken score
// of a written exercise or of a test, or a score of an exercise that the course no longer has, would otherwise lift
// a folder's percent, even above 100.
TEST_F(MixedScores, ScoresThatDoNotCountLeaveTheAveragesAlone)
{
    const auto exercise = [](int id) { return "<exercise ID=\"" + std::to_string(id) + "\"/>\n"; };
    TPlanCourse::Build(plan, Folder(9, {},
                                    Folder(10, {},
                                           exercise(G) + exercise(GoneExercise) + exercise(GrammarIntro) +
                                               exercise(WrittenPronunciation) + exercise(SpokenPronunciation) +
                                               exercise(ExtroExercise)) +
                                        Folder(11, R"(Test="True")", exercise(SpokenPronunciation + 1))));
    for (const auto& [id, score] : {std::pair{G, 50}, {GoneExercise, 100}, {GrammarIntro, 100}})
        plan.StoreContentResult(10, id, score);
    for (const auto& [id, score] : {std::pair{WrittenPronunciation, 90}, {SpokenPronunciation, 40}})
        plan.StorePronunciationResult(10, id, score, true);
    plan.StorePronunciationResult(11, SpokenPronunciation + 1, 100, true);

    const TNodeProxy3& folder = Node(10).Proxy;
    const TNodeProxy3& top = Node(9).Proxy;
    EXPECT_EQ(Node(GoneExercise).Proxy.ContentResultSum, 100) << "kept on the exercise";
    EXPECT_EQ(Node(WrittenPronunciation).Proxy.PronunciationResultSum, 90);
    EXPECT_EQ(folder.GetContentPercent(false), 25) << "over the two written exercises";
    EXPECT_EQ(folder.GetPronunciationPercent(false), 40);
    EXPECT_EQ(top.GetContentPercent(false), 25);
    EXPECT_EQ(top.GetPronunciationPercent(false), 40);
    plan.ShowExtroResults(Node(ExtroExercise));
    EXPECT_EQ(Node(ExtroExercise).Proxy.GetCategoryAverage(TSkillCategory::Pronunciation), 40);
    EXPECT_EQ(Node(ExtroExercise).Proxy.GetCategoryAverage(TSkillCategory::Grammar), 50);
}
