// What the dictionary keeps in memory of each entry, in the order of the words, and found by word or by ID.
#pragma once

#include "base/VekTypes.h"

#include <QHashFunctions>

#include <memory>
#include <ranges>
#include <unordered_map>

// Bits of an entry's INFOFLAGS.
enum DictionaryInfoFlag : std::uint16_t
{
    difNoTranslation = 4, // such a word is not taken into the learner's words
    difTrainerAudio = 16,
    difTranslated = 32
};

struct TDictionaryInfo
{
    int ID = 0;
    QString Word;
    TLanguage Language = LANG_NONE;
    QString Transcription;
    std::string ContentFeatures; // a comma list of feature IDs
    std::uint16_t InfoFlags = 0;
    std::uint16_t Article = 0;
    std::uint8_t Gender = 0;    // bit n stands for GenderCodes[n]
    std::uint8_t WordLevel = 0; // an index of LevelNames
    bool HasAudio = false;
    // How often the scanner has met the word.
    int Occurrences = 0;
    // Where the rest of the entry is in the store.
    int Row = 0;

    bool HasTrainerAudio() const { return HasAudio && (InfoFlags & difTrainerAudio); }
};

class TDictionaryBrowserList
{
public:
    int Count() const { return int(entries_.size()); }
    auto Entries() const
    {
        return entries_ | std::views::transform([](const auto& entry) -> TDictionaryInfo& { return *entry; });
    }

    // Null for none.
    TDictionaryInfo* FindID(int id) const;
    TDictionaryInfo* FindWord(const QString& word, TLanguage language) const;

    // These two refuse an entry whose ID, or whose word and language, are present. Sort must follow Append.
    bool Add(TDictionaryInfo entry);
    bool Append(TDictionaryInfo entry);
    void Sort();
    void Reserve(int count);
    void Delete(int id);

private:
    using TWordKey = std::pair<QString, TLanguage>;
    struct TWordHash
    {
        std::size_t operator()(const TWordKey& key) const { return qHash(key.first, key.second); }
    };

    std::vector<std::unique_ptr<TDictionaryInfo>> entries_;
    std::unordered_map<int, TDictionaryInfo*> byID_;
    std::unordered_map<TWordKey, TDictionaryInfo*, TWordHash> byWord_;
};
