#include "exercises/editor/DisplayList.h"

#include "exercises/editor/LineBreaker.h"
#include "exercises/editor/document/Words.h"
#include "platform/core/Numbers.h"

#include <limits>

int TDisplayLine::Right() const
{
    return Round(Items.back().X + Items.back().Width);
}

TTextHit TDisplayLine::LastPosition() const
{
    if (EndsIn(ItemKind::Break))
        return {End() - 1};
    return {End(), !EndsIn(ItemKind::End)};
}

void TDisplayList::LayoutAll(const TLayoutSettings& settings)
{
    settings_ = settings;
    lines_.clear();
    TLineBreaker breaker(document_, settings_);
    do
        lines_.push_back(breaker.LayoutLine(lines_.empty() ? 0 : lines_.back().End()));
    while (!lines_.back().EndsIn(ItemKind::End));
    ArrangeLines(0);
}

TRect TDisplayList::LayoutEdit(TCharRange changed, int delta)
{
    const int oldBottom = lines_.back().Bottom();
    const int first = FirstLineAffectedAt(UnspacedStart(document_, changed.Start));
    const int unaffected = UnspacedEnd(document_, changed.End) + 1;

    // New lines are made until one starts where an old one did, behind the edited word.
    TLineBreaker breaker(document_, settings_);
    std::vector<TDisplayLine> fresh;
    auto kept = lines_.end();
    for (int start = lines_[first].Start; kept == lines_.end();) {
        fresh.push_back(breaker.LayoutLine(start));
        if (fresh.back().EndsIn(ItemKind::End))
            break;
        start = fresh.back().End();
        const auto old = lines_.begin() + LineAtChar(start - delta);
        if (start >= unaffected && old->Start == start - delta)
            kept = old;
    }

    const int keptTop = kept == lines_.end() ? -1 : kept->Top;
    std::for_each(kept, lines_.end(), [&](TDisplayLine& line) { line.Start += delta; });
    if (kept - lines_.begin() == first + std::ssize(fresh))
        std::ranges::move(fresh, lines_.begin() + first);
    else
        lines_.insert(lines_.erase(lines_.begin() + first, kept), std::move_iterator(fresh.begin()),
                      std::move_iterator(fresh.end()));
    ArrangeLines(first);

    const bool restStays = keptTop >= 0 && lines_[first + fresh.size()].Top == keptTop;
    const int bottom = restStays ? keptTop : std::max(oldBottom, lines_.back().Bottom());
    return {0, lines_[first].Top, settings_.LineWidth, bottom};
}

// A line also depends on the word that no longer fitted on it, which may lie several lines further down.
int TDisplayList::FirstLineAffectedAt(int pos) const
{
    int first = std::max(0, LineAtChar(pos) - 1);
    while (first > 0 && lines_[first - 1].Start + lines_[first - 1].Reach >= pos)
        --first;
    return first;
}

void TDisplayList::ArrangeLines(std::size_t from)
{
    constexpr int LowestTop = std::numeric_limits<int>::max() / 2; // a stream may ask for giant fonts
    for (std::size_t i = from; i < lines_.size(); ++i)
        lines_[i].Top = i == 0 ? 0 : std::min(lines_[i - 1].Bottom() + settings_.InternalLeading, LowestTop);
}

int TDisplayList::Height() const
{
    return lines_.back().Baseline() + lines_.back().Items.back().Font->Descent;
}

int TDisplayList::LineAtChar(int pos) const
{
    return std::max<int>(0, std::ranges::upper_bound(lines_, pos, {}, &TDisplayLine::Start) - lines_.begin() - 1);
}

int TDisplayList::LineAtY(int y) const
{
    return std::max<int>(0, std::ranges::upper_bound(lines_, y, {}, &TDisplayLine::Top) - lines_.begin() - 1);
}

const TDisplayItem& TDisplayList::ItemAtChar(int pos) const
{
    const TDisplayLine& line = lines_[LineAtChar(pos)];
    return *std::prev(std::ranges::upper_bound(line.Items, std::max(0, pos - line.Start), {}, &TDisplayItem::Offset));
}

TCharInfo TDisplayList::CharGeometry(int pos) const
{
    const TDisplayLine& line = lines_[LineAtChar(pos)];
    const TDisplayItem& item = ItemAtChar(pos);
    const std::vector<int> edges = CharEdges(line, item);
    const int index = std::clamp(pos - line.Start - item.Offset, 0, item.Length - 1);
    return {edges[index], line.Top, edges[index + 1] - edges[index], line.Ascent + line.Descent, line.Baseline()};
}

std::span<const TDisplayLine> TDisplayList::VisibleLines(int top, int bottom) const
{
    const int first = LineAtY(top);
    return std::span(lines_).subspan(first, std::max(0, LineAtY(bottom) - first + 1));
}

std::vector<int> TDisplayList::CharEdges(const TDisplayLine& line, const TDisplayItem& item) const
{
    TTextMeasurer measurer(document_, settings_);
    std::vector<int> edges{Round(item.X)};
    double x = item.X;
    for (int i = 0; i < item.Length - 1; ++i) {
        x += measurer.Advance(line.Start + item.Offset + i, x);
        edges.push_back(Round(x));
    }
    edges.push_back(Round(item.X + item.Width));
    return edges;
}

TTextHit TDisplayList::CharAtX(int x, int lineIndex, THitTest flags) const
{
    const TDisplayLine& line = lines_[lineIndex];
    const auto lineEnd = [&] {
        const TTextHit end = line.LastPosition();
        return TTextHit{end.Pos, end.AtLineEnd && flags.Has(HitTest::ReportLineEnd)};
    };
    if (x < 0 || x >= line.Right())
        return !flags.Has(HitTest::Outside) ? TTextHit{} : x < 0 ? TTextHit{line.Start} : lineEnd();

    const TDisplayItem& item =
        *std::ranges::find_if(line.Items, [&](const TDisplayItem& each) { return x < Round(each.X + each.Width); });
    if (item.Kind == ItemKind::Break || item.Kind == ItemKind::End)
        return lineEnd();
    const std::vector<int> edges = CharEdges(line, item);
    auto edge = std::prev(std::ranges::upper_bound(edges, x));
    // The next position lies behind the marks that sit on this character.
    if (flags.Has(HitTest::NearestEdge) && x - edge[0] >= edge[1] - x)
        edge = std::prev(std::ranges::upper_bound(edges, edge[1]));
    const int pos = line.Start + item.Offset + int(edge - edges.begin());
    return pos == line.End() ? lineEnd() : TTextHit{pos};
}

TTextHit TDisplayList::CharAt(TPoint point, THitTest flags) const
{
    if (!flags.Has(HitTest::Outside) && (point.Y < 0 || point.Y >= lines_.back().Bottom()))
        return {};
    return CharAtX(point.X, LineAtY(point.Y), flags);
}

std::vector<TRect> TDisplayList::RangeBands(TCharRange range, int top, int bottom) const
{
    std::vector<TRect> bands;
    for (const TDisplayLine& line : VisibleLines(top, bottom))
        if (!range.IsEmpty() && range.Overlaps({line.Start, line.End()}))
            bands.push_back(
                {range.Start > line.Start ? CharGeometry(range.Start).X : 0, line.Top,
                 range.End < line.End() || line.EndsIn(ItemKind::End) ? CharGeometry(range.End).X : line.Right(),
                 line.Bottom()});
    return bands;
}
