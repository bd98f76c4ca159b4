#include "widgets/NavBar.h"

#include "base/graphics/AlphaPixels.h"
#include "base/graphics/TextOutput.h"
#include "base/graphics/VekGraphics.h"
#include "base/images/SchemeColoring.h"
#include "base/program/CourseSettings.h"
#include "platform/gui/Mouse.h"

#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <numeric>

void TNavBarItem::SetMinWidth(int width)
{
    MinWidth = std::max(width, 0);
    if (MaxWidth != 0)
        MaxWidth = std::max(MaxWidth, MinWidth);
}

void TNavBarItem::SetMaxWidth(int width)
{
    MaxWidth = std::max(width, 0);
    if (MaxWidth != 0)
        MinWidth = std::min(MinWidth, MaxWidth);
}

TNavBar::TNavBar(QWidget* parent, const TNavBarStyle& style) : TCustomControl(parent), style_(style)
{
    resize(300, 19);
}

void TNavBar::AddItem(TNavBarItem item)
{
    items_.push_back(std::move(item));
    ItemsChanged();
}

void TNavBar::ClearItems()
{
    items_.clear();
    hotIndex_ = pressedIndex_ = NoItem;
    ItemsChanged();
}

void TNavBar::ChangeItem(Command id, const std::function<void(TNavBarItem&)>& change)
{
    const auto item = std::ranges::find(items_, id, &TNavBarItem::ID);
    if (item == items_.end())
        return;
    change(*item);
    ItemsChanged();
}

void TNavBar::DeleteItem(Command id)
{
    const auto item = std::ranges::find(items_, id, &TNavBarItem::ID);
    if (item == items_.end())
        return;
    items_.erase(item);
    hotIndex_ = pressedIndex_ = NoItem;
    ItemsChanged();
}

void TNavBar::ChangeItems(const std::function<void(TNavBarItem&)>& change)
{
    std::ranges::for_each(items_, change);
    ItemsChanged();
}

void TNavBar::ItemsChanged()
{
    laidOutFor_.reset();
    Invalidate();
}

void TNavBar::FontChanged()
{
    ItemsChanged();
}

const std::vector<TNavBarItem>& TNavBar::Items()
{
    Layout();
    return items_;
}

const TNavBarItem* TNavBar::FindItemByID(Command id)
{
    const auto item = std::ranges::find(Items(), id, &TNavBarItem::ID);
    return item == items_.end() ? nullptr : &*item;
}

int TNavBar::WidthAround(const TNavBarItem& item, int captionWidth) const
{
    // A caption keeps the spacing from the picture's place even where there is no picture.
    return item.PictureMargin.value_or(style_.DefaultPictureMargin) + item.Picture.Width() +
           (item.Caption.isEmpty() ? 0 : item.Spacing.value_or(style_.DefaultSpacing)) + captionWidth +
           item.CaptionMargin.value_or(style_.DefaultCaptionMargin);
}

int TNavBar::GetWidth(const TNavBarItem& item) const
{
    if (item.Separator)
        return 1;
    const int captionWidth =
        item.OnMeasureText ? item.OnMeasureText(item) : UniGetTextExtent(Font(), item.Caption).Width;
    const int width = std::max(WidthAround(item, captionWidth), item.MinWidth);
    return item.MaxWidth != 0 ? std::min(width, item.MaxWidth) : width;
}

int TNavBar::GetMinWidth(const TNavBarItem& item) const
{
    if (item.Separator)
        return 1;
    if (item.MinWidth != 0)
        return item.MinWidth;
    const QString shortest = item.Caption.size() > 1 ? item.Caption.left(1) + "..." : item.Caption;
    return WidthAround(item, UniGetTextExtent(Font(), shortest).Width);
}

std::vector<int> ShareNavBarWidth(std::span<const TNavItemExtent> items, int available)
{
    std::vector<int> widths;
    std::vector<std::size_t> shrinkable;
    for (std::size_t index = 0; index < items.size(); ++index) {
        const TNavItemExtent& item = items[index];
        widths.push_back(item.Preferred);
        if (item.AllowShrink && item.Preferred > item.Min)
            shrinkable.push_back(index);
    }
    int total = std::accumulate(widths.begin(), widths.end(), 0);
    if (total <= available || shrinkable.empty())
        return widths;

    // An item that may shrink but has no room above its shortest form takes that form. The total stays the sum of the
    // preferred widths, so that the shares depend only on what the items would like.
    for (std::size_t index = 0; index < items.size(); ++index)
        if (items[index].AllowShrink)
            widths[index] = items[index].Min;
    const auto share = [&](std::size_t count) { return std::max((total - available) / int(count), 1); };

    // An item that cannot give up an equal share without dropping below its shortest form waits for the second pass.
    std::vector<std::size_t> open;
    const int firstCut = share(shrinkable.size());
    for (const std::size_t index : shrinkable) {
        if (items[index].Preferred - firstCut < items[index].Min) {
            open.push_back(index);
            widths[index] = 0;
            continue;
        }
        widths[index] = items[index].Preferred - firstCut;
        total -= firstCut;
    }
    if (!open.empty() && total > available) {
        // A width below 0 would turn the item's rectangle inside out and pull its neighbours over it.
        const int secondCut = share(open.size());
        for (const std::size_t index : open)
            widths[index] = std::max(items[index].Preferred - secondCut, 0);
    }
    return widths;
}

