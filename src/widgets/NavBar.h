// The strip of commands at the top of a course screen: pictures, captions and spacers, lined up from the left or the
// right edge. Screens keep state in their items, so the bar has an item model of its own.
#pragma once

#include "base/program/Commands.h"
#include "platform/gui/Control.h"

#include <functional>
#include <optional>
#include <span>
#include <vector>

enum TNavAlign : std::uint8_t
{
    naLeft,
    naRight
};

enum TNavGlyphLayout : std::uint8_t
{
    ngLeft,
    ngRight
};

struct TNavBarItem
{
    Command ID = Command::None;
    TNavAlign Align = naLeft;
    QString Caption{};
    // The caption's text in the text pool, for a screen that translates it.
    int CaptionID = 0;
    QString Hint{};
    TBitmap Picture{};
    TBitmap DisabledPicture{};
    bool Visible = true;
    bool Enabled = true;
    bool AllowShrink = false;
    bool ShowSelection = true;
    bool Separator = false;
    int Tag = 0;

    TTextFormat Alignment{}; // Center, Right or neither
    TNavGlyphLayout GlyphLayout = ngLeft;
    TColor Color = clNone;
    TColor TextColor = clNone;
    int GlyphVertOffset = 0;
    int TextVertOffset = 0;
    // Without a value these follow the bar's defaults.
    std::optional<int> CaptionMargin{};
    std::optional<int> PictureMargin{};
    std::optional<int> Spacing{};
    // 0 is no limit. The setters keep the two in order.
    int MinWidth = 0;
    int MaxWidth = 0;
    void SetMinWidth(int width);
    void SetMaxWidth(int width);

    // Set by the bar's layout.
    TRect DisplayRect{};

    // Replaces the standard drawing.
    std::function<void(const TNavBarItem&, TCanvas&, bool hot, bool down)> OnDrawItem{};
    // Replaces the width of the caption.
    std::function<int(const TNavBarItem&)> OnMeasureText{};
    // Replaces the area that takes the mouse.
    std::function<TRect(const TNavBarItem&)> OnGetRect{};
};

// What the layout needs of one item. When the items are too wide, each that may shrink gives up an equal share in whole
// pixels, unless that would take it below Min; those left out then share what is still too much, below Min if need be.
// What the whole-pixel shares leave over stays: a crowded bar may then let its two sides touch over a few pixels.
struct TNavItemExtent
{
    int Preferred = 0;
    int Min = 0;
    bool AllowShrink = false;
};
std::vector<int> ShareNavBarWidth(std::span<const TNavItemExtent> items, int available);

struct TNavBarStyle
{
    TRect Margins{2, 2, 2, 2};
    int DefaultCaptionMargin = 10;
    int DefaultPictureMargin = 10;
    int DefaultSpacing = 5;
    TColor NormalTextColor = clNone;
    TColor DisabledTextColor = clGray;
    TColor HighlightColor = clNavy;
    TColor HighlightTextColor = clWhite;
    TColor SeparatorColor = clGray;
};

class TNavBar : public TCustomControl
{
public:
    static constexpr int NoItem = -1;

    explicit TNavBar(QWidget* parent = nullptr, const TNavBarStyle& style = {});

    // The first right-aligned item is the rightmost.
    void AddItem(TNavBarItem item);
    void ClearItems();
    // These concern the first item with the ID, and do nothing without one.
    void ChangeItem(Command id, const std::function<void(TNavBarItem&)>& change);
    void DeleteItem(Command id);
    void ChangeItems(const std::function<void(TNavBarItem&)>& change);

    // Laid out for the bar's present size, and valid until the items next change.
    const std::vector<TNavBarItem>& Items();
    const TNavBarItem* FindItemByID(Command id);
    int ItemAt(TPoint point);

    // The handlers get a copy, so they may rebuild the bar.
    using TItemEvent = std::function<void(const TNavBarItem&)>;
    TItemEvent OnItemClick;
    TItemEvent OnItemMouseDown;
    TItemEvent OnItemMouseMove;
    TItemEvent OnItemMouseUp;
    std::function<void(TCanvas&, const TRect&)> OnDrawBackground;

protected:
    void Paint() override;
    void FontChanged() override;
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ItemsChanged();
    void Layout();
    std::vector<int> ItemWidths() const;
    int WidthAround(const TNavBarItem& item, int captionWidth) const;
    int GetWidth(const TNavBarItem& item) const;
    int GetMinWidth(const TNavBarItem& item) const;
    void DrawItem(const TNavBarItem& item, bool hot);
    TColor CaptionColor(const TNavBarItem& item, bool highlighted) const;
    bool SidesOverlap();
    int EnabledItemAt(TPoint point);
    void SetIndex(int& index, int value);
    void Notify(const TItemEvent& handler, int index);

    TNavBarStyle style_;
    std::vector<TNavBarItem> items_;
    std::optional<TSize> laidOutFor_;
    int hotIndex_ = NoItem;
    int pressedIndex_ = NoItem;
};

// Shorthands that accept a bar without the item.
void SetNavItemVisible(TNavBar& bar, Command id, bool visible);
void SetNavItemEnabled(TNavBar& bar, Command id, bool enabled);
void SetNavItemID(TNavBar& bar, Command id, Command newID);
void SetNavItemCaption(TNavBar& bar, Command id, const QString& caption);
bool IsNavItemVisible(TNavBar& bar, Command id);
bool IsNavItemEnabled(TNavBar& bar, Command id);

// From the item's picture, in the manner of the course's edition.
void BuildDisabledNavPicture(TNavBarItem& item);
