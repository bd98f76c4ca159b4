#include "coursedata/dictionary/DictionaryIndex.h"

#include "base/BFMisc.h"

#include <algorithm>

TDictionaryInfo* TDictionaryBrowserList::FindID(int id) const
{
    const auto found = byID_.find(id);
    return found == byID_.end() ? nullptr : found->second;
}

TDictionaryInfo* TDictionaryBrowserList::FindWord(const QString& word, TLanguage language) const
{
    const auto found = byWord_.find({word, language});
    return found == byWord_.end() ? nullptr : found->second;
}

bool TDictionaryBrowserList::Append(TDictionaryInfo entry)
{
    auto added = std::make_unique<TDictionaryInfo>(std::move(entry));
    if (byID_.contains(added->ID) || !byWord_.try_emplace({added->Word, added->Language}, added.get()).second)
        return false;
    byID_.emplace(added->ID, added.get());
    entries_.push_back(std::move(added));
    return true;
}

bool TDictionaryBrowserList::Add(TDictionaryInfo entry)
{
    if (!Append(std::move(entry)))
        return false;
    const auto last = entries_.end() - 1;
    const auto place = std::upper_bound(entries_.begin(), last, *last, [](const auto& a, const auto& b) {
        const int order = WideCompareInvariant(a->Word, b->Word);
        return order != 0 ? order < 0 : a->Language < b->Language;
    });
    std::rotate(place, last, entries_.end());
    return true;
}

void TDictionaryBrowserList::Sort()
{
    std::vector<std::pair<std::string, std::unique_ptr<TDictionaryInfo>>> keyed;
    keyed.reserve(entries_.size());
    for (auto& entry : entries_) {
        std::string key = CollationKey(entry->Word, Qt::CaseSensitive).append({'\0', char(entry->Language)});
        keyed.emplace_back(std::move(key), std::move(entry));
    }
    std::ranges::sort(keyed, {}, [](const auto& pair) -> const std::string& { return pair.first; });
    std::ranges::move(keyed | std::views::values, entries_.begin());
}

void TDictionaryBrowserList::Reserve(int count)
{
    entries_.reserve(count);
    byID_.reserve(count);
    byWord_.reserve(count);
}

void TDictionaryBrowserList::Delete(int id)
{
    const TDictionaryInfo* entry = FindID(id);
    if (!entry)
        return;
    byWord_.erase({entry->Word, entry->Language});
    byID_.erase(id);
    std::erase_if(entries_, [&](const auto& held) { return held.get() == entry; });
}
