// Sorted lists with a rule for equal items, sets and maps of IDs, and lists that several threads share.
// Plain and owning lists are the standard containers.
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

enum TDuplicates
{
    dupIgnore,
    dupAccept,
    dupError
};

[[noreturn]] void RaiseDuplicateEntry();

// Less orders the items. To search by a key, it must also compare an item with that key, both ways.
template <class T, class Less = std::less<>>
class TSortedList
{
public:
    explicit TSortedList(TDuplicates duplicates = dupError, Less less = {}) : Duplicates(duplicates), less_(less) {}

    TDuplicates Duplicates;

    int Count() const { return int(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    const T& operator[](int index) const { return items_[Checked(index)]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const std::vector<T>& Items() const { return items_; }

    // A binary search. Under dupAccept it goes on to the left, so that the index is that of the first equal item;
    // otherwise it stops at the first equal item it meets. Without one, the index is where one would go.
    template <class Key>
    bool Find(const Key& key, int& index) const
    {
        int low = 0;
        int high = Count() - 1;
        bool found = false;
        while (low <= high) {
            const int middle = int((unsigned(low) + unsigned(high)) >> 1);
            if (less_(items_[middle], key)) {
                low = middle + 1;
                continue;
            }
            high = middle - 1;
            if (!less_(key, items_[middle])) {
                found = true;
                if (Duplicates != dupAccept)
                    low = middle;
            }
        }
        index = low;
        return found;
    }
    template <class Key>
    int IndexOf(const Key& key) const
    {
        int index = 0;
        return Find(key, index) ? index : -1;
    }
    template <class Key>
    bool Contains(const Key& key) const
    {
        return IndexOf(key) >= 0;
    }

    // Returns the item's index. Under dupAccept it goes before its equals.
    int Add(T item)
    {
        int index = 0;
        const bool found = Find(item, index);
        if (found && Duplicates == dupError)
            RaiseDuplicateEntry();
        if (!found || Duplicates == dupAccept)
            items_.insert(items_.begin() + index, std::move(item));
        return index;
    }

    // As adding one after the other, but with one sort. "Duplicate Entry" comes once the items before the
    // duplicate have been added.
    void AddList(const std::vector<T>& more)
    {
        std::vector<T> all = items_;
        if (Duplicates == dupAccept)
            all.insert(all.begin(), more.rbegin(), more.rend());
        else
            all.insert(all.end(), more.begin(), more.end());
        std::stable_sort(all.begin(), all.end(), less_);
        if (Duplicates != dupAccept) {
            const auto surplus = std::unique(all.begin(), all.end(), std::not_fn(less_));
            if (surplus != all.end() && Duplicates == dupError) {
                // Rare, so the slow way finds which item it is.
                for (const T& item : more)
                    Add(item);
                return;
            }
            all.erase(surplus, all.end());
        }
        items_ = std::move(all);
    }

    void Delete(int index) { items_.erase(items_.begin() + Checked(index)); }
    // These two leave keeping the order to the caller. An item may also go in at the end.
    void Insert(int index, T item)
    {
        if (index != Count())
            Checked(index);
        items_.insert(items_.begin() + index, std::move(item));
    }
    void Exchange(int first, int second) { std::swap(items_[Checked(first)], items_[Checked(second)]); }
    // Restores the order after those two. Equal items keep theirs.
    void Sort() { std::stable_sort(items_.begin(), items_.end(), less_); }
    template <class Key>
    void Remove(const Key& key)
    {
        if (const int index = IndexOf(key); index >= 0)
            Delete(index);
    }
    void Clear() { items_.clear(); }

protected:
    // For a change that keeps the item's place.
    T& ItemAt(int index) { return items_[Checked(index)]; }

private:
    int Checked(int index) const
    {
        if (index < 0 || index >= Count())
            throw EListError("List index out of bounds (" + QString::number(index) + ")");
        return index;
    }

    Less less_;
    std::vector<T> items_;
};

class TSortedIDList : public TSortedList<int>
{
public:
    TSortedIDList() : TSortedList(dupIgnore) {}

    std::string GetCommaText() const;
    // An item that is no integer throws EConvertError; those before it have been added.
    void SetCommaText(std::string_view text);
    void AddCommaText(std::string_view text);
};

// Appends the integers of a comma text, in its order.
void CommaTextToIntList(std::vector<int>& list, std::string_view text);

template <class V>
struct TIDValueRecord
{
    int ID = 0;
    V Value{};
};

// Orders ID records, and compares them with a bare ID both ways.
struct TLessID
{
    using is_transparent = void;
    bool operator()(const auto& a, const auto& b) const { return IDOf(a) < IDOf(b); }

private:
    static int IDOf(int id) { return id; }
    template <class V>
    static int IDOf(const TIDValueRecord<V>& record)
    {
        return record.ID;
    }
};

// Values by ID, sorted by ID.
template <class V>
class TSortedPointerIDList : public TSortedList<TIDValueRecord<V>, TLessID>
{
public:
    // Null or 0 for an unknown ID.
    V GetValue(int id) const
    {
        const int index = this->IndexOf(id);
        return index >= 0 ? (*this)[index].Value : V{};
    }
    // Replaces the value of a known ID, or adds the ID. Returns the index of its record.
    int SetValue(int id, V value)
    {
        int index = 0;
        if (this->Find(id, index))
            this->ItemAt(index).Value = std::move(value);
        else
            this->Insert(index, {id, std::move(value)});
        return index;
    }
    void RemoveID(int id) { this->Remove(id); }
};

// Less gives the order; OnCompare, where set, may change each comparison's result (-1, 0 or 1). Both run inside the
// lock.
template <class T, class Less = std::less<>>
class TSortedThreadList
{
    struct TOwnersOrder
    {
        const TSortedThreadList* Owner;
        bool operator()(const T& a, const T& b) const { return Owner->Compare(a, b) < 0; }
    };

public:
    using TCompareEvent = std::function<void(const T& first, const T& second, int& result)>;

    // Holds the lock for as long as it lives. Its thread may still call the list's operations.
    class TLocked
    {
    public:
        explicit TLocked(TSortedThreadList& owner) : lock_(owner.mutex_), list_(owner.list_) {}
        TSortedList<T, TOwnersOrder>* operator->() const { return &list_; }

    private:
        std::scoped_lock<std::recursive_mutex> lock_;
        TSortedList<T, TOwnersOrder>& list_;
    };

    explicit TSortedThreadList(TDuplicates duplicates = dupError) : list_(duplicates, TOwnersOrder{this}) {}
    TSortedThreadList(const TSortedThreadList&) = delete;
    TSortedThreadList& operator=(const TSortedThreadList&) = delete;

    // Set before other threads use the list.
    TCompareEvent OnCompare;

    TLocked LockList() { return TLocked(*this); }
    void Add(T item) { LockList()->Add(std::move(item)); }
    void Clear() { LockList()->Clear(); }
    void Delete(int index) { LockList()->Delete(index); }
    void Exchange(int first, int second) { LockList()->Exchange(first, second); }
    void Insert(int index, T item) { LockList()->Insert(index, std::move(item)); }
    bool Find(const T& item, int& index) { return LockList()->Find(item, index); }
    // Looks at every item from the first, so it also finds one that Insert or Exchange put out of order.
    int IndexOf(const T& item)
    {
        const auto locked = LockList();
        const auto same = [&](const T& other) { return !less_(item, other) && !less_(other, item); };
        const std::vector<T>& items = locked->Items();
        const auto found = std::ranges::find_if(items, same);
        return found == items.end() ? -1 : int(found - items.begin());
    }

private:
    int Compare(const T& a, const T& b) const
    {
        int result = less_(a, b) ? -1 : less_(b, a) ? 1 : 0;
        if (OnCompare)
            OnCompare(a, b, result);
        return result;
    }

    std::recursive_mutex mutex_;
    Less less_;
    TSortedList<T, TOwnersOrder> list_;
};

// Texts that several threads share, compared without case. They keep the order of adding until Sorted is set; then
// a text goes to its place, under the Duplicates rule.
class TThreadWideStringList
{
public:
    using TList = TSortedList<QString, TLessText>;

    class TLocked
    {
    public:
        explicit TLocked(TThreadWideStringList& owner) : lock_(owner.mutex_), list_(owner.list_) {}
        TList* operator->() const { return &list_; }

    private:
        std::scoped_lock<std::recursive_mutex> lock_;
        TList& list_;
    };

    TThreadWideStringList() = default;
    TThreadWideStringList(const TThreadWideStringList&) = delete;
    TThreadWideStringList& operator=(const TThreadWideStringList&) = delete;

    TLocked LockList() { return TLocked(*this); }
    void Add(const QString& text);
    void Clear() { LockList()->Clear(); }
    void Delete(int index) { LockList()->Delete(index); }
    void Exchange(int first, int second) { LockList()->Exchange(first, second); }
    // A binary search, so the texts must be sorted.
    bool Find(const QString& text, int& index) { return LockList()->Find(text, index); }
    int IndexOf(const QString& text);
    void Insert(int index, const QString& text) { LockList()->Insert(index, text); }
    void Sort() { LockList()->Sort(); }
    void SetSorted(bool sorted);
    void SetDuplicates(TDuplicates duplicates) { LockList()->Duplicates = duplicates; }

private:
    std::recursive_mutex mutex_;
    TList list_{dupIgnore};
    bool sorted_ = false;
};