std::vector<int> TNavBar::ItemWidths() const
{
    std::vector<TNavItemExtent> extents;
    for (const TNavBarItem& item : items_) {
        if (!item.Visible)
            extents.push_back({});
        else if (item.AllowShrink)
            extents.push_back({.Preferred = GetWidth(item), .Min = GetMinWidth(item), .AllowShrink = true});
        else
            extents.push_back({.Preferred = GetWidth(item), .Min = GetWidth(item)});
    }
    return ShareNavBarWidth(extents, width() - style_.Margins.Left - style_.Margins.Right);
}

void TNavBar::Layout()
{
    if (laidOutFor_ == ClientRect().Size())
        return;
    laidOutFor_ = ClientRect().Size();
    const std::vector<int> widths = ItemWidths();
    const TRect& margins = style_.Margins;
    int left = margins.Left;
    int right = width() - margins.Right;
    for (std::size_t index = 0; index < items_.size(); ++index) {
        const int itemWidth = widths[index];
        const int x = items_[index].Align == naLeft ? std::exchange(left, left + itemWidth) : (right -= itemWidth);
        items_[index].DisplayRect = {x, margins.Top, x + itemWidth, height() - margins.Bottom};
    }
}

void TNavBar::Paint()
{
    if (OnDrawBackground)
        OnDrawBackground(Canvas(), ClientRect());
    Layout();
    for (const TNavAlign side : {naLeft, naRight}) {
        for (int index = 0; index < int(items_.size()); ++index) {
            const TNavBarItem& item = items_[index];
            if (!item.Visible || item.Align != side)
                continue;
            const auto saved = Canvas().Save();
            const bool hot = index == hotIndex_ && item.Enabled;
            if (item.OnDrawItem)
                item.OnDrawItem(item, Canvas(), hot, index == pressedIndex_);
            else
                DrawItem(item, hot);
        }
    }
}

void TNavBar::DrawItem(const TNavBarItem& item, bool hot)
{
    TCanvas& canvas = Canvas();
    const TRect area{item.DisplayRect.Left, 0, item.DisplayRect.Right, height()};
    if (item.Separator) {
        canvas.FillRect(area, style_.SeparatorColor);
        return;
    }
    const bool highlighted = hot && item.ShowSelection;
    if (highlighted)
        canvas.FillRoundRect(area, 2, style_.HighlightColor);
    else
        canvas.FillRect(area, item.Color == clNone ? Color() : item.Color);

    const TBitmap& picture = item.Enabled || item.DisabledPicture.IsEmpty() ? item.Picture : item.DisabledPicture;
    const int pictureMargin = item.PictureMargin.value_or(style_.DefaultPictureMargin);
    const int captionMargin = item.CaptionMargin.value_or(style_.DefaultCaptionMargin);
    const int pictureSide = WidthAround(item, 0) - captionMargin;
    const int bottom = item.DisplayRect.Bottom;
    const bool onLeft = item.GlyphLayout == ngLeft;
    canvas.Draw(onLeft ? area.Left + pictureMargin : area.Right - pictureMargin - picture.Width(),
                bottom - picture.Height() - item.GlyphVertOffset, picture);

    const TRect captionRect{area.Left + (onLeft ? pictureSide : captionMargin), 0,
                            area.Right - (onLeft ? captionMargin : pictureSide), bottom - item.TextVertOffset};
    canvas.Font.Color = CaptionColor(item, highlighted);
    UniDrawText(canvas, item.Caption, captionRect,
                item.Alignment | TTextFormat{TextFormat::SingleLine, TextFormat::Bottom, TextFormat::EndEllipsis});
}

TColor TNavBar::CaptionColor(const TNavBarItem& item, bool highlighted) const
{
    if (item.GlyphLayout == ngLeft && item.TextColor != clNone)
        return item.TextColor;
    if (!item.Enabled)
        return style_.DisabledTextColor;
    if (highlighted)
        return style_.HighlightTextColor;
    if (style_.NormalTextColor != clNone)
        return style_.NormalTextColor;
    return item.TextColor != clNone ? item.TextColor : Font().Color;
}

