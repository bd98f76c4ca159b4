#include "frame/printing/PageParts.h"

#include "base/graphics/PictureFiles.h"
#include "base/graphics/TextOutput.h"
#include "base/graphics/VekGraphics.h"
#include "base/images/ImageIndex.h"
#include "base/images/ImageMod.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "coursedata/course/TextIF.h"
#include "plan/window/PlanCells.h"
#include "platform/core/Format.h"

namespace VekPrint {

namespace {

// The cover: its picture under the header's line, the title below with a rule along its left and under it, the two
// subtitles and the page count ruled at the right, and the logo above the foot.
constexpr TRect CoverPicture = TRect::Bounds(ColumnLeft, HeaderTop, ColumnWidth, 1400);
constexpr TRect CoverLogo = TRect::Bounds(780, 2690, 520, 216);
constexpr TRect CoverTitle = TRect::Bounds(310, 1570, 1550, 260);
constexpr int CoverTitleFontHeight = 130;
// The rule under the title lies this far below the title's top and its height.
constexpr int CoverTitleRuleDrop = 10;
constexpr TRect CoverFirstSubtitle = TRect::Bounds(1410, 2250, 450, 70);
constexpr int CoverSubtitleFontHeight = 40;

} // namespace

void PrintBookCover(const QString& title, const QString& subtitle, const QString& subtitle2, int count)
{
    TPage page;
    TCanvas& canvas = page.Canvas();
    canvas.StretchDraw(CoverPicture, LoadPictureOrPlaceholder("Cover.jpg", {.Size = CoverPicture.Size()}).Bitmap);

    const TLoadedPicture logo = LoadPictureOrPlaceholder(Settings().PrintLogo, {.Size = CoverLogo.Size()});
    if (!logo.Bitmap.Size().IsEmpty())
        canvas.StretchDraw(
            CenterRectIn(CoverLogo, FitRectToAspect(CoverLogo, logo.Bitmap.Width(), logo.Bitmap.Height())),
            logo.Bitmap);

    const int height = UniDrawText((canvas.Font = Arial(CoverTitleFontHeight, FontStyle::Bold), canvas), title,
                                   CoverTitle, {TextFormat::WordBreak, TextFormat::EndEllipsis});
    const int ruleTop = CoverTitle.Top + CoverTitleRuleDrop + height;
    Rule(canvas, {ColumnLeft, CoverPicture.Top}, {ColumnLeft, ruleTop});
    Rule(canvas, {ColumnLeft, ruleTop}, {ColumnRight, ruleTop});

    const QString countText =
        Format("%d %s", count, GetAppText(count == 1 ? AppPrintPageSingular : AppPrintPagePlural));
    const QString lines[] = {subtitle, subtitle2, countText};
    TRect line = CoverFirstSubtitle;
    for (const QString& text : lines) {
        Text(canvas, text, line, Arial(CoverSubtitleFontHeight),
             {TextFormat::Right, TextFormat::Bottom, TextFormat::SingleLine});
        Rule(canvas, {line.Left, line.Bottom}, {line.Right, line.Bottom});
        if (line == CoverFirstSubtitle)
            Rule(canvas, {line.Right, line.Top}, {line.Right, line.Top + int(std::size(lines)) * line.Height()});
        line = line.Offset(0, line.Height());
    }
}
namespace {

// The width of an icon in the contents, and where a caption ends, before the first icon.
constexpr int IconBox = 50;
constexpr int ContentsCaptionEnd = 980;
constexpr int ContentsHeadingTop = 160;
constexpr int ContentsRowHeight = 60;
// Where the columns of the contents begin, right of the column's left edge.
constexpr int ContentsCaptionIndent = 16;
constexpr int ContentsTypeLeft = 780;
constexpr int ContentsResultLeft = 890;
constexpr int ContentsTrackLeft = 1320;
constexpr int ContentsTrackNumberLeft = 1360;
constexpr int ContentsPageLeft = 1500;
// A heading ends this much before the next one begins.
constexpr int ContentsHeadingGap = 10;
constexpr int ContentsIconInset = 5;
constexpr int ContentsPageNumberInset = 16;
constexpr int ContentsHeadingFontHeight = 30;
constexpr int ContentsFontHeight = 36;

const TTextFormat ContentsLine{TextFormat::SingleLine, TextFormat::VCenter};

void PrintContentsHeading(TCanvas& canvas)
{
    const TRect heading = TRect::Bounds(ColumnLeft, ContentsHeadingTop, ColumnWidth, ContentsRowHeight);
    Box(canvas, heading, Scheme(SchemeColor::PrintBox), Scheme(SchemeColor::PrintText));
    const struct
    {
        TAppTextID Caption;
        int Left, Right;
    } cells[] = {
        {AppPrintCaptionContents, ContentsCaptionIndent, ContentsTypeLeft - ContentsHeadingGap},
        {AppPrintCaptionType, ContentsTypeLeft, ContentsResultLeft - ContentsHeadingGap},
        {AppPrintCaptionResult, ContentsResultLeft, ContentsTrackLeft - ContentsHeadingGap},
        {AppPrintCaptionTrack, ContentsTrackLeft, ContentsPageLeft},
    };
    const TFont font = Arial(ContentsHeadingFontHeight);
    const int x = heading.Left;
    for (const auto& cell : cells)
        Text(canvas, GetAppText(cell.Caption), {x + cell.Left, heading.Top, x + cell.Right, heading.Bottom}, font,
             ContentsLine);
    Text(canvas, GetAppText(AppPrintCaptionPage),
         {x + ContentsPageLeft, heading.Top, heading.Right - ContentsHeadingGap, heading.Bottom}, font,
         ContentsLine | TextFormat::Right);
}

// The node's caption indented by its depth, its icons, its first page and its audio track, which both move on.
void PrintContentsRow(TCanvas& canvas, const TRect& row, TPlanNode& node, int indent, int& startPage, int& audioTrack)
{
    const int x = row.Left;
    Text(canvas, RowCaption(node),
         {x + indent * node.Depth() + ContentsCaptionIndent, row.Top, ContentsCaptionEnd, row.Bottom},
         Arial(ContentsFontHeight, IsBoldRow(node) ? TFontStyles(FontStyle::Bold) : TFontStyles()),
         ContentsLine | TextFormat::EndEllipsis);
    const int typeImage = CellImage(node, PlanColumn::Type);
    const TImageList& images = ImageModule().ExerciseImageList;
    const auto icon = [&](int left, int index) {
        canvas.StretchDraw(
            TRect::Bounds(left, row.Top + ContentsIconInset, IconBox, row.Height() - 2 * ContentsIconInset),
            Greyed(images.Image(index)));
    };
    if (typeImage != NoImage)
        icon(x + ContentsTypeLeft, typeImage);
    if (CellImage(node, PlanColumn::Content) != NoImage && !IsBoldRow(node))
        icon(x + ContentsResultLeft, ExerciseImage::ScoreBlank); // an empty dot, for the learner's own mark
    if (typeImage != NoImage) {
        Text(canvas, QString::number(startPage),
             {x + ContentsPageLeft, row.Top, row.Right - ContentsPageNumberInset, row.Bottom},
             Arial(ContentsFontHeight), ContentsLine | TextFormat::Right);
        startPage += GetNodePrintPageCount(node);
    }
    if (IsNodePrintable(node)) {
        DrawAudioSymbol(canvas, {x + ContentsTrackLeft, row.Top, x + ContentsTrackNumberLeft, row.Bottom},
                        Scheme(SchemeColor::PrintText));
        Text(canvas, QString::number(audioTrack),
             {x + ContentsTrackNumberLeft, row.Top, x + ContentsPageLeft, row.Bottom}, Arial(ContentsFontHeight),
             ContentsLine);
        ++audioTrack;
    }
    Rule(canvas, {row.Left, row.Top}, {row.Left, row.Bottom});
    Rule(canvas, {row.Left, row.Bottom}, {row.Right, row.Bottom});
}

void PrintContentsPage(TSagiPlan& plan, const TNodeList& nodes, int& startPage, int& audioTrack)
{
    TPage page;
    TCanvas& canvas = page.Canvas();
    PrintPageHeader(canvas, GetAppText(AppPrintCaptionTableOfContents), GetAppText(AppPrintLetterTableOfContents), 0,
                    false, false, false);
    PrintContentsHeading(canvas);
    canvas.Font = Arial(ContentsFontHeight);
    const int indent = canvas.TextWidth("ABC");
    int top = ContentsHeadingTop + ContentsRowHeight;
    for (TPlanNode* node : nodes) {
        PrintContentsRow(canvas, TRect::Bounds(ColumnLeft, top, ColumnWidth, ContentsRowHeight), *node, indent,
                         startPage, audioTrack);
        top += ContentsRowHeight;
    }
    PrintPageFooter(canvas, 0);
    (void)plan;
}

} // namespace

void PrintBookContents(TSagiPlan& plan, TNodeList nodes)
{
    int startPage = 1, audioTrack = 1;
    bool first = true;
    while (!nodes.empty()) {
        if (!std::exchange(first, false))
            PrintNewPage();
        PrintContentsPage(plan, TakeFront(nodes, ContentsPerPage), startPage, audioTrack);
    }
}

} // namespace VekPrint
