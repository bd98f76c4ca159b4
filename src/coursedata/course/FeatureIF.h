// The features by which exercises are classified: four trees, each kept as a list in which a feature's children
// follow it with a higher level.
#pragma once

#include "base/VekClasses.h"
#include "base/VekTypes.h"

#include <array>
#include <unordered_map>
#include <vector>

enum class FeatureKind : std::uint8_t
{
    None,
    Grammar,
    Content,
    Intention,
    Pronunciation
};

struct TFeatureEntry
{
    int FeatureLevel = 0;
    int ID = 0;
    int TextID = 0;
    QString Text; // the name in the course language
    TMultiLangText Texts;
};

class TFeatureList
{
public:
    int Count() const { return int(entries_.size()); }
    const TFeatureEntry& operator[](int index) const { return entries_.at(index); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    // -1 for an unknown ID.
    int IndexOf(int id) const;
    // Throws EListError for an ID that is present.
    void Add(TFeatureEntry entry);

private:
    std::vector<TFeatureEntry> entries_;
    std::unordered_map<int, int> indexByID_;
};

class TFeatureInterface
{
public:
    // Needs the project and the text pool. Only the pronunciation table may be missing.
    void LoadFeatures();
    void ClearFeatures() { lists_ = {}; }

    // Empty for a value that is no kind.
    const TFeatureList& List(FeatureKind kind) const;

    // The names for a comma list of IDs, joined by ", "; "«empty»" when there are none.
    // skipDefault leaves out the feature that stands for "no particular one".
    QString GetNames(FeatureKind kind, std::string_view ids, bool skipDefault, TLanguage language) const;
    // Adds to a comma list of IDs those of all features below them, and sorts it.
    std::string ExpandFeatures(std::string_view ids, FeatureKind kind) const;

private:
    std::array<TFeatureList, 4> lists_;
};

// The one that TCourseData owns.
TFeatureInterface& FeatureInterface();

// False for the four reserved IDs that stand for "no particular feature".
bool IsRegularTextID(int id);
