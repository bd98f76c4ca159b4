// What the plan knows of one node: what the course says about it, and what the learner has done there.
// The published properties are the rows of NodePropertyRows.inc.
#pragma once

#include "base/VekClasses.h"
#include "coursedata/course/TextExpansion.h"
#include "platform/core/DateTime.h"
#include "platform/core/Flags.h"

#include <QString>

#include <cstdint>
#include <memory>

enum TSagiNodeType : std::uint8_t
{
    inNone,
    inRoot,
    inCourse,
    inFolder,
    inDialog,
    inUnitText,
    inExercise,
    inWord,
    inWordFolder,
    inQuery,
    inTrainer,
    inConversation
};

enum TNodeProxy3State : std::uint16_t
{
    npsReadOnly = 1 << 0, // the learner cannot rename, move, delete or drop onto it
    npsSentenceExercise = 1 << 1,
    npsShowSolved = 1 << 2,
    npsTestable = 1 << 3,
    npsQuickCheckContainer = 1 << 4,
    npsDone = 1 << 5,
    npsNameStored = 1 << 6,
    npsBookmarkVisible = 1 << 7,
    npsBookmarkCollapsed = 1 << 8,
    npsBookmarkOutline = 1 << 9, // a node below has a bookmark
    npsExpanded = 1 << 10,
    npsTop = 1 << 11,
    npsContentResultAvailable = 1 << 12,
    npsPronunciationResultAvailable = 1 << 13,
    npsGrayed = 1 << 14,
    npsHideGrammar = 1 << 15
};
using TNodeProxy3States = TFlags<TNodeProxy3State>;
inline constexpr TNodeProxy3States DefaultNodeStates{npsReadOnly, npsTestable};

// The field type for each type of property. The integer types differ in the range that a file may give.
namespace NodeField {
using Boolean = bool;
using Int8 = int;
using Integer = int;
using Cardinal = int;
using NodeID = int;
using DateTime = TDateTime;
using Text = QString;
using Percentage = QString;
using WideText = QString;
using States = TNodeProxy3States;
using NodeType = TSagiNodeType;
} // namespace NodeField

struct TNodeProxy3 final : IResultNode
{
    explicit TNodeProxy3(TSagiNodeType type = inExercise, int id = 0);

    // Change the ID of a node that is in a tree with TPlanTree::SetNodeID only.
#define PROPERTY(name, type, stored) NodeField::type name{};
#include "plan/model/NodePropertyRows.inc"
#undef PROPERTY

    // Only on detached copies, such as search results.
    int ParentID = 0;
    QString CaptionText;
    // The place among the numbered children of a folder with CaptionAutoNumbering.
    int CaptionNumber = 0;
    bool ResultsStoppedAbove = false;
    bool TimeStoppedAbove = false;
    // A word folder whose cards are being learnt keeps its shuffled order.
    bool SortHold = false;
    // Of an index-card box, since the folder screen last showed them.
    std::uint16_t AnsweredCount = 0;
    std::uint16_t RightCount = 0;
    // Of a word in a box's pool: 1 to 5, or 0 when no compartment holds its card.
    int CompartmentNumber = 0;
    // Replaced and never changed in place, so copies of a node may share it.
    std::shared_ptr<const TCategoryFolderResultWrapper> CategoryResults;

    // Takes the caption, ParentID and every published property that the source has set.
    void Assign(const TNodeProxy3& source);
    void AssignResults(const TNodeProxy3& source);
    bool HasResultsOf(const TNodeProxy3& source) const;

    bool IsFolder() const
    {
        return SagiNodeType == inCourse || SagiNodeType == inFolder;
    }
    bool IsVocabulary() const
    {
        return SagiNodeType == inWord || SagiNodeType == inWordFolder;
    }
    bool StopsResultPropagation() const;
    bool StopsTimePropagation() const;

    // Without a result these give -1, or 101 when asked to.
    int GetContentPercent(bool noResultAs101) const;
    int GetPronunciationPercent(bool noResultAs101) const;
    int GetDictationPercent(bool noResultAs101) const;
    // Without a result these give 0.
    int GetContentAverage() const;
    int GetPronunciationAverage() const;
    int GetDictationAverage() const;
    int GetCategoryAverage(TSkillCategory category) const;

    TCategoryResult GetCategoryResult(TSkillCategory category) const;
    void SetCategoryResult(TSkillCategory category, const TCategoryResult& result);
    void AddCategoryResult(int captionID, int percent);
    int GetCategoryResultCount() const;
    TFolderResult GetCategoryResultByIndex(int index) const;
    void ClearCategoryResults();
    void FreeCategoryResults()
    {
        CategoryResults.reset();
    }

    std::string GetResultRange(int number) const override;
    std::string GetExtroProp(int number) const override;
    const TCategoryFolderResultWrapper* GetCategoryResults() const override
    {
        return CategoryResults.get();
    }

    void SetStateFlag(TNodeProxy3States flags, bool on)
    {
        States.Set(flags, on);
    }
#define STATE_ACCESSORS(name)                                                                                          \
    bool Get##name() const                                                                                             \
    {                                                                                                                  \
        return States.Has(nps##name);                                                                                  \
    }                                                                                                                  \
    void Set##name(bool on)                                                                                            \
    {                                                                                                                  \
        SetStateFlag(nps##name, on);                                                                                   \
    }
    STATE_ACCESSORS(ReadOnly)
    STATE_ACCESSORS(SentenceExercise)
    STATE_ACCESSORS(ShowSolved)
    STATE_ACCESSORS(Testable)
    STATE_ACCESSORS(Done)
    STATE_ACCESSORS(NameStored)
    STATE_ACCESSORS(BookmarkVisible)
    STATE_ACCESSORS(BookmarkCollapsed)
    STATE_ACCESSORS(BookmarkOutline)
    STATE_ACCESSORS(Expanded)
    STATE_ACCESSORS(Top)
    STATE_ACCESSORS(Grayed)
    STATE_ACCESSORS(HideGrammar)
#undef STATE_ACCESSORS
};

// One of the Boolean properties, such as &TNodeProxy3::MyExams.
using TNodeFlag = bool TNodeProxy3::*;
