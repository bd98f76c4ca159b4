// What the dictionary keeps in memory of each entry, in the order of the words, and found by word or by ID.
#pragma once

#include "base/VekTypes.h"
#include "base/program/UserIDs.h"

#include <QHash>
#include <QStringView>

#include <memory>
#include <ranges>

// Bits of an entry's INFOFLAGS.
enum DictionaryInfoFlag : std::uint16_t
{
    difNoTranslation = 4, // such a word is not taken into the learner's words
    difTrainerAudio = 16,
    difTranslated = 32
};

// The texts of a card that the learner added and has not named yet, kept under the card's own ID.
inline bool IsWordlessEntry(int id, const QString& word)
{
    return word.isEmpty() && IsUserRangeID(id);
}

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
    bool IsWordless() const { return IsWordlessEntry(ID, Word); }
};

class TDictionaryBrowserList
{
public:
    TDictionaryBrowserList() = default;
    TDictionaryBrowserList(TDictionaryBrowserList&&) = default;
    TDictionaryBrowserList& operator=(TDictionaryBrowserList&&) = default;

    // The words, without the entries that have none.
    int Count() const { return int(entries_.size()); }
    auto Entries() const
    {
        return entries_ | std::views::transform([](const auto& entry) -> TDictionaryInfo& { return *entry; });
    }

    // Null for none. Only the first finds an entry without a word.
    TDictionaryInfo* FindID(int id) const;
    TDictionaryInfo* FindWord(const QString& word, TLanguage language) const;

    // These two refuse an entry whose ID, or whose word and language, are present. Sort must follow Append.
    // An entry keeps its ID, word and language while it is listed: to change them, delete it and add it again.
    bool Add(TDictionaryInfo entry);
    bool Append(TDictionaryInfo entry);
    void Sort();
    // Room for as many appended entries, which then lie in one block.
    void Reserve(int count);
    void Delete(int id);
    // After a row of the store has gone, the entries of the rows below it move up.
    void RowDeleted(int row);

private:
    // Refers to the word of the entry that it finds, so that the index holds no copy of it. The hash is kept, so
    // that a search reads only the words that hash alike; it is the standard library's, which took a tenth of the
    // time of Qt's string hash on a course's words.
    struct TWordKey
    {
        TWordKey(QStringView word, TLanguage language)
            : Hash(std::hash<std::u16string_view>()({word.utf16(), std::size_t(word.size())}) ^ language), Word(word),
              Language(language)
        {}

        std::size_t Hash;
        QStringView Word;
        TLanguage Language;

        bool operator==(const TWordKey&) const = default;
        friend std::size_t qHash(const TWordKey& key, std::size_t seed) { return key.Hash ^ seed; }
    };

    TDictionaryInfo* Store(TDictionaryInfo entry);
    bool Index(TDictionaryInfo& entry);
    void Release(TDictionaryInfo& entry);

    // Entries never move: the reserved block does not grow, and others are held one by one.
    std::vector<TDictionaryInfo> block_;
    std::vector<std::unique_ptr<TDictionaryInfo>> others_;
    std::vector<TDictionaryInfo*> entries_; // in order
    QHash<int, TDictionaryInfo*> byID_;
    QHash<TWordKey, TDictionaryInfo*> byWord_;
};
