#include "screens/trainer/Trainer.h"

#include "base/program/CourseSettings.h"
#include "coursedata/course/ExIF.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "support/common/WaitFor.h"
#include "support/screens/ClassicHead.h"
#include "support/screens/ScreenStage.h"

#include <QTest>

#include <deque>

namespace {

constexpr int Lesson = 10;
constexpr int InnerLesson = 11;
constexpr int OtherLesson = 12;
constexpr int Trainer = 20;
constexpr int Grammar = 1;
constexpr int Vocabulary = 2;
constexpr int ExerciseSeconds = 120;

// Lesson 10 holds two grammar exercises and lesson 11, with a vocabulary exercise; lesson 12 holds one more of those.
std::string Course(const std::string& exam = {})
{
    return Folder(Lesson, R"(ExamLesson="True")",
                  Exercises(GrammarExercise, 2) +
                      Folder(InnerLesson, R"(ExamLesson="True")", Exercises(VocabularyExercise, 1))) +
           Folder(OtherLesson, R"(ExamLesson="True")", Exercises(VocabularyExercise + 1, 1)) +
           Folder(30, {}, "<trainer ID=\"20\"/>\n" + exam);
}

std::vector<int> IDs(const TNodeList& nodes)
{
    std::vector<int> ids;
    for (const TPlanNode* node : nodes)
        ids.push_back(node->ID());
    return ids;
}

// Answers the random draws from a list.
class TScriptedRandom
{
public:
    explicit TScriptedRandom(std::deque<int> draws) : draws_(std::move(draws))
    {
        SetRandomSource([this](int range) {
            const int draw = draws_.empty() ? 0 : draws_.front();
            if (!draws_.empty())
                draws_.pop_front();
            return std::min(draw, range - 1);
        });
    }
    ~TScriptedRandom() { SetRandomSource({}); }

private:
    std::deque<int> draws_;
};

class TrainerFilter : public testing::Test
{
protected:
    TrainerFilter() { TPlanCourse::Build(plan, Course()); }

    TPlanCourse course{100, 5};
    TMemoryPlanHost host;
    TSagiPlan plan{host};
    TTrainerFilterManager manager{plan};
};

} // namespace

TEST_F(TrainerFilter, CollectsEachExerciseOfTheLessonsOnceAndCountsTheCategories)
{
    const TScriptedRandom stay({});
    manager.SetFilter(Format("%d,%d|%d|0|False|0|False", Lesson, InnerLesson, 1 << Grammar));
    EXPECT_EQ(manager.CategoryCount(Grammar), 2);
    EXPECT_EQ(manager.CategoryCount(Vocabulary), 1);
    EXPECT_EQ(manager.Candidates().size(), 2u);

    Settings().TrainerExcludeCategory = true;
    manager.Collect();
    Settings().TrainerExcludeCategory = false;
    EXPECT_EQ(manager.Candidates().size(), 3u);

    manager.SetFilter("|6|0|False|0|False");
    EXPECT_TRUE(manager.Candidates().empty());
    EXPECT_EQ(manager.CategoryCount(Grammar), 0);
}

TEST_F(TrainerFilter, ShufflesWithTwentyOneMovesOnly)
{
    TSagiPlan bigPlan(host);
    TPlanCourse::Build(bigPlan, Folder(Lesson, R"(ExamLesson="True")", Exercises(GrammarExercise, 100)));
    TTrainerFilterManager bigManager(bigPlan);
    const QString filter = Format("%d|%d|0|False|0|False", Lesson, 1 << Grammar);
    {
        // The first draw is where the item goes, the second which item it is.
        std::deque<int> draws{0, 2};
        draws.resize(42, 0);
        const TScriptedRandom script(draws);
        bigManager.SetFilter(filter);
        const std::vector<int> ids = IDs(bigManager.Candidates());
        EXPECT_THAT(
            std::vector(ids.begin(), ids.begin() + 4),
            testing::ElementsAre(GrammarExercise + 2, GrammarExercise, GrammarExercise + 1, GrammarExercise + 3));
    }

    SeedRandom(7);
    bigManager.SetFilter(filter);
    const std::vector<int> ids = IDs(bigManager.Candidates());
    ASSERT_EQ(ids.size(), 100u);
    EXPECT_TRUE(std::ranges::is_permutation(ids, std::views::iota(GrammarExercise, GrammarExercise + 100)));
    EXPECT_FALSE(std::ranges::is_sorted(ids));
    int ascending = 0;
    for (std::size_t i = 1; i < ids.size(); ++i)
        ascending += ids[i - 1] < ids[i];
    EXPECT_GE(ascending, 50);
}

