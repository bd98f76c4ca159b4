// An exercise screen on paper: the exercise painted from its screen, and its grammar painted by the screen's grammar
// viewer, beside the exercise or in the lower half of the page.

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
constexpr int InstructionText = 10, GrammarText = 11;
constexpr double PageMiddle = 150; // millimetres from the top

std::string Formatted(const QString& text)
{
    TEditorDocument document;
    document.Append(text);
    return EncodeEditorStream(document);
}

// A gap exercise with its grammar panel on the right, as the classic layout places it.
TContainerWriter Tables()
{
    TTableWriter exercises = ExerciseTable();
    exercises.Row({Id, TExerciseType::FillGap, "Thegap {is} here.", R"({ /EXTYPE=2 { { /ID=#01 { {"is"} } } } })", 0,
                   GrammarText, LANG_ENGLISH, InstructionText, 20, 110, 380, 300, 410, 110, 190, 150});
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
    TScreenStage stage{GetParam(), Folder(Unit, {}, Exercises(Id, 1))};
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

} // namespace
