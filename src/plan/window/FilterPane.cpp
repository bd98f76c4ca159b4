#include "plan/window/FilterPane.h"

#include "base/graphics/PictureFiles.h"
#include "base/graphics/TextOutput.h"
#include "base/program/CourseSettings.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "coursedata/course/MediaNames.h"
#include "coursedata/course/PrjIF.h"
#include "plan/window/PlanPainting.h"
#include "platform/core/Numbers.h"
#include "platform/gui/QtConvert.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr int RowHeight = 26;
constexpr int ProgressColumnWidth = 120;
constexpr TColor RowColor = 0xDCDEDF;
constexpr TColor SelectedRowColor = 0xBEC1C5;
constexpr int BarCorner = 8;
constexpr TSize BarInset{10, 8};

int ProgressLeft(const TRect& row)
{
    return row.Right - std::min(ProgressColumnWidth, row.Width() / 3);
}

// A branch that is locked again keeps its row, so that the others stay in their places. The words are not locked
// but put away while the learner's language is the one taught, and then have no row, as at a start.
bool DeservesRow(const TPlanNode& branch, bool hasRow, bool isDictionary)
{
    const TNodeProxy3& proxy = branch.Proxy;
    return ((hasRow && !isDictionary) || !branch.IsDisabled()) && !proxy.Hidden && !proxy.ResultsFolder &&
           !(proxy.HideEmptyFolder && branch.ChildCount() == 0);
}

// The results below a folder that its sum holds. A node that counts in no average, such as an intro with a content
// score or an exercise that the course no longer has, reaches the folder's available count but not its sum: counted
// here, it would fill the bar beyond what is done and darken its colour.
int CountedResults(const TPlanNode& node)
{
    const TNodeProxy3& proxy = node.Proxy;
    if (!proxy.IsFolder() || proxy.Templates || proxy.IsVocabulary())
        return proxy.ContentResultCount > 0 ? proxy.ContentAvailableCount : 0;
    std::int64_t counted = 0;
    for (const TPlanNode* child : node.Children()) {
        if (!child->Proxy.StopsResultPropagation())
            counted += CountedResults(*child);
    }
    return int(std::min<std::int64_t>(counted, INT_MAX));
}

// The exercises of a branch, and the words of the global dictionary if that lies in it.
TCategoryResult ProgressOf(const TSagiPlan& plan, const TPlanNode& branch)
{
    TCategoryResult progress;
    if (branch.Kind() == inFolder)
        progress = {branch.Proxy.ContentResultSum, branch.Proxy.ContentResultCount, CountedResults(branch)};
    if (branch.Contains(plan.GlobalDictionary()))
        progress += plan.DictionaryProgress();
    return progress;
}

// A bar needs something in the branch that gives a result, and something of it done.
bool HasBar(const TCategoryResult& progress)
{
    return progress.ResultCount >= 1 && progress.AvailableCount >= 1;
}

void PaintBar(TCanvas& canvas, TRect bar, const TCategoryResult& progress)
{
    canvas.FillRoundRect(bar, BarCorner, clWhite);
    const int length = std::max(1, MulDiv(bar.Width(), progress.AvailableCount, progress.ResultCount));
    const auto saved = canvas.Save();
    canvas.IntersectClip(TRect::Bounds(bar.Left, bar.Top, length, bar.Height()));
    using enum SchemeColor;
    canvas.FillRoundRect(
        bar, BarCorner,
        GetSchemeColor(ByScore(progress.ResultSum / progress.AvailableCount, ScorePoor, ScoreFair, ScoreGood)));
}

TBitmap LoadRowPicture(const QString& name)
{
    if (name.isEmpty())
        return {};
    const TLoadedPicture picture =
        LoadPictureOrPlaceholder(BuildMediaFileName(name, ".tif"), {.Size = {RowHeight, RowHeight}});
    if (picture.IsPlaceholder)
        return {};
    QImage image = picture.Bitmap.ToImage().scaledToHeight(RowHeight * ScreenScale(), Qt::SmoothTransformation);
    image.setDevicePixelRatio(ScreenScale());
    return TBitmap(image);
}

} // namespace

TFilterPane::TFilterPane(TSagiPlan& plan, QWidget* parent) : TCustomControl(parent), plan_(plan)
{
    setObjectName("FilterTree");
    setMouseTracking(true);
    SetColor(RowColor);
    setFixedHeight(0);
}

void TFilterPane::Build()
{
    rows_.clear();
    UpdateRows();
    if (!rows_.empty())
        ShowBranch(0);
}

void TFilterPane::UpdateRows()
{
    const TPlanNode* selected = SelectedBranch();
    std::vector<TRow> old = std::exchange(rows_, {});
    selected_ = -1;
    for (const TPlanNode* branch : plan_.GetFirstPlanNode()->Children()) {
        const auto known = std::ranges::find(old, branch->ID(), &TRow::ID);
        if (!DeservesRow(*branch, known != old.end(), branch == plan_.DictionaryFolder()))
            continue;
        if (branch == selected)
            selected_ = int(rows_.size());
        rows_.push_back(known != old.end() ? *known
                                           : TRow{branch->ID(), branch->Key(), LoadRowPicture(branch->Proxy.Pict)});
    }
    setFixedHeight(int(rows_.size()) * RowHeight);
    Invalidate();
}

TPlanNode* TFilterPane::BranchOf(int row) const
{
    return row >= 0 && row < std::ssize(rows_) ? plan_.FindChildByID(plan_.GetFirstPlanNode(), rows_[row].ID) : nullptr;
}

TPlanNode* TFilterPane::SelectedBranch() const
{
    return BranchOf(selected_);
}

