// Collects the words of course texts and finds their dictionary entries, for the learner who takes over the
// vocabulary of a lesson. One use is BeginScan, any number of scans, EndScan, MapWords, and reading the results.
#pragma once

#include "base/Lists.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/dictionary/DictionaryIndex.h"

#include <functional>
#include <map>

struct TScanWordInfo
{
    // A copy of the word's entry once it is mapped; until then its ID is 0.
    TDictionaryInfo Entry;
    unsigned DaggerKinds = 0; // bit n is set when the word came with DaggerMark n
    int Occurrences = 0;
    TSortedIDList ItemIDs;
    bool Mark1 = false;
    bool Mark2 = false;
    bool Excluded = false;
};

struct TLessInvariant
{
    bool operator()(const QString& a, const QString& b) const;
};

// Each distinct word, in the order of the words. Case counts.
class TScanWordList : public std::map<QString, TScanWordInfo, TLessInvariant>
{
public:
    QStringList Exclusions;

    // Returns whether the word is new. Unless raw, it is cleaned, and dropped when it has no letter or digit.
    bool AddWord(QString word, int itemID, bool mark1, bool mark2, bool raw = false);
    // Adds the words of a text with exercise markup. The exclusions are separated by ";".
    void AddText(int itemID, TExerciseType kind, bool mark1, const QString& text, const QString& exclusions,
                 bool mark2);
};

class TScanner
{
public:
    std::function<void(const QString& status)> OnStatus;
    TScanWordList Words;
    // The first mapped word for each dictionary ID.
    std::map<int, const TScanWordInfo*> UniqueWords;

    void Clear();
    void BeginScan();
    void ScanItems(const TExerciseCacheList& items);
    void ScanText(int id, const QString& text, bool mark1 = true, bool mark2 = true);
    void EndScan();
    // Only once after each EndScan.
    void MapWords();

private:
    void ScanItem(const TExerciseCache& item);
    void DoStatus(const QString& text) const;

    bool scanned_ = false;
};

QString CleanScanWord(QString word);
// The first part between double quotes, with them. The text loses all up to its end.
QString ExtractQuotedPart(QString& text);
