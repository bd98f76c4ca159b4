// The results page on paper: its captions, which are labels on the screen, are drawn onto the page, within the
// margins of the other pages.

#include "base/program/AppTexts.h"
#include "frame/printing/VekPrint.h"
#include "platform/gui/Printer.h"
#include "screens/results/Results.h"
#include "support/common/PrintedPages.h"
#include "support/screens/ScreenStage.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

class ResultsPrint : public testing::TestWithParam<Layout>
{
protected:
    ResultsPrint() { SetPrinterOutputFile(folder.Path("out.pdf")); }
    ~ResultsPrint() override { SetPrinterOutputFile({}); }

    TTempFolder folder;
    TScreenStage stage{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Layouts, ResultsPrint, testing::Values(Layout::FaceLift, Layout::Classic));

TEST_P(ResultsPrint, DrawsTheCategoriesAndTheirPercentagesOntoOnePage)
{
    TPlanNode& folder200 = *stage.Plan().FindNodeByID(200);
    folder200.Proxy.AddCategoryResult(AppPrintCaptionContents, 73);
    folder200.Proxy.AddCategoryResult(AppPrintCaptionType, 41);
    auto& screen = stage.Open<TResultsForm>();
    screen.Setup(folder200.Key().ParentID, 200);
    const std::size_t labels = screen.findChildren<QWidget*>().size();

    ASSERT_TRUE(VekPrint::SelectPrinter());
    VekPrint::BeginPrintJob("Results");
    VekPrint::PrintResultsScreen(screen);
    VekPrint::EndPrintJob();
    const TPrintedPages pages(folder.Path("out.pdf"));
    const std::string text = pages.Text(1).toStdString();
    EXPECT_THAT(text, HasSubstr("73%"));
    EXPECT_THAT(text, HasSubstr("41%"));
    // The test course's captions are the texts' long names, which the columns shorten.
    EXPECT_THAT(text, HasSubstr("AppPrintCaption"));
    EXPECT_EQ(pages.Count(), 1);
    // The page keeps to the text column of the other pages, from 23 to 186 mm.
    const std::vector<TPrintedWord> words = pages.Words();
    ASSERT_FALSE(words.empty());
    for (const TPrintedWord& word : words) {
        EXPECT_GE(word.Left, 23.0) << word.Text.toStdString();
        EXPECT_LE(word.Right, 186.5) << word.Text.toStdString();
    }
    // The screen keeps its own labels, and gains none.
    EXPECT_EQ(screen.findChildren<QWidget*>().size(), labels);
}

} // namespace
