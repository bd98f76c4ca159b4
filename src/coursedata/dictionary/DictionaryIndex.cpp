#include "coursedata/dictionary/DictionaryIndex.h"

#include "base/BFMisc.h"

#include <algorithm>

namespace {

// A collation key with the word's own text and its language, for words of about ten letters.
constexpr std::size_t TypicalKeyBytes = 40;

} // namespace

TDictionaryInfo* TDictionaryBrowserList::FindID(int id) const
{
    return byID_.value(id);
}

TDictionaryInfo* TDictionaryBrowserList::FindWord(const QString& word, TLanguage language) const
{
    return byWord_.value({word, language});
}

TDictionaryInfo* TDictionaryBrowserList::Store(TDictionaryInfo entry)
{
    if (block_.size() < block_.capacity())
        return &block_.emplace_back(std::move(entry));
    return others_.emplace_back(std::make_unique<TDictionaryInfo>(std::move(entry))).get();
}

bool TDictionaryBrowserList::Index(TDictionaryInfo& entry)
{
    if (byID_.contains(entry.ID))
        return false;
    if (entry.IsWordless()) {
        byID_.insert(entry.ID, &entry);
        return true;
    }
    // One lookup both finds a namesake and makes room for this entry.
    const auto count = byWord_.size();
    TDictionaryInfo*& slot = byWord_[{entry.Word, entry.Language}];
    if (byWord_.size() == count)
        return false;
    slot = &entry;
    byID_.insert(entry.ID, &entry);
    return true;
}

void TDictionaryBrowserList::Release(TDictionaryInfo& entry)
{
    const auto held = std::ranges::find(others_, &entry, &std::unique_ptr<TDictionaryInfo>::get);
    if (held != others_.end())
        others_.erase(held);
    else
        entry = {}; // its place in the block stays unused
}

bool TDictionaryBrowserList::Append(TDictionaryInfo entry)
{
    TDictionaryInfo* stored = Store(std::move(entry));
    if (!Index(*stored)) {
        Release(*stored);
        return false;
    }
    if (!stored->IsWordless())
        entries_.push_back(stored);
    return true;
}

bool TDictionaryBrowserList::Add(TDictionaryInfo entry)
{
    const bool listed = !entry.IsWordless();
    if (!Append(std::move(entry)))
        return false;
    if (!listed)
        return true;
    const auto last = entries_.end() - 1;
    const auto place = std::upper_bound(entries_.begin(), last, *last, [](const auto* a, const auto* b) {
        const int order = WideCompareInvariant(a->Word, b->Word);
        return order != 0 ? order < 0 : a->Language < b->Language;
    });
    std::rotate(place, last, entries_.end());
    return true;
}

void TDictionaryBrowserList::Sort()
{
    // The keys lie end to end in one string, so that sorting moves small records and frees one block.
    std::string keys;
    keys.reserve(entries_.size() * TypicalKeyBytes);
    std::vector<std::size_t> ends;
    ends.reserve(entries_.size());
    for (const TDictionaryInfo* entry : entries_) {
        keys.append(CollationKey(entry->Word, Qt::CaseSensitive)).append({'\0', char(entry->Language)});
        ends.push_back(keys.size());
    }
    std::vector<std::pair<std::string_view, TDictionaryInfo*>> keyed;
    keyed.reserve(entries_.size());
    for (std::size_t i = 0, start = 0; i < entries_.size(); start = ends[i++])
        keyed.emplace_back(std::string_view(keys).substr(start, ends[i] - start), entries_[i]);
    std::ranges::sort(keyed, {}, &std::pair<std::string_view, TDictionaryInfo*>::first);
    std::ranges::copy(keyed | std::views::values, entries_.begin());
}

void TDictionaryBrowserList::Reserve(int count)
{
    if (block_.empty())
        block_.reserve(count);
    entries_.reserve(count);
    byID_.reserve(count);
    byWord_.reserve(count);
}

void TDictionaryBrowserList::Delete(int id)
{
    TDictionaryInfo* entry = FindID(id);
    if (!entry)
        return;
    if (!entry->IsWordless()) {
        byWord_.remove({entry->Word, entry->Language});
        std::erase(entries_, entry);
    }
    byID_.remove(id);
    Release(*entry);
}

void TDictionaryBrowserList::RowDeleted(int row)
{
    for (TDictionaryInfo* entry : std::as_const(byID_))
        entry->Row -= entry->Row > row;
}
