// The exercises of a course. One is current and loaded in full, for the exercise screen; about all others the plan
// and printing ask by ID, and get 0, false or the stated default for an ID that is no exercise.
#pragma once

#include "base/Lists.h"
#include "base/VekClasses.h"
#include "base/VekTypes.h"
#include "coursedata/course/ExerciseLayout.h"
#include "coursedata/course/ExerciseOptions.h"
#include "coursedata/course/ExerciseTracks.h"
#include "coursedata/course/FeatureIF.h"
#include "coursedata/course/Notifications.h"

#include <map>
#include <memory>
#include <set>

class TATable;

struct TExercise
{
    int ID = 0;
    TExerciseType Type{};
    TLanguage Language = LANG_NONE;
    TExerciseOptions Options;
    int Category = 0;
    int Domain = 0;
    int Level = 0;
    int TestOptions = 0;
    int Duration = 0;
    std::string GrammarFeatures, ContentFeatures, IntentionFeatures, PronunciationFeatures;

    QString Headline;
    int InstructionID = 0;
    TMultiLangText Instruction;
    std::string IntroID, FeatureIntroID, CategoryIntroID; // tutor comments

    QStringList MEX;
    std::string MDATA; // the answers, for TMDataField; empty for the types that have none
    TTrackInfoList Tracks;

    int GrammarID = 0; // the grammar panel's text
    std::string Image;
    TExerciseLayout Layout;
    std::string Tabs;
    std::vector<int> TabStops;
};

// The texts of an exercise, for the dictionary scanner.
struct TExerciseCache
{
    int ID = 0;
    TExerciseType Type{};
    TExerciseOptions Options;
    QString MEX;
    QString MDATA;
    QString Exclusions; // ";"-separated words to skip
};
using TExerciseCacheList = std::map<int, TExerciseCache>;

enum TCaptionSource : std::uint8_t
{
    csGrammar = 1,
    csContent = 2,
    csIntention = 4,
    csPronunciation = 8,
    csHeadline = 16
};
using TCaptionSources = TFlags<TCaptionSource>;

// Where in an exercise's feature list a feature is sought. The first is its main feature.
enum class FeatureRank
{
    Any,
    Main,
    Secondary
};

class TExerciseInterface
{
public:
    TExerciseInterface();
    ~TExerciseInterface();

    // cacheAll reads all browse records now; the GetExercises... queries see only those that were read.
    void Open(bool cacheAll);
    // The value of the setting ExerciseTextReplace: "exercise ID|find|replacement".
    void SetTextReplacements(QString text);

    // Throws for an exercise that is missing or malformed, and then leaves the current one as it was.
    void SelectExercise(int id, bool notify = true);
    TExercise& Current() { return current_; }
    bool HasOption(ExerciseOption option) const { return current_.Options.Has(option); }
    bool HasCategory(int bit) const { return (unsigned(current_.Category) >> (bit & 31) & 1) != 0; }
    bool IsStaticGrammarHidden() const;
    const TTrackInfo* FindTrackInfo(char16_t letter) const { return current_.Tracks.Find(letter); }
    void Attach(const void* owner, TNotifyHandler handler) { handlers_.Attach(owner, std::move(handler)); }
    void Detach(const void* owner) { handlers_.Detach(owner); }

    // Its ID is 0 when there is no such exercise.
    const TExerciseInfo& GetExerciseInfo(int id);
    // "?" by default.
    QString GetHeadline(int id);
    TExerciseType GetExerciseType(int id) { return GetExerciseInfo(id).Type; }
    int GetDomain(int id) { return GetExerciseInfo(id).Domain; }
    int GetCategory(int id) { return GetExerciseInfo(id).Category; }
    int GetCategoryIndex(int id);
    // 0 to 4; -1 for a level that is none of the five.
    int GetLevelIndex(int id);
    bool IsTest(int id) { return GetExerciseInfo(id).TestOptions == 1; }
    TExerciseOptions GetOptionFlags(int id) { return TExerciseOptions::FromBits(GetExerciseInfo(id).OptionFlags); }
    bool HasOptionFlag(int id, ExerciseOption option) { return GetOptionFlags(id).Has(option); }
    // Whether it is a sentence exercise.
    bool HasFlags4And32(int id);
    TExerciseClass GetExerciseClass(int id);
    // In seconds, scaled by the setting DurationScale.
    int GetDuration(int id, int fallback);
    // replaceEmpty drops the "«empty»" marks; skipBase the features that stand for "no particular one".
    QString GetCaption(int id, TCaptionSources sources, bool replaceEmpty, bool skipBase, TLanguage language);

    TSortedIDList GetExercisesWithFeature(int featureID, FeatureKind kind, FeatureRank rank) const;
    // Those with at least one of the options.
    TSortedIDList GetExercisesWithOptions(TExerciseOptions options) const;
    TSortedIDList GetExercisesOfTypes(const std::set<TExerciseType>& types) const;

    // These two read the stored text, and throw for a missing exercise.
    std::string GetTracks(int id);
    QString GetMEX(int id);
    // The ID of the grammar text.
    int GetGrammar(int id, TLanguage language);
    // Skips IDs that are no exercise; throws EListError for a repeated one.
    TExerciseCacheList LoadExerciseData(const std::vector<int>& ids);

private:
    void GoToExercise(int id);
    bool HasLayoutTable() const;
    bool GoToLayout(int id, TLanguage language);
    QString ApplyTextReplacement(int id, QString text) const;

    std::unique_ptr<TATable> exerciseTable_;
    std::unique_ptr<TATable> layoutTable_;
    std::map<int, TExerciseInfo> browseList_;
    std::map<int, QString> replacements_;
    TExercise current_;
    TNotificationMethodList handlers_;
};

// The one that TCourseData owns.
TExerciseInterface& ExerciseInterface();

// 0 to 6 for a single category bit, else 7.
int CategoryToIndex(int category);
QString GetCategoryName(int index);
// The name of the lowest category in the set, without its menu mark; empty for none.
QString GetCategorySetName(int categories);
