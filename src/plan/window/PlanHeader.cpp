#include "plan/window/PlanHeader.h"

#include "base/BFMisc.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/UnitList.h"
#include "platform/core/Numbers.h"
#include "platform/core/StringList.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/QtConvert.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <algorithm>

namespace {

using enum PlanColumn;

constexpr int HeaderHeight = 21;
constexpr int NarrowestColumn = 4;
constexpr int WidestColumn = 1000;
constexpr int HeaderCorner = 6;
// Between a caption and its column's edges.
constexpr int CaptionMargin = 3;
// Dark enough for the white captions.
constexpr TColor FaceLiftHeaderTop = 0x84817D;
constexpr TColor FaceLiftHeaderBottom = 0x6F6C68;

// In the order in which they are shown.
constexpr struct
{
    PlanColumn Column;
    int Width;
} DefaultColumns[] = {{Caption, 196},
                      {Content, 47},
                      {Pronunciation, 47},
                      {Dictation, 47},
                      {Date, 40},
                      {Time, 65},
                      {Type, 30},
                      {Options, 30},
                      {Category, 100},
                      {Level, 45},
                      {Bookmark, 45},
                      {ReadOnly, 20},
                      {Filler, NarrowestColumn}};
// A plan without a header has nothing to name its columns, so it shows only those whose pictures say what they are:
// the results and the bookmarks. The dark styles give each just the room of its picture, so that the docked plan has
// room for them beside the captions.
constexpr PlanColumn PictureColumns[] = {Content, Pronunciation, Dictation, Bookmark};
constexpr int NarrowPictureWidth = 20;
constexpr int ReducedCaptionWidth = 190;
constexpr int ReducedScoreWidth = 56;
constexpr int DefaultCaptionWidth = DefaultColumns[0].Width;
// What the caption column gives up so that the last column in view is not cut.
constexpr int LargestCaptionGive = 30;

// Without an explanation in parentheses.
QString ShortCaption(PlanColumn column)
{
    const QString caption = ColumnCaption(column);
    return caption.contains(u'«') ? caption : caption.section(u'(', 0, 0).trimmed();
}

} // namespace

TPlanHeader::TPlanHeader(QAbstractScrollArea* view) : QHeaderView(Qt::Horizontal, view), viewport_(view->viewport())
{
    setMinimumSectionSize(NarrowestColumn);
    setMaximumSectionSize(WidestColumn);
    setSectionsMovable(!Settings().NonInteractiveSP);
    viewport_->installEventFilter(this);
    connect(this, &QHeaderView::sectionResized, this, [this](int section, int, int width) {
        if (width > 0 && section < PlanColumnCount)
            widths_[section] = width;
    });
}

QSize TPlanHeader::sizeHint() const
{
    return {0, HeaderHeight};
}

void TPlanHeader::ApplyDefaultColumns()
{
    setStretchLastSection(false);
    setSectionResizeMode(Settings().NonInteractiveSP ? Fixed : Interactive);
    setSectionResizeMode(int(Filler), ShowsHeader() ? Stretch : Fixed);
    int position = 0;
    for (const auto& [column, width] : DefaultColumns) {
        moveSection(visualIndex(int(column)), position++);
        resizeSection(int(column), DefaultWidth(column, width));
    }
    if (KeepsToPictureColumns() && IsDarkStyle()) {
        for (const PlanColumn column : PictureColumns)
            resizeSection(int(column), NarrowPictureWidth);
    }
    captionWidth_ = DefaultWidth(Caption, Settings().ReducedSP && Settings().SagiPlanDocked ? ReducedCaptionWidth
                                                                                            : DefaultCaptionWidth);
    resizeSection(int(Caption), captionWidth_);
    if (Settings().ReducedSP)
        resizeSection(int(Content), ReducedScoreWidth);
    for (const int section : std::views::iota(0, PlanColumnCount))
        defaultWidths_[section] = sectionSize(section);
    setHidden(!ShowsHeader());
    withheld_ = WithheldColumns();
    for (const auto& [column, width] : DefaultColumns)
        Show(column, !IsWithheld(column));
    FitToView();
}

// The layout's widths suit short captions; a longer one, such as "Datum" in the date column's 40 pixels, widens its
// column rather than being cut.
int TPlanHeader::DefaultWidth(PlanColumn column, int width) const
{
    if (column == Filler || !ShowsHeader())
        return width;
    return std::max(width, GetFont(FontId::PlanHeader).TextWidth(ShortCaption(column)) + 2 * CaptionMargin);
}

