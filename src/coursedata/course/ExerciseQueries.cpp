// What TExerciseInterface answers from its browse records.
#include "base/BFMisc.h"
#include "base/program/CourseSettings.h"
#include "coursedata/course/CourseTable.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/Placeholders.h"
#include "coursedata/course/TextIF.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int CategoryCaptions[] = {
    AppCaptionPronunciation,          AppCaptionGrammar,     AppCaptionVocabulary, AppCaptionTextComprehension,
    AppCaptionListeningComprehension, AppCaptionTranslation, AppCaptionWriting};
constexpr int NoCategory = int(TSkillCategory::None);

constexpr int Levels[] = {0, 1, 2, 4, 8};

struct TFeatureColumns
{
    FeatureKind Kind;
    TCaptionSource Source;
    std::string TExerciseInfo::*Features;
    QString TExerciseInfo::*Description;
};

constexpr TFeatureColumns FeatureColumns[] = {
    {FeatureKind::Grammar, csGrammar, &TExerciseInfo::GrammarFeatures, &TExerciseInfo::GrammarDescription},
    {FeatureKind::Content, csContent, &TExerciseInfo::ContentFeatures, &TExerciseInfo::ContentDescription},
    {FeatureKind::Intention, csIntention, &TExerciseInfo::IntentionFeatures, &TExerciseInfo::IntentionDescription},
    {FeatureKind::Pronunciation, csPronunciation, &TExerciseInfo::PronunciationFeatures,
     &TExerciseInfo::PronunciationDescription}};

template <class Test>
TSortedIDList SelectIDs(const std::map<int, TExerciseInfo>& browseList, Test test)
{
    TSortedIDList ids;
    for (const auto& [id, info] : browseList)
        if (test(info))
            ids.Add(id);
    return ids;
}

bool HoldsFeature(const std::vector<int>& features, int id, FeatureRank rank)
{
    if (features.empty())
        return false;
    const auto first = features.begin() + (rank == FeatureRank::Secondary ? 1 : 0);
    const auto last = rank == FeatureRank::Main ? first + 1 : features.end();
    return std::find(first, last, id) != last;
}

void AppendCaptionPart(QString& caption, QString title, QString detail, bool replaceEmpty)
{
    if (replaceEmpty) {
        title.remove(EmptyMark);
        detail.remove(EmptyMark);
    }
    if (!caption.isEmpty())
        caption += "  •••  ";
    if (!title.isEmpty())
        caption += detail.isEmpty() ? title : Format("%s (%s)", title, detail);
}

} // namespace

TExerciseClass GetExerciseClass(TExerciseOptions options, TExerciseType type)
{
    using enum TExerciseType;
    const bool isUnwrittenType =
        type == SentenceTraining || type == Intro || type == ItemRecognition || type == Extro || type == VoiceCommands;
    const bool nothingToSolve = options.Has(ExerciseOption::NothingToSolve);
    const bool spokenOnly = options.Has(ExerciseOption::SpokenOnly);
    const bool recognizesSentences = options.Has(ExerciseOption::SentenceRecognition) &&
                                     (nothingToSolve || !Settings().NoSentenceRecognitionOnSolved);
    TExerciseClass result;
    result.Set(ExerciseClass::Written, !nothingToSolve && !spokenOnly && !isUnwrittenType);
    result.Set(ExerciseClass::Spoken, spokenOnly || type == SentenceTraining || recognizesSentences);
    return result;
}

int CategoryToIndex(int category)
{
    return std::has_single_bit(unsigned(category)) ? std::min(std::countr_zero(unsigned(category)), NoCategory)
                                                   : NoCategory;
}

QString GetCategoryName(int index)
{
    if (index >= 0 && index < NoCategory)
        return GetAppText(CategoryCaptions[index]);
    return index == NoCategory ? "«none»" : "«error»";
}

QString GetCategorySetName(int categories)
{
    const int lowest = std::countr_zero(unsigned(categories));
    QString name = lowest < NoCategory ? GetCategoryName(lowest) : QString();
    if (const auto mark = name.indexOf(u'&'); mark >= 0)
        name.remove(mark, 1);
    return name;
}

QString TExerciseInterface::GetHeadline(int id)
{
    const TExerciseInfo& info = GetExerciseInfo(id);
    return info.ID != 0 ? info.Headline : "?";
}

int TExerciseInterface::GetCategoryIndex(int id)
{
    return CategoryToIndex(GetCategory(id));
}

int TExerciseInterface::GetLevelIndex(int id)
{
    const int* level = std::ranges::find(Levels, int(GetExerciseInfo(id).Level));
    return level == std::end(Levels) ? -1 : int(level - Levels);
}

bool TExerciseInterface::HasFlags4And32(int id)
{
    return GetOptionFlags(id).HasAll({ExerciseOption::NothingToSolve, ExerciseOption::SentenceRecognition});
}

TExerciseClass TExerciseInterface::GetExerciseClass(int id)
{
    return GetExerciseInfo(id).ID != 0 ? ::GetExerciseClass(GetOptionFlags(id), GetExerciseType(id)) : TExerciseClass();
}

int TExerciseInterface::GetDuration(int id, int fallback)
{
    const int duration = IntOrPercentOf(Settings().DurationScale, "100%", GetExerciseInfo(id).Duration);
    // A damaged row or setting can give a negative time, which would take from the sum of a selection.
    return duration > 0 ? duration : fallback;
}

QString TExerciseInterface::GetCaption(int id, TCaptionSources sources, bool replaceEmpty, bool skipBase,
                                       TLanguage language)
{
    const TExerciseInfo& info = GetExerciseInfo(id);
    if (info.ID == 0)
        return UnknownMark;
    QString caption;
    for (const auto& [kind, source, features, description] : FeatureColumns)
        if (sources.Has(source))
            AppendCaptionPart(caption, FeatureInterface().GetNames(kind, info.*features, skipBase, language),
                              TextOrEmptyMark(info.*description), replaceEmpty);
    if (sources.Has(csHeadline))
        AppendCaptionPart(caption, info.Headline, {}, replaceEmpty);
    return Trim(caption);
}

TSortedIDList TExerciseInterface::GetExercisesWithFeature(int featureID, FeatureKind kind, FeatureRank rank) const
{
    const auto* columns = std::ranges::find(FeatureColumns, kind, &TFeatureColumns::Kind);
    if (columns == std::end(FeatureColumns))
        return {};
    return SelectIDs(browseList_, [&](const TExerciseInfo& info) {
        return HoldsFeature(ParseIDList(info.*columns->Features), featureID, rank);
    });
}

TSortedIDList TExerciseInterface::GetExercisesWithOptions(TExerciseOptions options) const
{
    return SelectIDs(browseList_, [&](const TExerciseInfo& info) { return (info.OptionFlags & options.Bits()) != 0; });
}

TSortedIDList TExerciseInterface::GetExercisesOfTypes(const std::set<TExerciseType>& types) const
{
    return SelectIDs(browseList_, [&](const TExerciseInfo& info) { return types.contains(info.Type); });
}
