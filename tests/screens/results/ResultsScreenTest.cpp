#include "screens/results/Results.h"

#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/style/ColorSchemes.h"
#include "coursedata/course/PrjIF.h"
#include "exercises/hotspot/Hotspot.h"
#include "platform/gui/QtConvert.h"
#include "support/containers/ContainerWriter.h"
#include "support/screens/ScreenStage.h"
#include "widgets/FixedColors.h"
#include "widgets/InstructionPanel.h"
#include "widgets/NavBar.h"

#include <QTest>

namespace {

class ResultsScreen : public testing::TestWithParam<Layout>
{
protected:
    // The results folder 201 inherits its instruction.
    TScreenStage stage{GetParam(), Folder(200, R"(Instruction="1")", Folder(201))};
};

INSTANTIATE_TEST_SUITE_P(Layouts, ResultsScreen, testing::Values(Layout::FaceLift, Layout::Classic));

// Three products: the first suits weak results, the second strong ones, the third only the second category's; the
// third's range for the first category, 0..0, suits nothing. The screen reads them from the course's structure.
class ResultsPage : public testing::TestWithParam<Layout>
{
protected:
    ResultsPage()
    {
        const std::string folder = Folder(200, R"(ProductCount="3" SuggestionIndex="-1" ProductColor1="$0000FF" )"
                                               R"(ProductColor2="$00FF00" ProductColor3="$FF0000" ProductCode1="B1" )"
                                               R"(RangeCategory1="0..49|50..100|0..0" )"
                                               R"(RangeCategory2="0..49|50..100|0..100")");
        stage.Course.Patch(
            TContainerWriter().Add(ProjectTable({{"COURSE", "<?xml?>\n<course ID=\"1\">\n" + folder + "</course>"}})));
        ProjectInterface().Close();
        stage.Course.Data.OpenProject();
    }

    TScreenStage stage{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Layouts, ResultsPage, testing::Values(Layout::FaceLift, Layout::Classic));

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

// The square under a product marks a category result in its range, and the suggestion row marks the two products that
// suit the most results, the one of weaker results first.
TEST_P(ResultsPage, MarksTheProductsThatSuitEachResultAndSuggestsTheBestTwo)
{
    TPlanNode& folder = *stage.Plan().FindNodeByID(200);
    folder.Proxy.AddCategoryResult(1, 40);
    folder.Proxy.AddCategoryResult(2, 60);
    auto& screen = stage.Open<TResultsForm>();
    screen.Setup(folder.Key().ParentID, 200);
    TBitmap page(Settings().ContentClientWidth, Settings().ContentClientHeight);
    TCanvas canvas(page);
    screen.PrintPage(canvas);

    constexpr TColor colours[] = {0x0000FF, 0x00FF00, 0xFF0000};
    const auto marked = [&](int product, int top) {
        const int width = Settings().ResultProductColumnWidth;
        const int left = Settings().ResultProductColumnIndent + (width - 25) / 2 + product * width;
        return page.Pixel(left + 7, top + 7) == colours[product];
    };
    constexpr int suggestions = 423, firstRow = 463, secondRow = 483;
    const struct
    {
        int Top;
        bool First, Second, Third;
    } rows[] = {{firstRow, true, false, false}, {secondRow, false, true, true}, {suggestions, true, true, false}};
    for (const auto& [top, first, second, third] : rows) {
        EXPECT_EQ(marked(0, top), first) << top;
        EXPECT_EQ(marked(1, top), second) << top;
        EXPECT_EQ(marked(2, top), third) << top;
    }
}

// The course has none of the products' pictures: each shows a placeholder down to the titles, which opens the product's
// page as the picture would. A product without a code opens the base address alone, and nothing without one.
TEST_P(ResultsPage, ShowsAPlaceholderForAMissingPictureThatOpensTheProductPage)
{
    TPlanNode& folder = *stage.Plan().FindNodeByID(200);
    folder.Proxy.AddCategoryResult(1, 40);
    Settings().ProductInfoBaseUrl = "https://shop.example/?p=";
    auto& screen = stage.Open<TResultsForm>();
    screen.Setup(folder.Key().ParentID, 200);
    TBitmap page(Settings().ContentClientWidth, Settings().ContentClientHeight);
    TCanvas canvas(page);
    screen.PrintPage(canvas);

    QList<TNormalHotspot*> pictures = screen.findChildren<TNormalHotspot*>();
    pictures.removeIf([](const TNormalHotspot* hotspot) { return hotspot->y() != 215; });
    ASSERT_EQ(pictures.size(), 3);
    for (const TNormalHotspot* picture : pictures) {
        EXPECT_EQ(picture->width(), Settings().ResultProductColumnWidth - 10);
        EXPECT_EQ(picture->y() + picture->height(), 358);
        // The checkerboard's first coloured square.
        EXPECT_EQ(page.Pixel(picture->x() + 12, picture->y() + 4), MissingPictureColor) << picture->x();
    }
    const auto click = [&](int product) {
        QTest::mouseClick(pictures[product], Qt::LeftButton, {}, pictures[product]->rect().center());
    };
    click(0);
    click(1);
    Settings().ProductInfoBaseUrl.clear();
    click(1);
    EXPECT_EQ(stage.Calls, (QStringList{"url https://shop.example/?p=B1", "url https://shop.example/?p="}));
}

// Above the page the screen draws two fading rules, under the tutor and under the voice-command panel, in every style;
// the start styles' band under the bar belongs to other screens.
TEST(ResultsScreenHead, HasItsTwoRulesAndNoBandInEveryStyle)
{
    for (bool TCourseSettings::*style : {&TCourseSettings::StartStyleGroup, &TCourseSettings::KellithStyle}) {
        TScreenStage stage{Layout::Classic};
        Settings().*style = true;
        auto& screen = stage.Open<TResultsForm>();
        screen.Setup(1, 200);
        const QImage shot = stage.Frame.grab().toImage();
        const auto colour = [&](int x, int y) { return FromQColor(shot.pixelColor(x, y)); };
        EXPECT_EQ(colour(600, 50), GetSchemeColor(SchemeColor::Background));
        EXPECT_EQ(colour(0, 80), GetSchemeColor(SchemeColor::Rule));
        EXPECT_EQ(colour(0, 100), GetSchemeColor(SchemeColor::Rule));
        Settings().*style = false;
    }
}

// The classic bar names the way up with the parent's own name, without the numbers of its caption.
TEST(ResultsNavBar, NamesTheWayUpWithTheParentsName)
{
    TScreenStage stage(Layout::Classic, Folder(200, R"(Name="Unit one")", Folder(201)));
    stage.Plan().FindNodeByID(200)->Proxy.CaptionNumber = 3;
    auto& screen = stage.Open<TResultsForm>();
    screen.Setup(200, 201);
    const TNavBarItem* up = screen.GetNavBar().FindItemByID(Command::Up);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->Caption, "Unit one");
}
