#include "frame/printing/PageParts.h"

#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "plan/window/PlanCells.h"

#include <functional>
#include <vector>

namespace VekPrint {

namespace {

constexpr int RowsPerPlanPage = 64;

// By category index, from pronunciation to writing: the caption sources that say what an exercise practises, the
// first that names anything counting.
const std::vector<TCaptionSource> SubtitleSources[] = {{csPronunciation},
                                                       {csGrammar},
                                                       {csContent},
                                                       {csContent, csIntention},
                                                       {csContent, csIntention},
                                                       {csContent, csIntention},
                                                       {csContent, csIntention}};

QString ExerciseSubtitle(int id)
{
    TExerciseInterface& exercises = ExerciseInterface();
    const int index = exercises.GetCategoryIndex(id);
    if (exercises.GetExerciseInfo(id).ID == 0 || index < 0 || index >= std::ssize(SubtitleSources))
        return {};
    const TLanguage translation = ProjectInterface().GetTranslationLanguage();
    for (const TCaptionSource source : SubtitleSources[index])
        if (QString caption = exercises.GetCaption(id, source, true, true, translation); !caption.isEmpty())
            return caption;
    return {};
}

} // namespace

bool IsLeftOutOfContent(TExerciseType type)
{
    return type == TExerciseType::Extro || (type == TExerciseType::Intro && !Settings().PrintContentIncludeIntro);
}

QString RowCaption(const TPlanNode& node)
{
    return TSagiPlan::GetNodeCaption(&node, CaptionFlag::Prefix);
}

QString ContentRowCaption(const TPlanNode& node)
{
    QString caption = RowCaption(node);
    if (node.Kind() != inExercise || IsLeftOutOfContent(ExerciseInterface().GetExerciseType(node.ID())))
        return caption;
    if (const QString subtitle = ExerciseSubtitle(node.ID()); !subtitle.isEmpty())
        caption += "   •   " + subtitle;
    return caption;
}

namespace {

// The plan's own print: rows from below the header to a little above the footer, each with the caption indented by
// its depth, after a check box, or below the column heads and before three of the plan's columns. Places in a row are
// from its left edge.
constexpr int PlanRowsTop = 200;
constexpr int PlanRowsBottom = FooterTop - 40;
constexpr int PlanRowHeight = (PlanRowsBottom - PlanRowsTop) / RowsPerPlanPage;
// What a check box adds to a level of the indent: 24 pixels of the screen.
constexpr int PlanCheckBoxIndent = 24 * TenthsPerInch / ScreenDpi;
constexpr int PlanRowPadding = 10;
constexpr int PlanCheckBoxInset = 6;
constexpr int PlanCheckBoxGap = 16;
// The caption and the three columns share the row's width.
constexpr int PlanCaptionEnd = 900;
constexpr int PlanColumnsLeft = 910;
constexpr int PlanColumnWidth = 230;
constexpr int PlanColumnPitch = 240;
constexpr int PlanRowFontHeight = 30;
constexpr int PlanColumnFontHeight = 26;
constexpr TColor PlanHeaderFrame = 0xC0C0C0;
// The plan's columns that its print shows after the caption.
constexpr PlanColumn PrintedColumns[] = {PlanColumn::Type, PlanColumn::Content, PlanColumn::Pronunciation};
static_assert(PlanColumnsLeft + PlanColumnPitch * (std::size(PrintedColumns) - 1) + PlanColumnWidth <= ColumnWidth);

void PrintPlanRow(TCanvas& canvas, const TRect& row, TPlanNode& node, int indent, bool content, bool withCheckBox)
{
    int left = row.Left + PlanRowPadding + indent * node.Depth();
    if (withCheckBox) {
        const TRect box = TRect::Bounds(left, row.Top + PlanCheckBoxInset, row.Height() - 2 * PlanCheckBoxInset,
                                        row.Height() - 2 * PlanCheckBoxInset);
        Box(canvas, box, clWhite, clBlack);
        left = box.Right + PlanCheckBoxGap;
    }
    const TTextFormat line{TextFormat::SingleLine, TextFormat::VCenter, TextFormat::EndEllipsis};
    Text(canvas, content ? ContentRowCaption(node) : RowCaption(node),
         {left, row.Top, row.Left + PlanCaptionEnd, row.Bottom},
         Arial(PlanRowFontHeight, IsBoldRow(node) ? TFontStyles(FontStyle::Bold) : TFontStyles()), line);
    if (!content) {
        int x = row.Left + PlanColumnsLeft;
        for (const PlanColumn column : PrintedColumns) {
            Text(canvas, CellText(node, column), {x, row.Top, x + PlanColumnWidth, row.Bottom},
                 Arial(PlanColumnFontHeight, {}, Grey), line);
            x += PlanColumnPitch;
        }
    }
    Rule(canvas, {row.Left, row.Bottom}, {row.Right, row.Bottom});
}

// The plan's column heads above its rows, each in a cell outlined in grey as the printed header of the tree.
void PrintPlanHeader(TCanvas& canvas, const TRect& row)
{
    const TTextFormat line{TextFormat::SingleLine, TextFormat::VCenter, TextFormat::EndEllipsis};
    const auto cell = [&](PlanColumn column, int left, int right) {
        Box(canvas, {left, row.Top, right, row.Bottom}, clWhite, PlanHeaderFrame);
        Text(canvas, ColumnCaption(column), {left + PlanRowPadding, row.Top, right - PlanRowPadding, row.Bottom},
             Arial(PlanColumnFontHeight), line);
    };
    cell(PlanColumn::Caption, row.Left, row.Left + PlanCaptionEnd);
    int x = row.Left + PlanColumnsLeft;
    for (const PlanColumn column : PrintedColumns) {
        cell(column, x, x + PlanColumnWidth);
        x += PlanColumnPitch;
    }
}

} // namespace

void PrintPlanRows(TSagiPlan& plan, const QString& title, bool withCheckBoxes,
                   const std::function<TPlanNode*(TPlanNode*)>& next)
{
    const auto following = [&](TPlanNode* node) { return next ? next(node) : TSagiPlan::GetNextVisibleNode(node); };
    TPlanNode* const course = plan.GetFirstPlanNode();
    TPlanNode* node = course;
    if (node && !node->IsVisible())
        node = following(node);
    bool first = true;
    int pageNo = 0;
    while (node) {
        if (!std::exchange(first, false))
            PrintNewPage();
        TPage page;
        TCanvas& canvas = page.Canvas();
        PrintPageHeader(canvas, title, GetAppText(AppPrintLetterTableOfContents), 0, false, false, false);
        PrintPageFooter(canvas, ++pageNo);
        canvas.Font = Arial(PlanRowFontHeight);
        const int indent = withCheckBoxes ? PlanCheckBoxIndent : canvas.TextWidth("ABC");
        int top = PlanRowsTop;
        if (!withCheckBoxes) {
            PrintPlanHeader(canvas, TRect::Bounds(ColumnLeft, top, ColumnWidth, PlanRowHeight));
            top += PlanRowHeight;
        }
        for (; node && top + PlanRowHeight <= PlanRowsBottom; top += PlanRowHeight, node = following(node))
            // The course row stands for the whole content: it has no box of its own to tick.
            PrintPlanRow(canvas, TRect::Bounds(ColumnLeft, top, ColumnWidth, PlanRowHeight), *node, indent,
                         withCheckBoxes, withCheckBoxes && node != course);
    }
}

} // namespace VekPrint
