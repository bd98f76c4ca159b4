// Applying change records to a TUnitList.
#include "base/VekTypes.h"
#include "coursedata/course/UnitList.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace {

constexpr int AnyParent = 0;

int CountUnits(const TUnitList& unit)
{
    int count = 1;
    for (const auto& child : unit.Children)
        count += CountUnits(*child);
    return count;
}

int Height(const TUnitList& unit)
{
    int below = 0;
    for (const auto& child : unit.Children)
        below = std::max(below, Height(*child));
    return below + 1;
}

// Finds what a walk with ForEachUnit would find, without walking the tree once for every record. The units lie
// in one array in the order they were added, and those with the same ID are chained, so that the index makes no
// allocation per unit and takes little memory beside the tree.
class TUnitIndex
{
public:
    using TPlace = int;
    static constexpr TPlace None = -1;

    TUnitIndex(TUnitList& root, int expectedUnits)
    {
        entries_.reserve(expectedUnits);
        firstWithID_.reserve(expectedUnits);
        AddTree(Root, root);
    }

    TUnitList& UnitAt(TPlace place) const { return *entries_[place].Unit; }

    TPlace Find(int id, int parentID) const
    {
        TPlace first = None;
        const auto consider = [&](TPlace place) {
            if (IsReached(place) && (first == None || PathOf(place) < PathOf(first)))
                first = place;
        };
        for (TPlace place = firstWithID_.value(id, None); place != None; place = entries_[place].NextWithKey)
            if (parentID == AnyParent || entries_[ParentOf(place)].Key == parentID)
                consider(place);
        // A unit without a number is an error once the search has to pass it.
        for (TPlace place = firstUnnumbered_; place != None; place = entries_[place].NextWithKey)
            consider(place);
        return first != None && UnitAt(first).GetID() == id ? first : None;
    }

    int DepthOf(TPlace place) const { return place == Root ? 1 : DepthOf(ParentOf(place)) + 1; }

    void AddTree(TPlace parent, TUnitList& unit)
    {
        const TPlace place = TPlace(entries_.size());
        const TKey key = KeyOf(unit);
        TPlace& first = FirstWithKey(key);
        entries_.push_back({&unit, parent, key, first});
        first = place;
        for (const auto& child : unit.Children)
            AddTree(place, *child);
    }

    void RemoveTree(const TUnitList& unit)
    {
        const TKey key = KeyOf(unit);
        TPlace* link = &FirstWithKey(key);
        while (entries_[*link].Unit != &unit)
            link = &entries_[*link].NextWithKey;
        const TPlace place = *link;
        *link = entries_[place].NextWithKey;
        entries_[place].NextWithKey = None;
        for (const auto& child : unit.Children)
            RemoveTree(*child);
    }

private:
    using TKey = std::optional<int>;
    static constexpr TPlace Root = 0;

    struct TEntry
    {
        TUnitList* Unit;
        TPlace Parent; // the root is its own parent
        TKey Key;
        TPlace NextWithKey;
    };

    static TKey KeyOf(const TUnitList& unit) { return AnsiTryStrToInt(unit.Properties.ReadValue("ID")); }
    TPlace ParentOf(TPlace place) const { return entries_[place].Parent; }

    TPlace& FirstWithKey(const TKey& key)
    {
        if (!key)
            return firstUnnumbered_;
        auto found = firstWithID_.find(*key);
        if (found == firstWithID_.end())
            found = firstWithID_.insert(*key, None);
        return *found;
    }

    bool IsReached(TPlace place) const
    {
        return place == Root || (!UnitAt(ParentOf(place)).IsExcluded() && IsReached(ParentOf(place)));
    }

    // The child indexes that lead from the root to the unit; they sort in document order.
    std::vector<std::ptrdiff_t> PathOf(TPlace place) const
    {
        if (place == Root)
            return {};
        const auto& siblings = UnitAt(ParentOf(place)).Children;
        auto path = PathOf(ParentOf(place));
        path.push_back(std::ranges::find(siblings, &UnitAt(place), &std::unique_ptr<TUnitList>::get) -
                       siblings.begin());
        return path;
    }

    std::vector<TEntry> entries_;
    QHash<int, TPlace> firstWithID_;
    TPlace firstUnnumbered_ = None;
};

class TDeltaApplier
{
public:
    TDeltaApplier(TUnitList& root, int records) : root_(root), index_(root, CountUnits(root) + records) {}

    void Apply(const TUnitList& record)
    {
        const int targetID = record.GetID();
        if (record.Children.empty())
            throw EListError(Format("The change record for %d holds no unit!", targetID));
        const TUnitList& payload = *record.Children.front();
        const int itemID = payload.GetID();

        // A unit is found by its payload's ID, so neither Update nor Apply can change its key in the index.
        switch (ChangeOperationFromName(record.Properties.ReadValue("Operation"))) {
        case TChangeOperation::Insert:
            Insert(payload, itemID, targetID, StrToInt(AnsiToWide(record.Properties.ReadValue("Index"))));
            break;
        case TChangeOperation::Update:
            if (const auto place = index_.Find(itemID, targetID); place != TUnitIndex::None)
                index_.UnitAt(place).Properties.Assign(payload.Properties);
            break;
        case TChangeOperation::Apply:
            if (const auto place = index_.Find(itemID, targetID); place != TUnitIndex::None)
                index_.UnitAt(place).Properties.Merge(payload.Properties);
            break;
        case TChangeOperation::Delete:
            Delete(itemID, targetID);
            break;
        case TChangeOperation::Select:
            root_.SetCurrentParentID(targetID);
            root_.SetCurrentID(itemID);
            break;
        case TChangeOperation::None:
        case TChangeOperation::Replace:
            break;
        }
    }

private:
    void Insert(const TUnitList& payload, int id, int parentID, int position)
    {
        const auto parent = index_.Find(parentID, AnyParent);
        if (parent == TUnitIndex::None || index_.Find(id, parentID) != TUnitIndex::None)
            return;
        if (index_.DepthOf(parent) + Height(payload) > TUnitList::MaxDepth)
            throw EUnitListError(Format("Unit %d would be nested too deeply!", id));

        auto unit = std::make_unique<TUnitList>();
        unit->Clone(payload);
        index_.AddTree(parent, *unit);
        auto& children = index_.UnitAt(parent).Children;
        children.insert(children.begin() + std::clamp(position, 0, int(children.size())), std::move(unit));
    }

    void Delete(int id, int parentID)
    {
        const auto parent = index_.Find(parentID, AnyParent);
        if (parent == TUnitIndex::None)
            return;
        auto& children = index_.UnitAt(parent).Children;
        const auto last =
            std::find_if(children.rbegin(), children.rend(), [&](const auto& child) { return child->GetID() == id; });
        if (last == children.rend())
            return;
        index_.RemoveTree(**last);
        children.erase(std::next(last).base());
    }

    TUnitList& root_;
    TUnitIndex index_;
};

} // namespace

void TUnitList::ApplyDelta(const TUnitList& delta)
{
    if (delta.Tag != "delta")
        throw EUnitListError(Format("Unexpected delta tag (%s)!", delta.Tag));
    TDeltaApplier applier(*this, int(delta.Children.size()));
    for (const auto& record : delta.Children)
        applier.Apply(*record);
}
