// Applying change records to a TUnitList.
#include "base/VekTypes.h"
#include "coursedata/course/UnitList.h"
#include "platform/core/Format.h"
#include "platform/core/Numbers.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr int AnyParent = 0;

int Height(const TUnitList& unit)
{
    int below = 0;
    for (const auto& child : unit.Children)
        below = std::max(below, Height(*child));
    return below + 1;
}

// Finds what a walk with ForEachUnit would find, without walking the tree once for every record.
class TUnitIndex
{
public:
    explicit TUnitIndex(TUnitList& root) : root_(root) { AddTree(root, root); }

    TUnitList* Find(int id, int parentID) const
    {
        TUnitList* first = nullptr;
        const auto consider = [&](TUnitList* unit) {
            if (IsReached(*unit) && (!first || PathOf(*unit) < PathOf(*first)))
                first = unit;
        };
        for (auto [it, end] = byID_.equal_range(id); it != end; ++it)
            if (parentID == AnyParent || KeyOf(ParentOf(*it->second)) == parentID)
                consider(it->second);
        // A unit without a number is an error once the search has to pass it.
        for (auto [it, end] = byID_.equal_range(std::nullopt); it != end; ++it)
            consider(it->second);
        return first && first->GetID() == id ? first : nullptr;
    }

    int DepthOf(const TUnitList& unit) const { return &unit == &root_ ? 1 : DepthOf(ParentOf(unit)) + 1; }

    void AddTree(TUnitList& parent, TUnitList& unit)
    {
        parents_[&unit] = &parent;
        AddKey(unit);
        for (const auto& child : unit.Children)
            AddTree(unit, *child);
    }

    void RemoveTree(TUnitList& unit)
    {
        parents_.erase(&unit);
        RemoveKey(unit);
        for (const auto& child : unit.Children)
            RemoveTree(*child);
    }

private:
    using TKey = std::optional<int>;

    static TKey KeyOf(const TUnitList& unit) { return AnsiTryStrToInt(unit.Properties.ReadValue("ID")); }
    const TUnitList& ParentOf(const TUnitList& unit) const { return *parents_.at(&unit); }

    void AddKey(TUnitList& unit) { byID_.emplace(KeyOf(unit), &unit); }
    void RemoveKey(const TUnitList& unit)
    {
        const auto [begin, end] = byID_.equal_range(KeyOf(unit));
        byID_.erase(std::find_if(begin, end, [&](const auto& entry) { return entry.second == &unit; }));
    }

    bool IsReached(const TUnitList& unit) const
    {
        return &unit == &root_ || (!ParentOf(unit).IsExcluded() && IsReached(ParentOf(unit)));
    }

    // The child indexes that lead from the root to the unit; they sort in document order.
    std::vector<std::ptrdiff_t> PathOf(const TUnitList& unit) const
    {
        if (&unit == &root_)
            return {};
        const auto& siblings = ParentOf(unit).Children;
        auto path = PathOf(ParentOf(unit));
        path.push_back(std::ranges::find(siblings, &unit, &std::unique_ptr<TUnitList>::get) - siblings.begin());
        return path;
    }

    const TUnitList& root_;
    std::unordered_multimap<TKey, TUnitList*> byID_;
    std::unordered_map<const TUnitList*, const TUnitList*> parents_;
};

class TDeltaApplier
{
public:
    explicit TDeltaApplier(TUnitList& root) : root_(root), index_(root) {}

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
            Insert(payload, targetID, StrToInt(AnsiToWide(record.Properties.ReadValue("Index"))));
            break;
        case TChangeOperation::Update:
            if (TUnitList* unit = index_.Find(itemID, targetID))
                unit->Properties.Assign(payload.Properties);
            break;
        case TChangeOperation::Apply:
            if (TUnitList* unit = index_.Find(itemID, targetID))
                unit->Properties.Merge(payload.Properties);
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
    void Insert(const TUnitList& payload, int parentID, int position)
    {
        TUnitList* parent = index_.Find(parentID, AnyParent);
        if (!parent || index_.Find(payload.GetID(), parentID))
            return;
        if (index_.DepthOf(*parent) + Height(payload) > TUnitList::MaxDepth)
            throw EUnitListError(Format("Unit %d would be nested too deeply!", payload.GetID()));

        auto unit = std::make_unique<TUnitList>();
        unit->Clone(payload);
        index_.AddTree(*parent, *unit);
        auto& children = parent->Children;
        children.insert(children.begin() + std::clamp(position, 0, int(children.size())), std::move(unit));
    }

    void Delete(int id, int parentID)
    {
        TUnitList* parent = index_.Find(parentID, AnyParent);
        if (!parent)
            return;
        auto& children = parent->Children;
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
    TDeltaApplier applier(*this);
    for (const auto& record : delta.Children)
        applier.Apply(*record);
}
