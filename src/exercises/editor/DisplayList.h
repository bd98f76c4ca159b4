// A document laid out as lines of items. Painting, the caret and hit testing all work from it.
// Items count their positions from their line's start, so that an edit moves the lines below it cheaply.
#pragma once

#include "exercises/editor/TextMeasurer.h"

enum class ItemKind : std::uint8_t
{
    Text, // in one font
    Tab,
    Anchor,
    Break,
    End
};

struct TDisplayItem
{
    ItemKind Kind;
    int Offset;
    int Length;
    double X;
    double Width;
    const TEditorFont* Font;
    bool EndsInHyphen = false; // its last character is a soft hyphen that shows

    bool operator==(const TDisplayItem&) const = default;
};

struct TDisplayLine
{
    int Start = 0;
    int Length = 0; // with its hard break
    int Reach = 0;  // how many characters were looked at to decide where it ends
    int Top = 0;
    int Ascent = 0;
    int Descent = 0;
    std::vector<TDisplayItem> Items; // never empty

    int End() const { return Start + Length; }
    int Baseline() const { return Top + Ascent; }
    int Bottom() const { return Baseline() + Descent; }
    bool EndsIn(ItemKind kind) const { return Items.back().Kind == kind; }
    int Right() const;
    // Where End puts the caret: before a hard break, or behind the last character of a wrapped line.
    TTextHit LastPosition() const;
    bool operator==(const TDisplayLine&) const = default;
};

class TDisplayList
{
public:
    // The document must outlive the list, which is stale from any edit until it is laid out again.
    explicit TDisplayList(const TEditorDocument& document) : document_(document) {}

    void LayoutAll(const TLayoutSettings& settings);
    // After an edit that left `changed` in the text and made it longer by delta. Returns the band that looks different.
    TRect LayoutEdit(TCharRange changed, int delta);

    const TEditorDocument& Document() const { return document_; }
    const TLayoutSettings& Settings() const { return settings_; }
    const std::vector<TDisplayLine>& Lines() const { return lines_; }
    int Height() const;

    // These take the nearest line or item for a place outside the text.
    int LineAtChar(int pos) const;
    int LineAtY(int y) const;
    const TDisplayItem& ItemAtChar(int pos) const;
    TCharInfo CharGeometry(int pos) const;

    std::span<const TDisplayLine> VisibleLines(int top, int bottom) const;
    // The left edge of each character of the item, and the right edge of the last.
    std::vector<int> CharEdges(const TDisplayLine& line, const TDisplayItem& item) const;
    TTextHit CharAtX(int x, int lineIndex, THitTest flags) const;
    TTextHit CharAt(TPoint point, THitTest flags) const;
    // One rectangle for each line of the range that lies between top and bottom.
    std::vector<TRect> RangeBands(TCharRange range, int top, int bottom) const;

private:
    int FirstLineAffectedAt(int pos) const;
    void ArrangeLines(std::size_t from);

    const TEditorDocument& document_;
    TLayoutSettings settings_;
    std::vector<TDisplayLine> lines_;
};