TEST_F(TrainerFilter, SelectsWhatFitsTheTimeOrTheCount)
{
    manager.SetFilter(Format("%d|%d|0|False|0|False", Lesson, 1 << Grammar));
    const struct
    {
        bool byTime;
        int limit;
        std::size_t selected;
    } cases[] = {
        {true, 2 * ExerciseSeconds, 2},
        {true, 2 * ExerciseSeconds - 1, 1},
        {true, ExerciseSeconds - 1, 0},
        {false, 1, 1},
        {false, 10, 2},
        {false, 0, 0},
    };
    for (const auto& [byTime, limit, selected] : cases) {
        manager.Select(byTime, limit);
        EXPECT_EQ(manager.Selection().size(), selected) << byTime << ' ' << limit;
    }
    EXPECT_EQ(TTrainerFilterManager::TotalDuration(manager.Candidates()), 2 * ExerciseSeconds);
}

TEST_F(TrainerFilter, SelectsTheStoredCountAndGivesTheStoredTime)
{
    TNodeList exercises{&plan.Root()};
    EXPECT_EQ(TTrainerFilterManager::SelectExercises(plan, Format("%d,%d|6|600|True|3|False", Lesson, OtherLesson),
                                                     exercises),
              600);
    ASSERT_EQ(exercises.size(), 4u);
    EXPECT_EQ(exercises.front(), &plan.Root());

    exercises.clear();
    EXPECT_EQ(TTrainerFilterManager::SelectExercises(plan, "", exercises), 0);
    EXPECT_TRUE(exercises.empty());
}

TEST(TrainerFilterText, ReadsAndWritesItsSixItems)
{
    const TTrainerFilter filter = TTrainerFilter::Parse("12,10,x|6|480|True|4|False");
    EXPECT_EQ(filter.LessonIDs.Items(), (std::vector{10, 12}));
    EXPECT_EQ(filter.CategoryMask, 6);
    EXPECT_EQ(filter.Time, 480);
    EXPECT_TRUE(filter.TimeLocked);
    EXPECT_EQ(filter.Count, 4);
    EXPECT_FALSE(filter.CountLocked);
    EXPECT_EQ(filter.Text(), "10,12|6|480|True|4|False");

    EXPECT_EQ(TTrainerFilter::Parse("garbage").Text(), "|0|0|False|0|False");
    EXPECT_EQ(BuildTrainerFilter(filter.Text()), "10,12|6|0|False|0|False");
}

namespace {

class TrainerScreen : public testing::TestWithParam<Layout>
{
protected:
    TTrainerForm& Open(const QString& filter = {}, const std::string& content = Course(),
                       const std::function<void()>& configure = {})
    {
        stage.emplace(GetParam(), content);
        if (configure)
            configure();
        TPlanNode* node = stage->Plan().FindNodeByID(Trainer);
        node->Proxy.TrainerData = filter;
        auto& screen = stage->Open<TTrainerForm>();
        screen.Setup(node->Key().ParentID, Trainer);
        QCoreApplication::processEvents();
        return screen;
    }

    static TRadioButtonEx& LessonButton(TTrainerForm& screen, int id)
    {
        for (const auto& button : screen.LessonButtons) {
            if (button->Index == id)
                return *button;
        }
        throw std::logic_error("no such lesson");
    }

    static void Click(QWidget& widget) { QTest::mouseClick(&widget, Qt::LeftButton, {}, {5, 5}); }

    QString StoredFilter()
    {
        stage->Screen->StoreNodeData();
        return stage->Plan().FindNodeByID(Trainer)->Proxy.TrainerData;
    }

    const TScriptedRandom stay{{}};
    std::optional<TScreenStage> stage;
};

INSTANTIATE_TEST_SUITE_P(Layouts, TrainerScreen, testing::Values(Layout::FaceLift, Layout::Classic));

} // namespace

