// Printed course material: the pages of a book, a dialogue, an exercise, the results page, word cards and word
// lists. Positions are tenths of a millimetre from the paper's top left corner; the text column runs from 230 to 1860.
// A job is SelectPrinter, BeginPrintJob, page routines with PrintNewPage between pages, and EndPrintJob.
// VekPrint.cpp holds the jobs, mappings, page counts and page furniture; the pages are in a source for each kind.
#pragma once

#include "coursedata/course/ExerciseOptions.h"
#include "plan/model/SagiPlan.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Printer.h"

#include <QSizeF>

#include <span>

class QPainter;
class TDialogForm;
class TExerciseForm;
class TResultsForm;

namespace VekPrint {

inline constexpr int ColumnLeft = 230;
inline constexpr int ColumnWidth = 1630;
inline constexpr int ColumnRight = ColumnLeft + ColumnWidth;
inline constexpr int ContentsPerPage = 42;
inline constexpr int WordsPerPage = 20;
inline constexpr int CardsPerSheet = 8;
inline constexpr int TracksPerPage = 6;

// While it lives, the learner's keys and clicks reach no window, so that nothing changes while pages are made.
// Escape asks the print to stop before its next sheet or screen.
class TPrintInputHold
{
public:
    TPrintInputHold();
    bool StopRequested() const;

private:
    bool escapePressed_ = false;
    TMessageHook hook_;
};

// Asks for the printer; false when cancelled or while a job runs.
bool SelectPrinter();
void BeginPrintJob(const QString& title);
// Both throw EPrintJob when the printer or its file did not take the pages.
void PrintNewPage();
void EndPrintJob();

// Printer pixels from tenths of a millimetre, and whole millimetres from printer pixels.
int TenthMMToDevice(int tenths, int dpi);
int MillimetreFromPixels(int pixels, int dpi);
// The painter's scale, across and down, that maps a window of units onto a viewport of printer pixels isotropically:
// a unit is as long across as down on the paper, also where the printer's pixels are not square, and the window
// fits the viewport both ways.
QSizeF IsotropicScale(const TPrinterMetrics& metrics, QSizeF window, QSizeF viewport);
// A course screen on the page: one of 720 x 480 (face-lift 864 x 576) 160 mm wide, 29 mm from the left and 35 mm from
// the top edge of the paper; a whole screen of 800 x 600 (face-lift 960 x 720) 200 mm wide from the printable area's
// origin.
void SetPrinterScreenMapping720(QPainter& painter);
void SetPrinterScreenMapping800(QPainter& painter);
// The painter's own coordinates of points in printer pixels.
void DeviceToLogical(const QPainter& painter, std::span<TPoint> points);

// What the plan needs to number a book's pages. The flags are empty for an unknown exercise.
TExerciseOptions GetExerciseOptionFlags(int exerciseID);
bool IsExercisePrintable(int exerciseID);
bool IsNodePrintable(const TPlanNode& node);
// The exercise's grammar goes to the lower half of the page, in place of a solution.
bool PrintsGrammarAsSolution(int exerciseID);
// Then a content-scored exercise gets a solution page of its own.
bool PrintsSolutionPage(int exerciseID);
int GetNodePrintPageCount(const TPlanNode& node);
// The pages of a dialogue of that many tracks.
constexpr int CeilDiv6(int count)
{
    return count / TracksPerPage + (count % TracksPerPage != 0 ? 1 : 0);
}

// The title is shortened from the left until it fits.
void PrintPageHeader(TCanvas& canvas, const QString& title, const QString& label, int audioTrack, bool middleLine,
                     bool frame, bool halfFrame);
void PrintPageFooter(TCanvas& canvas, int pageNo);
void PrintBookCover(const QString& title, const QString& subtitle, const QString& subtitle2, int count);
// Takes the nodes from the front of the list.
void PrintBookContents(TSagiPlan& plan, TNodeList nodes);
void PrintDialogNode(TDialogForm& form, const QString& title, int& pageNo, int& audioTrack, bool showPageNumbers);
// Which page of an exercise is printed: the whole exercise, with the solution in the lower half when asked; the
// exercise and its grammar; or the solution page.
enum class ExercisePage
{
    Whole,
    WithGrammar,
    Solution
};
void PrintExerciseNode(TExerciseForm& form, const QString& title, ExercisePage part, int& pageNo, int& audioTrack,
                       bool withSolution, bool showPageNumbers);
void PrintResultsScreen(TResultsForm& form);
// Fronts, then backs mirrored, so that they meet when the sheet is printed on both sides. Escape stops it.
void PrintCards(TSagiPlan& plan, TNodeList nodes);
void PrintWordList(const QString& title, TSagiPlan& plan, TNodeList nodes);

// A node's caption as the plan's row shows it, with its prefix and its numbers: in every printed row and header.
QString RowCaption(const TPlanNode& node);
// A row painter for the plan's own print: the rows on show, page by page, with the given next-row function
// (the next row on show when empty). With check boxes, each row but the course row gets an empty one and the captions
// of the course's content (ContentRowCaption).
void PrintPlanRows(TSagiPlan& plan, const QString& title, bool withCheckBoxes,
                   const std::function<TPlanNode*(TPlanNode*)>& next = {});
// The closing exercises, and the introductions unless the course includes them, are no part of its printed content.
bool IsLeftOutOfContent(TExerciseType type);
// A row of the printed content: the node's caption, and for an exercise that the content holds, a bullet and what
// the exercise practises, when its category's sources name anything.
QString ContentRowCaption(const TPlanNode& node);

} // namespace VekPrint
