#include "screens/query/Query.h"

#include "base/program/CourseSettings.h"
#include "platform/gui/QtConvert.h"
#include "support/screens/ClassicHead.h"
#include "support/screens/ScreenStage.h"
#include "widgets/NavBar.h"

#include <QTest>

using testing::ElementsAre;
using testing::Pair;

namespace {

constexpr int MasterUnit = 10;
constexpr int PlainGoal = 11;
constexpr int GrammarGoal = 12;
constexpr int Template = 31;
constexpr int Query = 41;

// Unit 10 is the master course; a template and two learning goals follow.
std::string Course(const std::string& afterQuery = {})
{
    return Folder(MasterUnit, {}, Exercises(GrammarExercise, 2)) +
           Folder(PlainGoal, R"(LearningGoalIndex="2")", Exercises(VocabularyExercise, 1)) +
           Folder(GrammarGoal, R"(LearningGoalIndex="1" GrammarFeature="True")", Exercises(GrammarExercise, 1)) +
           Folder(20, R"(MasterCourse="10")") +
           Folder(30, R"(Templates="True")",
                  Folder(Template, R"(LearningGoalType="2" NonProgressive="True")") + Folder(32)) +
           Folder(40, {}, "<query ID=\"41\"/>\n" + afterQuery);
}

class QueryScreen : public testing::TestWithParam<Layout>
{
protected:
    TQueryForm& Open(const QString& data = {}, const std::string& content = Course(),
                     const std::function<void()>& configure = {})
    {
        stage.emplace(GetParam(), content);
        if (configure)
            configure();
        TPlanNode* node = stage->Plan().FindNodeByID(Query);
        node->Proxy.QueryData = data;
        auto& screen = stage->Open<TQueryForm>();
        screen.Setup(node->Key().ParentID, Query);
        QCoreApplication::processEvents();
        return screen;
    }

    static TRadioButtonEx& Button(TQueryForm& screen, TQueryForm::Group group, int index)
    {
        for (TRadioButtonEx* button : screen.Buttons(group)) {
            if (group == TQueryForm::GoalGroup ? screen.Records().at(std::size_t(button->Index)).ID == index
                                               : button->Index == index)
                return *button;
        }
        throw std::logic_error("no such button");
    }

    static std::vector<int> Ticked(TQueryForm& screen, TQueryForm::Group group)
    {
        std::vector<int> indexes;
        for (const TRadioButtonEx* button : screen.Buttons(group)) {
            if (button->Checked())
                indexes.push_back(button->Index);
        }
        return indexes;
    }

    static std::vector<bool> Enabled(TQueryForm& screen, TQueryForm::Group group)
    {
        std::vector<bool> enabled;
        for (const TRadioButtonEx* button : screen.Buttons(group))
            enabled.push_back(button->isEnabled());
        return enabled;
    }

    static void Click(QWidget& widget) { QTest::mouseClick(&widget, Qt::LeftButton, {}, {5, 5}); }

    QString StoredAnswer()
    {
        stage->Screen->StoreNodeData();
        return stage->Plan().FindNodeByID(Query)->Proxy.QueryData;
    }

    // How far the build command's caption stands out from the band behind it, which changes only from top to bottom.
    int BuildCommandInk(TQueryForm& screen)
    {
        TNavBar& bar = screen.GetNavBar();
        bar.ChangeItem(Command::BuildFromQuery, [](TNavBarItem& item) { item.Caption = "CREATE"; });
        const TNavBarItem* item = bar.FindItemByID(Command::BuildFromQuery);
        const QImage image = bar.grab(ToQRect(item->DisplayRect)).toImage();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                ink += std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(0, y)));
        }
        return ink;
    }

    std::optional<TScreenStage> stage;
};

INSTANTIATE_TEST_SUITE_P(Layouts, QueryScreen, testing::Values(Layout::FaceLift, Layout::Classic));

} // namespace

TEST_P(QueryScreen, OffersTheMasterCourseTheTemplatesAndTheGoalsInTheirColumns)
{
    TQueryForm& screen = Open();
    std::vector<std::pair<int, int>> goals;
    for (const TQueryForm::TCourseData& record : screen.Records())
        goals.emplace_back(record.ID, record.Column);
    EXPECT_THAT(goals, ElementsAre(Pair(MasterUnit, 0), Pair(Template, 1), Pair(GrammarGoal, 2), Pair(PlainGoal, 2)));
    EXPECT_FALSE(screen.Records()[1].EvaluationChoice);
    EXPECT_EQ(screen.Buttons(TQueryForm::TimeGroup).size(), 5u);
    EXPECT_EQ(Ticked(screen, TQueryForm::GoalGroup), std::vector{0});
    EXPECT_EQ(Ticked(screen, TQueryForm::TimeGroup), std::vector{0});
    EXPECT_EQ(Ticked(screen, TQueryForm::EvaluationGroup), std::vector{0});
    EXPECT_TRUE(screen.CanBuild());

    const auto column = [&](int id) { return Button(screen, TQueryForm::GoalGroup, id).x(); };
    EXPECT_EQ(column(GrammarGoal) - column(MasterUnit), 415);
    EXPECT_EQ(Button(screen, TQueryForm::GoalGroup, PlainGoal).y() -
                  Button(screen, TQueryForm::GoalGroup, GrammarGoal).y(),
              21);

    TQueryForm& reduced = Open({}, Course(), [] { Settings().ReducedLearningGoal = true; });
    EXPECT_EQ(Button(reduced, TQueryForm::GoalGroup, GrammarGoal).x() -
                  Button(reduced, TQueryForm::GoalGroup, MasterUnit).x(),
              230);
    // The exams' column and the topics' share that place, so the topics go on below the exams.
    const TRadioButtonEx& exam = Button(reduced, TQueryForm::GoalGroup, Template);
    EXPECT_EQ(exam.x(), Button(reduced, TQueryForm::GoalGroup, GrammarGoal).x());
    EXPECT_EQ(Button(reduced, TQueryForm::GoalGroup, GrammarGoal).y() - exam.y(), 21);
    EXPECT_EQ(Button(reduced, TQueryForm::GoalGroup, PlainGoal).y() - exam.y(), 42);
}

