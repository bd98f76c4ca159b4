#include "plan/model/GeneratedSections.h"

#include "base/program/CourseSettings.h"
#include "base/program/UserIDs.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/FeatureIF.h"
#include "coursedata/dictionary/DictIF2.h"
#include "plan/model/NodeFactory.h"
#include "plan/model/SagiPlan.h"

#include <algorithm>
#include <map>

namespace {

using P = TNodeProxy3;

constexpr int FirstFeatureID = 90000;
constexpr int LastFeatureID = 94000;
constexpr int NoParticularContent = 91084;
// An exercise with this domain bit belongs only to its place in the course.
constexpr int CourseOnlyDomain = 1;

constexpr struct
{
    TNodeFlag Flag;
    FeatureKind Kind;
} FeatureSections[] = {{&P::ContentFeature, FeatureKind::Content},
                       {&P::IntentionFeature, FeatureKind::Intention},
                       {&P::GrammarFeature, FeatureKind::Grammar},
                       {&P::PronunciationFeature, FeatureKind::Pronunciation}};

// In the order of LevelNames, from 1.
constexpr TNodeFlag LevelFlags[] = {&P::Z0, &P::A1, &P::A2, &P::B1, &P::B2};

struct TFeatureFilter
{
    TSortedIDList IDs; // none lets all through
    bool Exclude = false;
};

bool IsFeatureNode(const TPlanNode& node)
{
    return node.ID() >= FirstFeatureID && node.ID() <= LastFeatureID && node.Kind() != inExercise &&
           node.Kind() != inWord;
}

TSortedIDList WithNestedFeatures(const QString& ids, FeatureKind kind)
{
    TSortedIDList list;
    list.SetCommaText(FeatureInterface().ExpandFeatures(WideToAnsi(ids), kind));
    return list;
}

void TakeCaption(TNodeProxy3& node, const TNodeProxy3& from)
{
    node.Name = from.Name;
    node.SetNameStored(from.GetNameStored());
    node.CaptionID = from.CaptionID;
    node.CaptionText = from.CaptionText;
}

void BuildFeatureFolders(TSagiPlan& plan, TPlanNode& section, FeatureKind kind, const TFeatureFilter& filter = {})
{
    // The folders on the way to the current feature, with their levels. An excluded one is null.
    std::vector<std::pair<int, TPlanNode*>> path{{-1, &section}};
    for (const TFeatureEntry& feature : FeatureInterface().List(kind)) {
        while (path.size() > 1 && path.back().first >= feature.FeatureLevel)
            path.pop_back();
        TPlanNode* parent = path.back().second;
        if (parent && (filter.IDs.IsEmpty() || filter.IDs.Contains(feature.ID) != filter.Exclude)) {
            TNodeProxy3 folder(inFolder, feature.ID);
            folder.CaptionID = feature.TextID;
            plan.UpdateNodeCaption(folder);
            path.emplace_back(feature.FeatureLevel, &plan.AddChild(*parent, std::move(folder)));
        } else if (filter.Exclude) {
            path.emplace_back(feature.FeatureLevel, nullptr);
        }
    }
}

// A feature with sub-features gets a first folder for what belongs to itself, so that no folder mixes both.
void AddOwnLeaves(TSagiPlan& plan, TPlanNode& section)
{
    for (TPlanNode* folder :
         section.Collect([](const TPlanNode& node) { return IsFeatureNode(node) && node.ChildCount() > 0; })) {
        TNodeProxy3 leaf(inFolder, folder->ID());
        TakeCaption(leaf, folder->Proxy);
        plan.SetNodeID(*folder, NewUserID());
        plan.AddChild(*folder, std::move(leaf), AttachMode::AddChildFirst);
    }
}

TNodeProxy3 MakeExercise(const TSagiPlan& plan, int id)
{
    TNodeProxy3 exercise(inExercise, id);
    exercise.Name = ExerciseInterface().GetHeadline(id);
    DescribeExercise(exercise);
    plan.UpdateNodeCaption(exercise);
    return exercise;
}

void SortByLevel(TSagiPlan& plan, TPlanNode& folder)
{
    plan.SortChildren(folder, [](const TPlanNode& a, const TPlanNode& b) {
        return std::pair(a.Proxy.Level, a.ID()) < std::pair(b.Proxy.Level, b.ID());
    });
}

bool BelongsInSection(int exerciseID, FeatureKind kind)
{
    TExerciseInterface& catalogue = ExerciseInterface();
    const auto category = TSkillCategory(catalogue.GetCategoryIndex(exerciseID));
    const TExerciseType type = catalogue.GetExerciseType(exerciseID);
    const bool categoryFits = kind == FeatureKind::Grammar
                                  ? category == TSkillCategory::Grammar
                                  : category >= TSkillCategory::Vocabulary && category <= TSkillCategory::Writing;
    return categoryFits && !(catalogue.GetDomain(exerciseID) & CourseOnlyDomain) && type != TExerciseType::Intro &&
           type != TExerciseType::Extro &&
           (Settings().IncludeTestpoolInFocused || !catalogue.HasOptionFlag(exerciseID, ExerciseOption::TestPool));
}

void AddGrammarIntros(TSagiPlan& plan, TPlanNode& group, const TSortedIDList& exercises)
{
    for (const int id : exercises.Items() | std::views::reverse) {
        if (ExerciseInterface().GetExerciseType(id) == TExerciseType::Intro)
            plan.AddChild(group, MakeExercise(plan, id), AttachMode::AddChildFirst).Proxy.Pict =
                Settings().GrammarIntroImage;
    }
}

void AddFeatureExercises(TSagiPlan& plan, TPlanNode& folder, FeatureKind kind)
{
    const bool isGrammar = kind == FeatureKind::Grammar;
    const TSortedIDList exercises = ExerciseInterface().GetExercisesWithFeature(
        folder.ID(), kind, isGrammar ? FeatureRank::Any : FeatureRank::Main);
    const int childrenBefore = folder.ChildCount();
    for (const int id : exercises) {
        if (BelongsInSection(id, kind))
            plan.AddChild(folder, MakeExercise(plan, id));
    }
    SortByLevel(plan, folder);
    // Each group of grammar exercises keeps a place for the introduction.
    const bool withIntros = isGrammar && folder.ChildCount() > childrenBefore;
    for (TPlanNode* group : SplitIntoGroups(plan, folder, Settings().FolderItemLimit - withIntros)) {
        if (withIntros)
            AddGrammarIntros(plan, *group, exercises);
    }
}

void FillFeatureSection(TSagiPlan& plan, TPlanNode& section, FeatureKind kind)
{
    BuildFeatureFolders(plan, section, kind);
    if (kind == FeatureKind::Content || kind == FeatureKind::Grammar)
        AddOwnLeaves(plan, section);
    const TSortedIDList excluded = WithNestedFeatures(Settings().ExerciseExcludeFeatures, kind);
    for (TPlanNode* folder : section.Collect(IsFeatureNode)) {
        if (IsRegularTextID(folder->ID()) && !excluded.Contains(folder->ID()))
            AddFeatureExercises(plan, *folder, kind);
    }
}

// A folder whose only child is a feature becomes that feature.
void MergeLoneFeatures(TSagiPlan& plan, TPlanNode& folder)
{
    for (TPlanNode* child : folder.Children()) {
        MergeLoneFeatures(plan, *child);
        if (child->ChildCount() != 1 || !IsFeatureNode(*child->FirstChild()))
            continue;
        TPlanNode& feature = *child->FirstChild();
        plan.MoveChildren(feature, *child, feature.ChildCount());
        plan.SetNodeID(*child, feature.ID());
        TakeCaption(child->Proxy, feature.Proxy);
        plan.DeleteNode(feature);
    }
}

TFeatureFilter DictionaryFeatureFilter()
{
    if (Settings().DictionaryExcludeFeatures.isEmpty())
        return {WithNestedFeatures(Settings().DictionaryIncludeFeatures, FeatureKind::Content)};
    TFeatureFilter filter{.Exclude = true};
    filter.IDs.SetCommaText(WideToAnsi(Settings().DictionaryExcludeFeatures));
    filter.IDs.Add(NoParticularContent);
    return filter;
}

void FillDictionaryFeatures(TSagiPlan& plan, TPlanNode& section)
{
    BuildFeatureFolders(plan, section, FeatureKind::Content, DictionaryFeatureFilter());
    AddOwnLeaves(plan, section);
    std::map<int, TPlanNode*> folders;
    for (TPlanNode* folder : section.Collect(IsFeatureNode))
        folders.emplace(folder->ID(), folder);
    for (const TDictionaryInfo& word : DictionaryInterface().BrowseList().Entries()) {
        TSortedIDList features;
        features.SetCommaText(word.ContentFeatures);
        for (const int feature : features) {
            if (const auto folder = folders.find(feature); folder != folders.end())
                plan.AddChild(*folder->second, MakeWord(word.ID, word.Word, true));
        }
    }
    plan.DeleteBelow(section, IsEmptyFolder);
}

void FillLevelSections(TSagiPlan& plan)
{
    // One walk finds the sections of every level: the words that are added carry no level of their own.
    const TNodeList sections = plan.Root().Collect([](const TPlanNode& node) {
        return std::ranges::any_of(LevelFlags, [&](TNodeFlag flag) { return node.Proxy.*flag; });
    });
    int level = 0;
    for (const TNodeFlag flag : LevelFlags) {
        ++level;
        for (TPlanNode* section : sections) {
            if (!(section->Proxy.*flag))
                continue;
            for (const TDictionaryInfo& word : DictionaryInterface().BrowseList().Entries()) {
                if (word.WordLevel == level)
                    plan.AddChild(*section, MakeWord(word.ID, word.Word, true));
            }
        }
    }
}

void FillGlobalDictionary(TSagiPlan& plan, TPlanNode& section)
{
    std::map<int, QString> words;
    for (const TPlanNode* word : plan.Root().Collect(IsOfKind(inWord)))
        words.emplace(word->ID(), word->Proxy.CaptionText);
    for (const TPlanNode* present : section.Children())
        words.erase(present->ID());
    for (const auto& [id, text] : words)
        plan.AddChild(section, MakeWord(id, text, true));
}

} // namespace

