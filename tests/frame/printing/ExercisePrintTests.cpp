// An exercise screen on paper: the exercise painted from its screen, and its grammar painted by the screen's grammar
// viewer, beside the exercise or in the lower half of the page; word tiles framed as thinly as paper allows.

#include "base/program/Messages.h"
#include "exercises/editor/document/EditorDocument.h"
#include "exercises/editor/document/EditorStream.h"
#include "frame/printing/VekPrint.h"
#include "platform/gui/Printer.h"
#include "support/common/PrintedPages.h"
#include "support/screens/exercise/ExerciseStage.h"

#include <gmock/gmock.h>

namespace {

constexpr int Unit = 200;
constexpr int Id = GrammarExercise;
constexpr int TileExercise = GrammarExercise + 1;
constexpr int InstructionText = 10, GrammarText = 11;
constexpr double PageMiddle = 150; // millimetres from the top

std::string Formatted(const QString& text)
{
    TEditorDocument document;
    document.Append(text);
    return EncodeEditorStream(document);
}

// A gap exercise with its grammar panel on the right, as the classic layout places it, and a drag-and-drop exercise
// whose only tile holds its widest word.
TContainerWriter Tables()
{
    TTableWriter exercises = ExerciseTable();
    exercises.Row({Id, TExerciseType::FillGap, "Thegap {is} here.", R"({ /EXTYPE=2 { { /ID=#01 { {"is"} } } } })", 0,
                   GrammarText, LANG_ENGLISH, InstructionText, 20, 110, 380, 300, 410, 110, 190, 150});
    exercises.Row({TileExercise, TExerciseType::DragDrop, "Say {Welcome}.", R"({ /EXTYPE=1 { } })", 0, 0, LANG_ENGLISH,
                   InstructionText, 20, 110, 380, 300, 410, 110, 190, 150});
    return TContainerWriter().Add(exercises).Add(
        TextTable()
            .Row({InstructionText, LANG_FRENCH, "Remplissez."})
            .Row({GrammarText, LANG_FRENCH, Formatted("Verbhead\r\rVerbbody")}));
}

class ExercisePrint : public testing::TestWithParam<Layout>
{
protected:
    ExercisePrint()
    {
        LoadExercises(stage, Tables());
        form = &OpenExercise(stage, Unit, Id);
        SetPrinterOutputFile(folder.Path("out.pdf"));
    }
    ~ExercisePrint() override { SetPrinterOutputFile({}); }

    TTempFolder folder;
    TPrintedPages pages{folder.Path("out.pdf")};
    TScreenStage stage{GetParam(), Folder(Unit, {}, Exercises(Id, 2))};
    TExerciseForm* form = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Layouts, ExercisePrint, testing::Values(Layout::FaceLift, Layout::Classic));

TEST_P(ExercisePrint, PrintsTheGrammarThroughItsViewerBesideTheExerciseOrInTheLowerHalf)
{
    ASSERT_NE(form->GrammarViewer(), nullptr);
    // The frame covers the screen while each page is made from it, so that the learner sees none of that.
    std::vector<bool> covers;
    const TMessageHook hook([&](QObject& receiver, QEvent& event) {
        if (const TMessage* message = TMessage::From(event); message && message->Is(AppMessage::CoverScreen))
            covers.push_back(&receiver == &stage.Frame && message->Param<bool>());
        return false;
    });
    ASSERT_TRUE(VekPrint::SelectPrinter());
    VekPrint::BeginPrintJob("Exercise");
    int pageNo = 1, audioTrack = 1;
    VekPrint::PrintExerciseNode(*form, "Unit - Exercise", VekPrint::ExercisePage::Whole, pageNo, audioTrack, false,
                                true);
    VekPrint::PrintNewPage();
    VekPrint::PrintExerciseNode(*form, "Unit - Exercise", VekPrint::ExercisePage::WithGrammar, pageNo, audioTrack,
                                false, true);
    VekPrint::EndPrintJob();
    ASSERT_EQ(pages.Count(), 2);
    EXPECT_EQ(pageNo, 3);
    EXPECT_THAT(covers, testing::ElementsAre(true, false, true, false));

    const struct
    {
        int Page;
        bool OnTheRight, InTheLowerHalf;
    } cases[] = {{1, true, false}, {2, false, true}};
    for (const auto& [page, onTheRight, inTheLowerHalf] : cases) {
        const std::optional<TPrintedWord> head = pages.Find("Verbhead", page), body = pages.Find("Verbbody", page),
                                          exercise = pages.Find("Thegap", page);
        ASSERT_TRUE(head && body && exercise) << pages.Text(page).toStdString();
        EXPECT_GT(body->Top, head->Top) << page;
        EXPECT_EQ(head->Left > exercise->Left + 50, onTheRight) << page;
        EXPECT_EQ(head->Top > PageMiddle, inTheLowerHalf) << page;
        // Painted once, as the viewer shows it, and not again as plain text.
        EXPECT_EQ(pages.Text(page).count("Verbhead"), 1) << page;
    }
}

TEST_P(ExercisePrint, FramesATileWithAHairlineThatLeavesTheRoomTheScreenLeavesAroundItsWord)
{
    form = &OpenExercise(stage, Unit, TileExercise);
    ASSERT_TRUE(VekPrint::SelectPrinter());
    VekPrint::BeginPrintJob("Exercise");
    int pageNo = 1, audioTrack = 1;
    VekPrint::PrintExerciseNode(*form, "Unit - Exercise", VekPrint::ExercisePage::Whole, pageNo, audioTrack, false,
                                false);
    VekPrint::EndPrintJob();
    const std::optional<TPrintedWord> tile = pages.Find("Welcome");
    ASSERT_TRUE(tile) << pages.Text(1).toStdString();

    // Across the middle of the tile, from outside its frame to outside its frame: the frame, white room, the word's
    // letters, white room, the frame. A line a pixel of the screen wide, 0.19 mm on paper (0.22 mm in the classic
    // layout), would take a third of that room and look as if the word ran into it.
    constexpr int Dpi = 1200;
    constexpr double Outside = 1.0, Pixel = 25.4 / Dpi;
    const QImage row = pages.Row(1, Dpi, tile->Left - Outside, tile->Right + Outside, (tile->Top + tile->Bottom) / 2);
    ASSERT_FALSE(row.isNull());
    std::vector<std::pair<int, int>> dark; // first pixel and length of each run
    for (int x = 0; x < row.width(); ++x) {
        const bool isDark = qGray(row.pixel(x, 0)) < 128;
        if (isDark && (dark.empty() || dark.back().first + dark.back().second != x))
            dark.emplace_back(x, 1);
        else if (isDark)
            ++dark.back().second;
    }
    ASSERT_GE(dark.size(), 3u);
    const auto [leftFrame, leftWidth] = dark.front();
    const auto [rightFrame, rightWidth] = dark.back();
    // The printer's thinnest line.
    EXPECT_LE(leftWidth * Pixel, 0.05);
    EXPECT_LE(rightWidth * Pixel, 0.05);
    const int inkLeft = dark[1].first;
    const int inkRight = dark[dark.size() - 2].first + dark[dark.size() - 2].second;
    // The screen keeps two pixels and more between a tile's edges and its widest word.
    const double screenPixel = 160.0 / (GetParam() == Layout::FaceLift ? 864 : 720);
    EXPECT_GE((inkLeft - leftFrame - leftWidth) * Pixel, 2 * screenPixel);
    EXPECT_GE((rightFrame - inkRight) * Pixel, 2 * screenPixel);
}

} // namespace