void TPlanHeader::FollowCaptions()
{
    if (!ShowsHeader())
        return;
    for (const auto& [column, width] : DefaultColumns) {
        const int section = int(column);
        // The caption column's width is the one it fits to the view from.
        if (column == Caption || column == Filler || isSectionHidden(section) ||
            sectionSize(section) != defaultWidths_[section])
            continue;
        defaultWidths_[section] = DefaultWidth(column, width);
        resizeSection(section, defaultWidths_[section]);
    }
    FitToView();
}

// A caption column near its default width narrows by the few pixels that the column at the view's right edge
// lacks, and widens again when the view grows. Where that column lacks more, the caption widens by the few pixels of
// it that are in view, so that no cut-off digit of a date stands for the date. One that the learner made much
// narrower or wider keeps its width.
void TPlanHeader::FitCaptionToView()
{
    const int caption = int(Caption);
    const int width = sectionSize(caption);
    if (isSectionHidden(caption) || width > captionWidth_ + LargestCaptionGive ||
        width < captionWidth_ - LargestCaptionGive)
        return;
    const int room = viewport_->width();
    int fitted = captionWidth_;
    for (int position = 0, right = captionWidth_; position < count() && fitted == captionWidth_; ++position) {
        const int section = logicalIndex(position);
        if (section == caption || section == int(Filler) || isSectionHidden(section))
            continue;
        const int left = right;
        right += sectionSize(section);
        // The filler stretches, but keeps its narrowest width even where the columns before it fill the view.
        const int end = FillerFollows(position) ? right + NarrowestColumn : right;
        if (left >= room || end <= room)
            continue;
        if (end - room <= LargestCaptionGive)
            fitted = captionWidth_ - (end - room);
        else if (room - left <= LargestCaptionGive)
            fitted = captionWidth_ + (room - left);
        else
            break;
    }
    if (fitted != width)
        resizeSection(caption, fitted);
}

bool TPlanHeader::FillerFollows(int position) const
{
    for (int next = position + 1; next < count(); ++next) {
        if (const int section = logicalIndex(next); !isSectionHidden(section))
            return section == int(Filler);
    }
    return false;
}

void TPlanHeader::FitToView()
{
    FitCaptionToView();
    if (!ShowsHeader())
        FillViewWithFiller();
}

// The view lays out only a header that is shown, and only a header that is laid out stretches its filler.
void TPlanHeader::FillViewWithFiller()
{
    if (!isSectionHidden(int(Filler)))
        resizeSection(int(Filler),
                      std::max(NarrowestColumn, viewport_->width() - (length() - sectionSize(int(Filler)))));
}

bool TPlanHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport_ && event->type() == QEvent::Resize)
        FitToView();
    return QHeaderView::eventFilter(watched, event);
}

TPlanHeader::TColumnSet TPlanHeader::WithheldColumns()
{
    const TCourseSettings& s = Settings();
    TColumnSet withheld;
    const auto withhold = [&](PlanColumn column, bool absent) {
        if (absent)
            withheld.set(std::size_t(column));
    };
    withhold(ReadOnly, true);
    withhold(Dictation, !FrameState().WordFolderPresent);
    withhold(Level, s.NoLevelColumn);
    withhold(Category, s.NoLevelColumn);
    withhold(Bookmark, !s.FaceLiftStyle && !s.BookmarksEnabled);
    for (const QString& item : SplitCommaText(s.InvisibleColumns)) {
        if (const int column = StrToIntDef(item, 0); column > 0 && column < PlanColumnCount)
            withhold(PlanColumn(column), true);
    }
    for (const auto& [column, width] : DefaultColumns) {
        if (column == Caption || column == Filler)
            continue;
        withhold(column, s.ReducedSP && column != Content);
        withhold(column,
                 KeepsToPictureColumns() && std::ranges::find(PictureColumns, column) == std::end(PictureColumns));
    }
    return withheld;
}

bool TPlanHeader::KeepsToPictureColumns()
{
    return !Settings().FaceLiftStyle && !IsDefaultPlanStyle();
}

bool TPlanHeader::ShowsHeader()
{
    return !Settings().ReducedSP && !KeepsToPictureColumns();
}

