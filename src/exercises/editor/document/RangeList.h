// Values laid over a text: half-open ranges of character positions, sorted by their start, that move with edits.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

struct TCharRange
{
    int Start = 0;
    int End = 0;

    static constexpr TCharRange Between(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

    constexpr int Length() const { return End - Start; }
    constexpr bool IsEmpty() const { return End <= Start; }
    constexpr bool Contains(int pos) const { return Start <= pos && pos < End; }
    constexpr bool Overlaps(TCharRange other) const { return Start < other.End && other.Start < End; }
    constexpr TCharRange ClippedTo(TCharRange limits) const
    {
        return {std::clamp(Start, limits.Start, limits.End), std::clamp(End, limits.Start, limits.End)};
    }
    constexpr bool operator==(const TCharRange&) const = default;
};

template <class Payload>
struct TRangeEntry : TCharRange
{
    Payload Value{};

    bool operator==(const TRangeEntry&) const = default;
};

enum class EditMode
{
    Delete,
    InsertExtending, // text inserted at the end of an entry joins it
    InsertOutside
};

template <class Payload>
class TRangeList
{
public:
    using Entry = TRangeEntry<Payload>;

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    int GetCount() const { return int(entries_.size()); }
    const Entry& GetItem(int index) const { return entries_.at(index); }
    bool operator==(const TRangeList& other) const { return entries_ == other.entries_; }

    // The first entry that holds the position, or null.
    const Entry* FindAt(int pos) const
    {
        const auto candidates = EndingAfter(pos);
        return !candidates.empty() && candidates.front().Contains(pos) ? &candidates.front() : nullptr;
    }

    // The next position at which FindAt may answer differently.
    int NextBoundary(int pos, int fallback) const
    {
        const auto candidates = EndingAfter(pos);
        if (candidates.empty())
            return fallback;
        return pos >= candidates.front().Start ? candidates.front().End : candidates.front().Start;
    }

    // From the first start to the last end.
    TCharRange Bounds() const { return entries_.empty() ? TCharRange{} : TCharRange{entries_[0].Start, reach_.back()}; }

    // The parts of the entries inside the range, counted from its start.
    TRangeList CopyRange(TCharRange range) const
    {
        TRangeList copy;
        for (const Entry& entry : entries_) {
            const TCharRange part = entry.ClippedTo(range);
            copy.AddSorted({part.Start - range.Start, part.End - range.Start}, entry.Value);
        }
        return copy;
    }

    void Clear() { *this = {}; }

    // Equal starts keep the order of adding. An empty range adds nothing.
    void AddSorted(TCharRange range, Payload value)
    {
        if (range.IsEmpty())
            return;
        const auto index = std::ranges::upper_bound(entries_, range.Start, {}, &Entry::Start) - entries_.begin();
        entries_.insert(entries_.begin() + index, Entry{range, std::move(value)});
        UpdateReach(index);
    }

    void AddShifted(const TRangeList& source, int offset)
    {
        for (const Entry& entry : source)
            AddSorted({entry.Start + offset, entry.End + offset}, entry.Value);
    }

    void SetValueAt(int pos, Payload value)
    {
        if (const Entry* entry = FindAt(pos))
            entries_[entry - entries_.data()].Value = std::move(value);
    }

    // Returns whether anything was deleted.
    template <class Predicate>
    bool DeleteIf(Predicate condition)
    {
        const bool deleted = std::erase_if(entries_, condition) > 0;
        UpdateReach();
        return deleted;
    }

    void AdjustForEdit(int count, int pos, EditMode mode)
    {
        for (Entry& entry : entries_) {
            if (mode == EditMode::Delete) {
                for (int* edge : {&entry.Start, &entry.End})
                    if (*edge > pos)
                        *edge = std::max(pos, *edge - count);
                continue;
            }
            if (entry.Start >= pos)
                entry.Start += count;
            if (entry.End > pos || (entry.End == pos && mode == EditMode::InsertExtending))
                entry.End += count;
        }
        DeleteIf([](const Entry& entry) { return entry.IsEmpty(); });
    }

    // Keeps only what lies outside the range.
    void Reset(TCharRange range)
    {
        if (range.IsEmpty())
            return;
        const TRangeList touched = ExtractRange(range);
        for (const Entry& entry : touched) {
            AddSorted({entry.Start, range.Start}, entry.Value);
            AddSorted({range.End, entry.End}, entry.Value);
        }
    }

    // Calls change(Payload&) for every stretch of the range. A stretch without an entry gets a default one first.
    template <class Change>
    void ApplyAttribute(TCharRange range, const Change& change)
    {
        const TRangeList before = CopyRange(range);
        Reset(range);
        for (int start = 0, end = 0; start < range.Length(); start = end) {
            end = before.NextBoundary(start, range.Length());
            const Entry* entry = before.FindAt(start);
            Payload value = entry ? entry->Value : Payload{};
            change(value);
            AddSorted({range.Start + start, range.Start + end}, std::move(value));
        }
    }

    // Joins neighbours with equal values.
    void Normalize()
    {
        std::vector<Entry> joined;
        for (Entry& entry : entries_) {
            if (!joined.empty() && joined.back().End == entry.Start && joined.back().Value == entry.Value)
                joined.back().End = entry.End;
            else
                joined.push_back(std::move(entry));
        }
        entries_ = std::move(joined);
        UpdateReach();
    }

private:
    TRangeList ExtractRange(TCharRange range)
    {
        TRangeList extracted;
        for (const Entry& entry : entries_)
            if (entry.Overlaps(range))
                extracted.AddSorted(entry, entry.Value);
        DeleteIf([&](const Entry& entry) { return entry.Overlaps(range); });
        return extracted;
    }

    std::span<const Entry> EndingAfter(int pos) const
    {
        return std::span(entries_).subspan(std::ranges::upper_bound(reach_, pos) - reach_.begin());
    }

    void UpdateReach(std::size_t from = 0)
    {
        reach_.resize(entries_.size());
        for (std::size_t i = from; i < entries_.size(); ++i)
            reach_[i] = std::max(entries_[i].End, i > 0 ? reach_[i - 1] : 0);
    }

    std::vector<Entry> entries_;
    // The largest end up to each entry. Entries may nest, so their own ends cannot be searched by halving.
    std::vector<int> reach_;
};