TEST_P(TrainerScreen, CannotStartWithoutLessons)
{
    TTrainerForm& screen = Open();
    EXPECT_LE(screen.StartBox.geometry().bottom(), screen.height());
    EXPECT_LE(screen.StartLabel.geometry().right(), screen.width());
    EXPECT_EQ(screen.LessonButtons.size(), 3u);
    EXPECT_FALSE(screen.TimeBar.isEnabled() || screen.CountBar.isEnabled() || screen.StartBox.isEnabled());
    EXPECT_FALSE(screen.CategoryButtons[Grammar]->isEnabled());
    EXPECT_EQ(screen.SummaryLabel.Caption(), "0 AppMinutePlural | 0 AppExercisePlural");
    Click(screen.StartBox);
    EXPECT_EQ(screen.ModalResult(), ResultCode::None);
    screen.HandleCommand(Command::Next);
    EXPECT_EQ(stage->Result(), ResultCode::Next);
}

TEST_P(TrainerScreen, BalancesTimeAndCountAndStartsTheExam)
{
    TTrainerForm& screen = Open();
    Click(LessonButton(screen, Lesson));
    EXPECT_TRUE(screen.CategoryButtons[Grammar]->isEnabled() && screen.CategoryButtons[Vocabulary]->isEnabled());
    EXPECT_FALSE(screen.CategoryButtons[3]->isEnabled());
    Click(*screen.CategoryButtons[Grammar]);
    Click(*screen.CategoryButtons[Vocabulary]);
    EXPECT_EQ(screen.CountBar.maximum(), 3);
    EXPECT_EQ(screen.TimeBar.maximum(), 9); // 6 minutes and half as much again

    screen.CountBar.setValue(2);
    EXPECT_EQ(screen.Time(), 4 * 60);
    EXPECT_EQ(screen.TimeBar.value(), 4);
    EXPECT_EQ(screen.SummaryLabel.Caption(), "4 AppMinutePlural | 2 AppExercisePlural");
    screen.TimeBar.setValue(7);
    EXPECT_EQ(screen.Count(), 3);
    EXPECT_EQ(screen.CountBar.value(), 3);
    screen.TimeBar.setValue(1);
    EXPECT_EQ(screen.SummaryLabel.Caption(), "1 AppMinuteSingular | 0 AppExercisePlural");
    EXPECT_FALSE(screen.CanStart());

    Click(screen.TimeLock);
    EXPECT_FALSE(screen.TimeBar.isEnabled());
    screen.CountBar.setValue(1);
    EXPECT_EQ(screen.Time(), 60);
    EXPECT_EQ(screen.SummaryLabel.Caption(), "1 AppMinuteSingular | 1 AppExerciseSingular");
    Click(screen.CountLock);
    EXPECT_FALSE(screen.TimeLock.isChecked());
    EXPECT_TRUE(screen.TimeBar.isEnabled() && !screen.CountBar.isEnabled());

    EXPECT_EQ(StoredFilter(), Format("%d|6|60|False|1|True", Lesson));
    screen.Rebuild();
    EXPECT_EQ(screen.Count(), 1);
    EXPECT_FALSE(screen.GetNavBar().Items().empty());
    screen.HandleCommand(Command::Next);
    EXPECT_EQ(stage->Result(), ResultCode::StartExam);
}

// The time bar leaves half as much again, rounded half to even: 11 minutes give 16.
TEST_P(TrainerScreen, RoundsTheTimeBarsRoomHalfToEven)
{
    constexpr int LongExercise = 9990;
    const std::string content = Folder(OtherLesson, R"(ExamLesson="True")", Exercises(LongExercise, 1)) +
                                Folder(30, {}, "<trainer ID=\"20\"/>\n");
    TTrainerForm& screen = Open({}, content, [this] {
        TTableWriter exercises = PlanCourseTables(40, 50).at(1);
        exercises.Row({LongExercise, TExerciseType::FillGap, int(ToSkillBit(TSkillCategory::Vocabulary)), "", "91002",
                       "Long", "", "", 0, 0, 0, 0, 0, 0, "", "", "", 0, 11 * 60});
        stage->Course.Patch(TContainerWriter().Add(exercises));
        ExerciseInterface().Open(false);
    });
    Click(LessonButton(screen, OtherLesson));
    Click(*screen.CategoryButtons[Vocabulary]);
    EXPECT_EQ(screen.CountBar.maximum(), 1);
    EXPECT_EQ(screen.TimeBar.maximum(), 16);
}

TEST_P(TrainerScreen, StartsFromItsLabel)
{
    TTrainerForm& screen = Open(Format("%d|%d|120|False|1|False", Lesson, 1 << Grammar));
    Click(screen.StartLabel);
    EXPECT_EQ(stage->Result(), ResultCode::StartExam);
}