std::vector<std::pair<int, TRect>> TFilterPane::ChoosableRows() const
{
    std::vector<std::pair<int, TRect>> choosable;
    for (int row = 0; row < std::ssize(rows_); ++row) {
        if (const TPlanNode* branch = BranchOf(row); branch && !branch->IsDisabled())
            choosable.emplace_back(branch->ID(), TRect::Bounds(0, row * RowHeight, width(), RowHeight));
    }
    return choosable;
}

void TFilterPane::ShowBranch(int row)
{
    selected_ = row;
    Invalidate();
    const TPlanTree::TUpdate update(plan_);
    for (TPlanNode* branch : plan_.GetFirstPlanNode()->Children()) {
        // What has no row is shown and hidden by the plan.
        if (std::ranges::find(rows_, branch->ID(), &TRow::ID) == rows_.end() && branch != plan_.DictionaryFolder())
            continue;
        const bool shown = branch->ID() == rows_[row].ID;
        plan_.SetVisible(*branch, shown);
        TPlanNode* results =
            branch->Proxy.ResultsFolderID ? plan_.FindNodeByID(branch->Proxy.ResultsFolderID) : nullptr;
        if (results && results->Proxy.GetCategoryResultCount() > 0)
            plan_.SetVisible(*results, shown);
    }
}

void TFilterPane::SyncFilterToNode(TPlanNode& node)
{
    UpdateRows();
    const auto row = std::ranges::find(rows_, plan_.GetSecondLevelAncestor(&node)->ID(), &TRow::ID);
    if (row == rows_.end())
        return;
    row->LastSelected = node.Key();
    if (row - rows_.begin() != selected_)
        ShowBranch(int(row - rows_.begin()));
}

void TFilterPane::FollowDictionary()
{
    UpdateRows();
    if (selected_ < 0 && !rows_.empty())
        ShowBranch(0);
}

void TFilterPane::mousePressEvent(QMouseEvent* event)
{
    const int row = event->pos().y() / RowHeight;
    TPlanNode* branch = BranchOf(row);
    if (!branch || branch->IsDisabled() || event->button() != Qt::LeftButton)
        return;
    const TPlanTree::TUpdate update(plan_);
    ShowBranch(row);
    TPlanNode* last = plan_.FindNode(rows_[row].LastSelected);
    plan_.MakeOnlySelected(last ? *last : *branch);
    if (OnChosen)
        OnChosen();
}

void TFilterPane::mouseMoveEvent(QMouseEvent* event)
{
    SetHotRow(event->pos().y() / RowHeight);
}

void TFilterPane::leaveEvent(QEvent*)
{
    SetHotRow(-1);
}

// A narrow plan cuts the captions, and branches whose names begin alike would look the same.
bool TFilterPane::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return TCustomControl::event(event);
    const auto& help = static_cast<const QHelpEvent&>(*event);
    const int row = help.pos().y() / RowHeight;
    const TPlanNode* branch = BranchOf(row);
    const TRect bounds = TRect::Bounds(0, row * RowHeight, width(), RowHeight);
    const QString caption = branch ? CaptionOf(*branch) : QString();
    if (!branch || UniGetTextExtent(GetFont(FontId::FilterTree), caption).Width <=
                       CaptionRect(bounds, row, ProgressOf(plan_, *branch)).Width())
        QToolTip::hideText();
    else
        QToolTip::showText(help.globalPos(), "<nobr>" + caption.toHtmlEscaped(), this, ToQRect(bounds));
    return true;
}

void TFilterPane::SetHotRow(int row)
{
    if (std::exchange(hot_, row) != row)
        Invalidate();
}

void TFilterPane::Paint()
{
    for (int row = 0; row < std::ssize(rows_); ++row) {
        if (TPlanNode* branch = BranchOf(row))
            PaintRow(Canvas(), TRect::Bounds(0, row * RowHeight, width(), RowHeight), row, *branch);
    }
    Canvas().FillRect({0, 0, width(), 1}, clWhite);
}

QString TFilterPane::CaptionOf(const TPlanNode& branch) const
{
    TNodeProxy3 captioned = branch.Proxy;
    plan_.UpdateNodeCaption(captioned, ProjectInterface().GetTranslationLanguage());
    return captioned.CaptionText;
}

// Between the picture and the progress bar, or the row's end for a branch without one.
TRect TFilterPane::CaptionRect(const TRect& bounds, int row, const TCategoryResult& progress) const
{
    constexpr int TextGap = 6;
    return {rows_[row].Picture.Width() + TextGap, bounds.Top,
            HasBar(progress) ? ProgressLeft(bounds) : bounds.Right - BarInset.Width, bounds.Bottom};
}

void TFilterPane::PaintRow(TCanvas& canvas, const TRect& bounds, int row, TPlanNode& branch) const
{
    if (row == selected_)
        canvas.FillRect(bounds, SelectedRowColor);
    canvas.Draw(bounds.Left, bounds.Top, rows_[row].Picture);

    const TCategoryResult progress = ProgressOf(plan_, branch);
    canvas.Font = GetFont(FontId::FilterTree);
    canvas.Font.Color = row == selected_ || row == hot_ ? clBlack : clGray;
    DrawCellText(canvas, CaptionOf(branch), CaptionRect(bounds, row, progress));

    if (HasBar(progress))
        PaintBar(canvas,
                 TRect{ProgressLeft(bounds), bounds.Top, bounds.Right, bounds.Bottom}.Inflated(-BarInset.Width,
                                                                                               -BarInset.Height),
                 progress);
    canvas.FillRect({bounds.Left, bounds.Bottom - 1, bounds.Right, bounds.Bottom}, clWhite);
}