int TNavBar::ItemAt(TPoint point)
{
    Layout();
    for (const TNavAlign side : {naRight, naLeft}) {
        const auto hit = std::ranges::find_if(items_, [&](const TNavBarItem& item) {
            return item.Visible && item.Align == side &&
                   (item.OnGetRect ? item.OnGetRect(item) : item.DisplayRect).Contains(point);
        });
        if (hit != items_.end())
            return int(hit - items_.begin());
    }
    return NoItem;
}

bool TNavBar::SidesOverlap()
{
    Layout();
    int leftEnd = style_.Margins.Left;
    for (const TNavBarItem& item : items_)
        if (item.Visible && item.Align == naLeft)
            leftEnd = std::max(leftEnd, item.DisplayRect.Right);
    return std::ranges::any_of(items_, [&](const TNavBarItem& item) {
        return item.Visible && item.Align == naRight && item.DisplayRect.Left < leftEnd;
    });
}

int TNavBar::EnabledItemAt(TPoint point)
{
    const int index = ItemAt(point);
    return index != NoItem && items_[index].Enabled ? index : NoItem;
}

void TNavBar::SetIndex(int& index, int value)
{
    if (std::exchange(index, value) != value)
        Invalidate();
}

void TNavBar::Notify(const TItemEvent& handler, int index)
{
    if (handler && index != NoItem && index < int(items_.size()))
        handler(TNavBarItem(items_[index]));
}

bool TNavBar::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return TCustomControl::event(event);
    const auto& help = static_cast<QHelpEvent&>(*event);
    const int index = EnabledItemAt(FromQPoint(help.pos()));
    if (index == NoItem || items_[index].Hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help.globalPos(), Qt::convertFromPlainText(items_[index].Hint, Qt::WhiteSpacePre), this,
                           ToQRect(items_[index].DisplayRect));
    return true;
}

void TNavBar::mouseMoveEvent(QMouseEvent* event)
{
    // A menu that opened on a press has taken the release.
    if (!event->buttons().testFlag(Qt::LeftButton))
        SetIndex(pressedIndex_, NoItem);
    const int index = ItemAt(MousePoint(*event));
    // Where the two sides lie over each other, the pointer follows every item, so that it can tell which one it is on.
    SetIndex(hotIndex_, index != NoItem && !items_[index].Enabled && !SidesOverlap() ? NoItem : index);
    Notify(OnItemMouseMove, hotIndex_);
}

void TNavBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    SetIndex(pressedIndex_, EnabledItemAt(MousePoint(*event)));
    Notify(OnItemMouseDown, pressedIndex_);
}

void TNavBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = EnabledItemAt(MousePoint(*event));
    const bool clicked = index == pressedIndex_;
    SetIndex(pressedIndex_, NoItem);
    if (clicked)
        Notify(OnItemClick, index);
    Notify(OnItemMouseUp, index);
}

void TNavBar::leaveEvent(QEvent*)
{
    SetIndex(hotIndex_, NoItem);
}

void SetNavItemVisible(TNavBar& bar, Command id, bool visible)
{
    bar.ChangeItem(id, [=](TNavBarItem& item) { item.Visible = visible; });
}

void SetNavItemEnabled(TNavBar& bar, Command id, bool enabled)
{
    bar.ChangeItem(id, [=](TNavBarItem& item) { item.Enabled = enabled; });
}

void SetNavItemID(TNavBar& bar, Command id, Command newID)
{
    bar.ChangeItem(id, [=](TNavBarItem& item) { item.ID = newID; });
}

void SetNavItemCaption(TNavBar& bar, Command id, const QString& caption)
{
    bar.ChangeItem(id, [&](TNavBarItem& item) { item.Caption = caption; });
}

bool IsNavItemVisible(TNavBar& bar, Command id)
{
    const TNavBarItem* item = bar.FindItemByID(id);
    return item && item->Visible;
}

bool IsNavItemEnabled(TNavBar& bar, Command id)
{
    const TNavBarItem* item = bar.FindItemByID(id);
    return item && item->Enabled;
}

void BuildDisabledNavPicture(TNavBarItem& item)
{
    constexpr int EveryAlpha = 256;
    item.DisabledPicture = item.Picture;
    if (Settings().KellithStyle)
        ScaleLowAlpha32(item.DisabledPicture, EveryAlpha, 0.25);
    else if (Settings().AndavoStyle)
        ShiftBitmapHls(item.DisabledPicture, GetSchemeTint(SchemeTint::DisabledGlyph));
    else
        item.DisabledPicture = CreateSchemeShadedBitmap(item.Picture);
}