TEST_P(QueryScreen, AGoalWithoutTimeChoiceTakesNoTime)
{
    TQueryForm& screen = Open();
    Click(Button(screen, TQueryForm::TimeGroup, 30));
    Click(Button(screen, TQueryForm::EvaluationGroup, 1));
    EXPECT_EQ(StoredAnswer(), "10|30|1");

    Click(Button(screen, TQueryForm::GoalGroup, PlainGoal));
    EXPECT_EQ(Ticked(screen, TQueryForm::TimeGroup), std::vector{0});
    EXPECT_THAT(Enabled(screen, TQueryForm::TimeGroup), ElementsAre(true, false, false, false, false));
    EXPECT_EQ(Ticked(screen, TQueryForm::EvaluationGroup), std::vector{0});

    Click(Button(screen, TQueryForm::GoalGroup, MasterUnit));
    EXPECT_THAT(Enabled(screen, TQueryForm::TimeGroup), ElementsAre(true, true, true, true, true));
    EXPECT_EQ(Ticked(screen, TQueryForm::TimeGroup), std::vector{0});
    Click(Button(screen, TQueryForm::TimeGroup, 90));
    EXPECT_EQ(StoredAnswer(), "10|90|0");
    screen.Rebuild();
    EXPECT_TRUE(screen.GetNavBar().FindItemByID(Command::Help) || Settings().FaceLiftStyle);
    EXPECT_EQ(StoredAnswer(), "10|90|0");
    screen.HandleCommand(Command::Next);
    EXPECT_EQ(stage->Result(), ResultCode::BuildFromQuery);
}

TEST_P(QueryScreen, RestoresTheAnswerAndCountsAGoalThatIsGoneAsNone)
{
    TQueryForm& screen = Open("12|45|1");
    EXPECT_EQ(Ticked(screen, TQueryForm::GoalGroup), std::vector{2});
    EXPECT_EQ(Ticked(screen, TQueryForm::TimeGroup), std::vector{45});
    EXPECT_EQ(Ticked(screen, TQueryForm::EvaluationGroup), std::vector{1});

    TQueryForm& stale = Open("99|30|1");
    EXPECT_TRUE(Ticked(stale, TQueryForm::GoalGroup).empty());
    EXPECT_THAT(Enabled(stale, TQueryForm::TimeGroup), ElementsAre(true, true, true, true, true));
    EXPECT_FALSE(stale.CanBuild());
    stale.HandleCommand(Command::BuildFromQuery);
    EXPECT_EQ(stale.ModalResult(), ResultCode::None);
    EXPECT_EQ(StoredAnswer(), "0|30|1");
    stale.HandleCommand(Command::Next);
    EXPECT_EQ(stage->Result(), ResultCode::Next);
}

TEST_P(QueryScreen, IsFrozenOnceItsCoursePartFollows)
{
    const int openInk = BuildCommandInk(Open("11|0|0"));
    TQueryForm& screen = Open("11|0|0", Course(Folder(42)));
    EXPECT_LT(BuildCommandInk(screen), openInk / 2) << "the build command looks as if it could be given";
    EXPECT_FALSE(screen.IsOpen() || screen.CanBuild());
    EXPECT_TRUE(Button(screen, TQueryForm::GoalGroup, PlainGoal).isEnabled());
    EXPECT_FALSE(Button(screen, TQueryForm::GoalGroup, MasterUnit).isEnabled());
    EXPECT_THAT(Enabled(screen, TQueryForm::EvaluationGroup), ElementsAre(true, false));
    screen.HandleCommand(Command::Next);
    EXPECT_EQ(stage->Result(), ResultCode::Next);
}

// Under the bar the classic planner draws two fading rules, below the tutor and below the voice-command panel, in every
// style: the band that the folder screen lays under the bar in the start and dark styles is not this screen's.
TEST(QueryScreenHead, HasItsTwoRulesAndNoBandInEveryStyle)
{
    ExpectTwoRulesUnderTheBar(Course(), [](TScreenStage& stage) {
        stage.Open<TQueryForm>().Setup(stage.Plan().FindNodeByID(Query)->Key().ParentID, Query);
    });
}
