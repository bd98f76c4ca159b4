#include "screens/results/Results.h"

#include "base/program/FrameState.h"
#include "support/screens/ScreenStage.h"
#include "widgets/InstructionPanel.h"
#include "widgets/NavBar.h"

namespace {

class ResultsScreen : public testing::TestWithParam<Layout>
{
protected:
    // The results folder 201 inherits its instruction.
    TScreenStage stage{GetParam(), Folder(200, R"(Instruction="1")", Folder(201))};
};

INSTANTIATE_TEST_SUITE_P(Layouts, ResultsScreen, testing::Values(Layout::FaceLift, Layout::Classic));

} // namespace

TEST_P(ResultsScreen, PrintsThePageFromItsBar)
{
    TPlanNode& folder = *stage.Plan().FindNodeByID(200);
    auto& screen = stage.Open<TResultsForm>();
    screen.Setup(folder.Key().ParentID, 200);
    ASSERT_TRUE(IsNavItemVisible(screen.GetNavBar(), Command::Print));
    stage.ClickNavItem(Command::Print);
    EXPECT_TRUE(stage.Calls.contains("print"));
}

TEST_P(ResultsScreen, GivesTheInstructionOfTheVeryFirstStartInTheLearnersLanguage)
{
    const auto show = [this] {
        auto& screen = stage.Open<TResultsForm>();
        screen.Setup(200, 201);
        return screen.InstructionPanel->ShownText();
    };
    FrameState().FirstRun = true;
    EXPECT_EQ(show(), "Sujet");
    EXPECT_FALSE(FrameState().FirstRun);
    EXPECT_EQ(show(), "Topic");
}
