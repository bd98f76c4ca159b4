// The results page on paper: its captions, which are labels on the screen, are drawn onto the page, within the
// margins of the other pages.

#include "base/program/AppTexts.h"
#include "frame/printing/VekPrint.h"
#include "platform/gui/Printer.h"
#include "screens/results/Results.h"
#include "support/common/PrintedPages.h"
#include "support/screens/ScreenStage.h"

#include <QPainter>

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
    // The screen lies on the 200 mm from the printable area's left edge.
    const double printableLeft = PrinterMetrics().PhysicalOffsetX * 25.4 / PrinterMetrics().HorzDpi;
    const std::vector<TPrintedWord> words = pages.Words();
    ASSERT_FALSE(words.empty());
    for (const TPrintedWord& word : words) {
        EXPECT_GE(word.Left, printableLeft) << word.Text.toStdString();
        EXPECT_LE(word.Right, printableLeft + 200.5) << word.Text.toStdString();
    }
    // The screen keeps its own labels, and gains none.
    EXPECT_EQ(screen.findChildren<QWidget*>().size(), labels);
}

TEST_P(ResultsPrint, MapsTheWholeScreenTwoHundredMillimetresWideFromThePrintableAreasOrigin)
{
    ASSERT_TRUE(VekPrint::SelectPrinter());
    VekPrint::BeginPrintJob("Results");
    QPainter& painter = PrinterPainter();
    VekPrint::SetPrinterScreenMapping800(painter);
    const QTransform toDevice = painter.deviceTransform();
    const QSizeF screen = GetParam() == Layout::FaceLift ? QSizeF(960, 720) : QSizeF(800, 600);
    const TPrinterMetrics& metrics = PrinterMetrics();
    EXPECT_EQ(toDevice.map(QPointF(0, 0)), QPointF(0, 0));
    const QPointF corner = toDevice.map(QPointF(screen.width(), screen.height()));
    EXPECT_NEAR(corner.x(), VekPrint::TenthMMToDevice(2000, metrics.HorzDpi), 1);
    EXPECT_NEAR(corner.y(), VekPrint::TenthMMToDevice(1500, metrics.VertDpi), 1);
    VekPrint::EndPrintJob();
}

// A printer of 600 by 300 dpi: a unit is as long across as down on the paper, and the window fits the viewport.
TEST(PrinterMapping, KeepsItsShapeOnPixelsThatAreNotSquare)
{
    const TPrinterMetrics metrics{.Width = 4800, .Height = 3400, .HorzDpi = 600, .VertDpi = 300};
    const struct
    {
        QSizeF Window, Viewport;
        double TenthsPerUnit;
    } cases[] = {
        // The whole screen onto 200 by 150 mm.
        {{800, 600}, QSizeF(VekPrint::TenthMMToDevice(2000, 600), VekPrint::TenthMMToDevice(1500, 300)), 2.5},
        // The page in tenths of a millimetre, the whole page's millimetres rounded.
        {{2030, 2880}, {4800, 3400}, 1},
        // A square in a viewport twice as long down as across.
        {{100, 100}, {600, 600}, 2.54},
    };
    for (const auto& [window, viewport, tenthsPerUnit] : cases) {
        const QSizeF scale = VekPrint::IsotropicScale(metrics, window, viewport);
        const double across = scale.width() * 254 / 600, down = scale.height() * 254 / 300;
        EXPECT_DOUBLE_EQ(across, down) << window.width();
        EXPECT_NEAR(across, tenthsPerUnit, 0.001 * tenthsPerUnit) << window.width();
        EXPECT_LE(window.width() * scale.width(), viewport.width() + 1e-9);
        EXPECT_LE(window.height() * scale.height(), viewport.height() + 1e-9);
    }
}

} // namespace
