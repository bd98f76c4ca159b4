#include "screens/results/Results.h"

#include "support/screens/ScreenStage.h"
#include "widgets/NavBar.h"

namespace {

class ResultsScreen : public testing::TestWithParam<Layout>
{
protected:
    TScreenStage stage{GetParam()};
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
