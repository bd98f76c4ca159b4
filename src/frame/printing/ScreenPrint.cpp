#include "frame/printing/PageParts.h"

#include "base/DebugIF.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "platform/gui/Printer.h"
#include "platform/gui/QtConvert.h"
#include "screens/exercise/Exercise.h"
#include "screens/exercise/GrammarViewer.h"
#include "screens/results/Results.h"

#include <QPainter>

#include <array>
#include <optional>

namespace VekPrint {

namespace {

// The right end of the instruction box and the page's middle, as points of the screen printed on the page.
struct TScreenReference
{
    int RightEnd = 0;
    int Middle = 0;
};

TScreenReference ScreenReference(QPainter& painter)
{
    std::array<TPoint, 1> corner{FromQPoint(painter.deviceTransform().map(QPoint(ColumnRight, PageMiddle)))};
    SetPrinterScreenMapping720(painter);
    DeviceToLogical(painter, corner);
    return {corner[0].X, corner[0].Y};
}

// A grammar that starts further right than this on the screen stands beside the exercise.
constexpr int SideGrammarLeft = 100;

// Where the grammar goes on the printed screen: below the exercise, at its side, or in the page's lower half.
TPoint GrammarPosition(const TGrammarViewer& viewer, ExercisePage part, const TScreenReference& reference)
{
    const TExerciseLayout& layout = ExerciseInterface().Current().Layout;
    if (part == ExercisePage::WithGrammar)
        return {0, reference.Middle};
    if (Settings().NoStaticGrammar)
        return {reference.RightEnd - viewer.width(), 0};
    if (layout.Grammar.Left > SideGrammarLeft)
        return {reference.RightEnd - layout.Grammar.Width(), 0};
    return {0, layout.Exercise.Height()};
}

void PrintGrammar(TCanvas& screen, TGrammarViewer& viewer, TPoint at)
{
    viewer.PrintTo(screen, at);
    screen.Brush.Color = clNone;
    screen.Pen.Color = GrammarFrame;
    screen.Rectangle(TRect::Bounds(at, {viewer.width(), viewer.GetTextBottom()}));
}

constexpr int InstructionTop = 160;
constexpr int InstructionHeight = 120;
constexpr int InstructionPadding = 16;
constexpr int InstructionFontHeight = 34;

void PrintInstruction(TCanvas& canvas, const QString& instruction)
{
    const TRect box = TRect::Bounds(ColumnLeft, InstructionTop, ColumnWidth, InstructionHeight);
    Box(canvas, box, Scheme(SchemeColor::PrintBox), Scheme(SchemeColor::PrintText));
    Text(canvas, instruction, box.Inflated(-InstructionPadding, -InstructionPadding), Arial(InstructionFontHeight),
         {TextFormat::WordBreak, TextFormat::EndEllipsis});
}

// The screen's exercise control as it paints itself, the grammar where that page wants it, and the solution in the
// lower half when asked.
void PrintExerciseScreen(TPage& page, TExerciseForm& form, ExercisePage part, bool withSolution)
{
    TGrammarViewer* viewer = form.GrammarViewer();
    const auto saved = page.Painter().transform();
    const TScreenReference reference = ScreenReference(page.Painter());
    TCanvas screen(page.Painter());
    if (part == ExercisePage::Solution)
        form.ShowSolution(true);
    if (TBaseExerciseControl* control = form.ExerciseControl()) {
        control->SetPreview(false);
        control->PaintTo(screen, 0, 0);
    }
    if (viewer && part != ExercisePage::Solution) {
        TracePoint("VekPrint #11.3");
        PrintGrammar(screen, *viewer, GrammarPosition(*viewer, part, reference));
    }
    if (part == ExercisePage::Whole && withSolution) {
        form.ShowSolution(true);
        if (TBaseExerciseControl* control = form.ExerciseControl())
            control->PaintTo(screen, 0, reference.Middle);
    }
    page.Painter().setTransform(saved);
}

} // namespace

void PrintExerciseNode(TExerciseForm& form, const QString& title, ExercisePage part, int& pageNo, int& audioTrack,
                       bool withSolution, bool showPageNumbers)
{
    TCoverWhilePrinting cover(form);
    const int id = form.ID;
    const TExerciseInfo& info = ExerciseInterface().GetExerciseInfo(id);
    const TLanguage translation = ProjectInterface().GetTranslationLanguage();
    form.PrintExercise();
    QString instruction = TextpoolInterface().GetText(info.Instruction, translation);
    instruction.remove(u'\u00AC');
    std::optional<TCaptureWhilePrinting> capture(std::in_place);
    const bool hasGrammar = form.GrammarViewer() && part != ExercisePage::Solution;
    const bool middleLine =
        part == ExercisePage::Whole ? withSolution : part == ExercisePage::WithGrammar && hasGrammar;
    const bool printable = IsExercisePrintable(id);

    TPage page;
    TCanvas& canvas = page.Canvas();
    PrintPageHeader(canvas, title,
                    GetAppText(part == ExercisePage::Solution ? AppPrintLetterSolution : AppPrintLetterExercise),
                    printable ? audioTrack : 0, middleLine, true, part == ExercisePage::Solution);
    PrintPageFooter(canvas, showPageNumbers ? pageNo : 0);
    if (part != ExercisePage::Solution)
        PrintInstruction(canvas, instruction);
    PrintExerciseScreen(page, form, part, withSolution);
    capture.reset();
    form.PrintExercise();
    ++pageNo;
    if (printable)
        ++audioTrack;
}

void PrintResultsScreen(TResultsForm& form)
{
    QPainter& painter = PrinterPainter();
    SetPrinterScreenMapping800(painter);
    TCanvas canvas(painter);
    form.PrintPage(canvas);
}

} // namespace VekPrint
