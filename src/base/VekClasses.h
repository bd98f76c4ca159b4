// Small classes that several parts of the Player share: texts in several languages, results by category,
// tutor comments, help tips, and the places of words in an exercise.
#pragma once

#include "base/VekTypes.h"
#include "platform/core/Text.h"

#include <QStringList>

#include <functional>
#include <map>

class TMultiLangText
{
public:
    // Fills a text from the text pool, which lies in a higher layer and installs itself here.
    using TLoader = std::function<void(TMultiLangText& target, int textID, bool quiet)>;
    static void SetLoader(TLoader loader);

    // Free for the owner's use.
    int Tag = 0;

    void AddStrings(QStringList lines, TLanguage language);
    // Null when the text lacks that language.
    const QStringList* GetStrings(TLanguage language) const;
    // A placeholder when the text lacks that language.
    QString GetText(TLanguage language) const;
    int Count() const { return int(entries_.size()); }
    // With every line ended by a line break.
    QString GetTextAt(int index) const;
    void Clear() { entries_.clear(); }
    // The ID 0 leaves it empty.
    void LoadText(int textID, bool quiet = false);
    void Assign(const TMultiLangText* source);

private:
    struct TEntry
    {
        QStringList Lines;
        TLanguage Language;
    };
    std::vector<TEntry> entries_;
};

struct TCategoryResult
{
    int ResultSum = 0;
    int ResultCount = 0;
    int AvailableCount = 0;

    TCategoryResult& operator+=(const TCategoryResult& other);
    bool operator==(const TCategoryResult&) const = default;
};

// What a results page shows of a folder: a line for each of its tests, and the sums for each skill category.
class TCategoryFolderResultWrapper
{
public:
    void AddResult(int captionID, int percent) { results_.push_back({captionID, percent}); }
    int ResultCount() const { return int(results_.size()); }
    // Zeros for an index out of range.
    TFolderResult GetResult(int index) const;

    const TCategoryResult& GetCategory(TSkillCategory category) const;
    void SetCategory(TSkillCategory category, const TCategoryResult& result);
    // -1 when those categories have nothing to count.
    int GetAverage(TSkillCategories categories) const;
    void Clear() { *this = {}; }

private:
    TFolderCategoryResults results_;
    std::array<TCategoryResult, SkillCategoryCount> categories_;
};

// The tutor's comments by occasion.
class TCommentList
{
public:
    bool HasKey(const QString& key) const { return comments_.contains(key); }
    // One comment a line. An empty text changes nothing.
    void SetComments(const QString& key, const QString& text);
    // Empty when there is none.
    QString TakeRandomComment(const QString& key, bool remove);
    void Clear() { comments_.clear(); }

private:
    std::map<QString, QStringList, TLessText> comments_;
};

// The frame fills it from the course settings, and the screens draw from it.
TCommentList& CommentList();

class THelpTipList
{
public:
    explicit THelpTipList(bool strict = false);

    // An unknown topic gives an empty record, or throws when the list is strict.
    THelpTipData GetTip(const QString& name) const;

    bool Strict;

private:
    std::map<QString, THelpTipData, TLessText> tips_;
};

// Hands out its lines in turn, each RepeatCount times.
class TStringCycle
{
public:
    int RepeatCount = 1;

    void SetText(const QString& text);
    void RemoveStrings(const QString& text);
    QString Next();

private:
    QStringList lines_;
    int position_ = 0;
    int served_ = 0;
};

struct TIDData
{
    static constexpr std::size_t MaxIDLength = 8;

    explicit TIDData(std::string_view id) : ID(id.substr(0, MaxIDLength)) {}

    std::string ID;
};

// What the learner typed for the sentence with that key.
struct TSentenceData : TIDData
{
    static constexpr std::size_t MaxLength = 255;

    TSentenceData(std::string_view id, std::string_view sentence) : TIDData(id), Sentence(sentence.substr(0, MaxLength))
    {}

    std::string Sentence;
};

struct TPosition
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    TRect Rect() const { return TRect::Bounds(Left, Top, Width, Height); }
};

struct TSpeakerPos : TPosition
{
    QString Speaker;
};

struct TWordPosition : TPosition
{
    QString Word;
    int WordIndex = 0;
    int SecondIndex = -1;
};

template <class Position>
class TPosList : public std::vector<Position>
{
public:
    // -1 when no item holds the point.
    int IndexOfPoint(int x, int y) const
    {
        for (std::size_t index = 0; index < this->size(); ++index) {
            if ((*this)[index].Rect().Contains({x, y}))
                return int(index);
        }
        return -1;
    }
    bool ContainsPoint(int x, int y) const { return IndexOfPoint(x, y) >= 0; }
};