TEST_P(TrainerScreen, KeepsTheCategoriesThatTheNextLessonsStillHave)
{
    TTrainerForm& screen = Open();
    Click(LessonButton(screen, Lesson));
    Click(*screen.CategoryButtons[Grammar]);
    Click(LessonButton(screen, Lesson));
    Click(LessonButton(screen, OtherLesson));
    EXPECT_FALSE(screen.CategoryButtons[Grammar]->isEnabled() || screen.CategoryButtons[Grammar]->Checked());
    EXPECT_TRUE(screen.CategoryButtons[Vocabulary]->isEnabled() && !screen.CategoryButtons[Vocabulary]->Checked());
    EXPECT_TRUE(screen.Manager.Candidates().empty());
    Click(LessonButton(screen, Lesson));
    EXPECT_TRUE(screen.CategoryButtons[Grammar]->Checked());
    EXPECT_EQ(screen.CountBar.maximum(), 2);
}

TEST_P(TrainerScreen, ShowsAStoredChoiceAndFreezesItOnceTheExamFollows)
{
    const QString filter = Format("%d|%d|240|True|2|False", Lesson, 1 << Grammar);
    TTrainerForm& open = Open(filter);
    EXPECT_TRUE(LessonButton(open, Lesson).Checked() && open.CategoryButtons[Grammar]->Checked());
    EXPECT_TRUE(open.TimeLock.isChecked() && !open.TimeBar.isEnabled());
    EXPECT_EQ(open.TimeBar.value(), 4);
    EXPECT_EQ(open.CountBar.value(), 2);
    EXPECT_TRUE(open.CanStart() && open.StartBox.isEnabled());
    open.HandleCommand(Command::Next);
    EXPECT_EQ(stage->Result(), ResultCode::StartExam);

    TTrainerForm& frozen = Open(filter, Course(Folder(40)));
    EXPECT_TRUE(frozen.IsFrozen());
    EXPECT_TRUE(LessonButton(frozen, Lesson).isEnabled() && !LessonButton(frozen, OtherLesson).isEnabled());
    Click(LessonButton(frozen, Lesson));
    EXPECT_TRUE(LessonButton(frozen, Lesson).Checked());
    EXPECT_FALSE(frozen.StartBox.isEnabled() || frozen.CountBar.isEnabled() || frozen.CountLock.isEnabled());
    EXPECT_EQ(frozen.SummaryLabel.Caption(), "4 AppMinutePlural | 2 AppExercisePlural");
    EXPECT_EQ(StoredFilter(), filter);
    frozen.HandleCommand(Command::Next);
    EXPECT_EQ(stage->Result(), ResultCode::Next);
}

TEST_P(TrainerScreen, LeavesOutTheCategoriesWhenTheCourseSaysSo)
{
    const int timeRowWith = Open().TimeBar.y();
    TTrainerForm& screen = Open({}, Course(), [] {
        Settings().TrainerExcludeCategory = true;
        Settings().TrainerLessonRowCount = 0;
    });
    EXPECT_FALSE(screen.CategoryButtons[Grammar]->isVisible());
    EXPECT_EQ(screen.TimeBar.y(), timeRowWith - 100 - 3 * 21);
    Click(LessonButton(screen, Lesson));
    EXPECT_EQ(screen.CountBar.maximum(), 3);
}

// A node that already has a part after it is frozen, whether or not a choice was ever stored on it.
TEST_P(TrainerScreen, IsFrozenBehindAPartWithoutAStoredChoice)
{
    TTrainerForm& screen = Open({}, Course(Folder(40)));
    EXPECT_TRUE(screen.IsFrozen());
    for (const auto& button : screen.LessonButtons)
        EXPECT_FALSE(button->isEnabled());
    Click(LessonButton(screen, Lesson));
    EXPECT_FALSE(LessonButton(screen, Lesson).Checked());
    EXPECT_FALSE(screen.CountLock.isEnabled() || screen.StartBox.isEnabled());
    screen.HandleCommand(Command::Next);
    EXPECT_EQ(stage->Result(), ResultCode::Next);
}

// Under the bar the classic trainer draws two fading rules, below the tutor and below the voice-command panel, in every
// style: the band that the folder screen lays under the bar in the start and dark styles is not this screen's.
TEST(TrainerScreenHead, HasItsTwoRulesAndNoBandInEveryStyle)
{
    ExpectTwoRulesUnderTheBar(Course(), [](TScreenStage& stage) {
        stage.Open<TTrainerForm>().Setup(stage.Plan().FindNodeByID(Trainer)->Key().ParentID, Trainer);
    });
}