TNodeList SplitIntoGroups(TSagiPlan& plan, TPlanNode& node, int groupSize)
{
    int left = node.ChildCount();
    if (groupSize < 1 || left <= groupSize)
        return {&node};
    TNodeList groups;
    for (; left > 0; left -= groupSize) {
        TPlanNode& group = plan.AddChild(node, TNodeProxy3(inFolder, NewUserID()));
        TakeCaption(group.Proxy, node.Proxy);
        // No course element names a group, so only the plan file keeps its name.
        group.Proxy.SetNameStored(true);
        groups.push_back(&group);
        group.Proxy.CaptionIndex = int(groups.size());
        plan.MoveChildren(node, group, std::min(left, groupSize));
    }
    return groups;
}

// All sections are filled before any is pruned or grouped, which decides the order of the new folders' IDs.
void BuildFeatureSections(TSagiPlan& plan)
{
    // A section inside another may be pruned with it.
    std::vector<TNodeHandle> sections;
    for (const auto& [flag, kind] : FeatureSections) {
        if (TPlanNode* section = plan.FindSection(flag)) {
            FillFeatureSection(plan, *section, kind);
            sections.emplace_back(section);
        }
    }
    for (const TNodeHandle& section : sections) {
        if (section.Get()) {
            plan.DeleteBelow(*section.Get(), IsEmptyFolder);
            MergeLoneFeatures(plan, *section.Get());
        }
    }
    for (const TNodeHandle& section : sections) {
        if (section.Get())
            SplitIntoGroups(plan, *section.Get(), Settings().FolderItemLimit);
    }
}

void BuildWordSections(TSagiPlan& plan)
{
    FillLevelSections(plan);
    if (TPlanNode* section = plan.FindSection(&P::DictionaryContentFeature))
        FillDictionaryFeatures(plan, *section);
    if (TPlanNode* section = plan.FindSection(&P::DictionaryGlobal))
        FillGlobalDictionary(plan, *section);
}

void BuildSentenceSection(TSagiPlan& plan)
{
    TPlanNode* section = plan.FindSection(&P::SentenceRecognition);
    if (!section)
        return;
    for (const int id : ExerciseInterface().GetExercisesOfTypes({TExerciseType::ScrambledSentence}))
        plan.AddChild(*section, MakeExercise(plan, id))
            .Proxy.SetStateFlag({npsSentenceExercise, npsHideGrammar, npsShowSolved}, true);
    SortByLevel(plan, *section);
    SplitIntoGroups(plan, *section, Settings().FolderItemLimit);
}