std::string TPlanHeader::SaveLayout() const
{
    if (!ShowsHeader())
        return keptLayout_;
    return fullLayout_.empty() ? LayoutOnShow() : fullLayout_;
}

std::string TPlanHeader::LayoutOnShow() const
{
    TUnitList layout("header");
    for (const int section : std::views::iota(0, PlanColumnCount)) {
        const int width = isSectionHidden(section) ? widths_[section] : sectionSize(section);
        TPropertyList& column = layout.AddChild("column").Properties;
        column.WriteValue("Index", std::to_string(section));
        column.WriteValue("Position", std::to_string(visualIndex(section)));
        column.WriteValue("Width", std::to_string(width));
        column.WriteValue("Visible", BoolToTrueFalse(!isSectionHidden(section)));
    }
    return layout.SaveToBytes();
}

void TPlanHeader::LoadLayout(std::string_view document)
{
    ApplyLayout(document);
    if (!ShowsHeader())
        keptLayout_ = document;
}

void TPlanHeader::ApplyLayout(std::string_view document)
{
    TUnitList layout;
    layout.LoadFromBytes(document);
    // Without a header the learner can neither widen nor move a column, so of a stored layout only the columns'
    // visibility counts.
    const bool arranged = ShowsHeader();
    std::multimap<int, int> sectionsByPosition;
    for (const auto& element : layout.Children) {
        const auto number = [&](const char* name) {
            return AnsiTryStrToInt(element->Properties.ReadValue(name)).value_or(-1);
        };
        const int section = number("Index");
        if (section < 0 || section >= PlanColumnCount)
            continue;
        Show(PlanColumn(section),
             PlanColumn(section) == Caption ||
                 (!IsWithheld(PlanColumn(section)) && TextIsTrue(element->Properties.ReadValue("Visible"))));
        if (!arranged)
            continue;
        // A width of 0 leaves the column the one it has.
        if (number("Width") > 0) {
            widths_[section] = std::clamp(number("Width"), NarrowestColumn, WidestColumn);
            resizeSection(section, widths_[section]);
        }
        sectionsByPosition.emplace(std::clamp(number("Position"), 0, PlanColumnCount - 1), section);
    }
    for (const auto& [position, section] : sectionsByPosition)
        moveSection(visualIndex(section), position);
    FitToView();
}

void TPlanHeader::SetCompact(bool compact)
{
    if (!compact)
        return ApplyLayout(std::exchange(fullLayout_, {}));
    if (fullLayout_.empty())
        fullLayout_ = LayoutOnShow();
    for (const auto& [column, width] : DefaultColumns) {
        if (column != Caption && column != Content && column != Pronunciation && column != Filler)
            Show(column, false);
    }
    FitToView();
}

void TPlanHeader::paintSection(QPainter* painter, const QRect& rect, int section) const
{
    TCanvas canvas(*painter);
    const TRect cell = FromQRect(rect);
    const TColor face = GetSchemeColor(SchemeColor::PlanBackground);
    if (Settings().FaceLiftStyle) {
        canvas.GradientFill(cell, FaceLiftHeaderTop, FaceLiftHeaderBottom);
        canvas.FillRect({cell.Right - 1, cell.Top, cell.Right, cell.Bottom}, clWhite);
    } else {
        canvas.FillRect(cell, face);
        canvas.Pen.Color = GetSchemeColor(SchemeColor::HeaderBorder);
        canvas.Brush.Color = face;
        canvas.RoundRect(cell.Inflated(0, -1), IsDarkStyle() ? 0 : HeaderCorner);
    }
    canvas.Font = GetFont(FontId::PlanHeader);
    canvas.DrawText(ShortCaption(PlanColumn(section)), cell.Inflated(-CaptionMargin, 0),
                    {TextFormat::SingleLine, TextFormat::VCenter, TextFormat::EndEllipsis});
}

void TPlanHeader::contextMenuEvent(QContextMenuEvent* event)
{
    if (!fullLayout_.empty() || Settings().SpecialStyle)
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int position = 0; position < count(); ++position) {
        const auto column = PlanColumn(logicalIndex(position));
        if (column == Caption || column == Filler || IsWithheld(column))
            continue;
        QAction* item = menu->addAction(ShortCaption(column).replace("&", "&&"), this, [this, column](bool on) {
            Show(column, on);
            FitToView();
        });
        item->setCheckable(true);
        item->setChecked(!isSectionHidden(int(column)));
    }
    menu->popup(event->globalPos());
}
