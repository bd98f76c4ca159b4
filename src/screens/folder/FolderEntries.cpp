#include "screens/folder/FolderEntries.h"

#include "base/program/CourseSettings.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/dictionary/DictIF2.h"
#include "plan/model/SagiPlan.h"

namespace {

constexpr TFolderGrid ClassicGrids[] = {
    {3, 1, 187, 140, 80, 220, 226, 162}, {3, 2, 187, 140, 80, 140, 226, 218}, {4, 2, 106, 80, 80, 180, 158, 158},
    {4, 3, 106, 80, 80, 140, 158, 149},  {5, 3, 106, 80, 80, 140, 133, 149},  {5, 4, 106, 80, 80, 140, 133, 116},
    {6, 4, 106, 80, 80, 140, 116, 116},  {6, 5, 88, 64, 80, 120, 116, 100},
};

// Their tops count from the content panel's margin.
constexpr TFolderGrid FaceLiftGrids[] = {
    {3, 1, 260, 194, 20, 100, 280, 476}, {3, 2, 260, 194, 20, 40, 280, 268}, {4, 2, 190, 142, 20, 70, 210, 253},
    {4, 3, 190, 142, 20, 30, 210, 182},  {5, 3, 148, 110, 20, 40, 168, 178}, {5, 4, 133, 99, 20, 20, 168, 139},
    {6, 4, 120, 89, 20, 20, 140, 139},   {6, 5, 95, 71, 20, 20, 140, 111},
};
constexpr int FaceLiftGridTop = 120;
constexpr int VTGridShift = 20;

// Texts of the course's text pool.
enum EntryCaption : int
{
    NoCaption = 0,
    MemorizeCaption = 564499,
    DictationCaption = 564500,
    TranslationCaption = 564501,
    VocabularyListCaption = 564508,
    ExamExercisesCaption = 589775
};

void Decorate(TNodeProxy3& proxy, EntryCaption caption, const QString& sound, const QString& picture)
{
    proxy.CaptionID = caption;
    proxy.Name.clear();
    proxy.SetNameStored(false);
    proxy.Audio = sound;
    proxy.Pict = picture;
}

TFolderEntry ActivityEntry(Command activity, EntryCaption caption, const QString& sound, const QString& picture)
{
    TFolderEntry entry{TNodeProxy3(inNone, int(activity))};
    Decorate(entry.Proxy, caption, sound, picture);
    return entry;
}

TFolderEntry ChildEntry(const TPlanNode& child, bool standsForExam)
{
    const TCourseSettings& settings = Settings();
    TFolderEntry entry{child.Proxy, child.IsDisabled(), child.Depth()};
    TNodeProxy3& proxy = entry.Proxy;
    if (standsForExam) {
        Decorate(proxy, ExamExercisesCaption, settings.WaveExamExercises, settings.PictExamExercises);
        proxy.CaptionIndex = 0;
    } else if (child.Kind() == inWord) {
        Decorate(proxy, VocabularyListCaption, settings.WaveVocabularyList, settings.PictVocabularyList);
    } else if (Command(child.ID()) == Command::WebMagazine) {
        Decorate(proxy, NoCaption, settings.WaveWebLink, settings.PictWebLink);
        proxy.Name = "Netzine";
        proxy.SetNameStored(true);
    }
    return entry;
}

void AddActivities(std::vector<TFolderEntry>& entries, bool withDictation)
{
    const TCourseSettings& settings = Settings();
    entries.push_back(
        ActivityEntry(Command::WordMemorize, MemorizeCaption, settings.WaveMemorize, settings.PictMemorize));
    entries.push_back(ActivityEntry(Command::WordTranslation, TranslationCaption, settings.WaveTranslation,
                                    settings.PictTranslation));
    if (withDictation)
        entries.push_back(
            ActivityEntry(Command::WordDictation, DictationCaption, settings.WaveDictation, settings.PictDictation));
}

bool IsInside(TPlanNode* node, TNodeFlag section)
{
    return TSagiPlan::FindFlaggedAncestor(node, section) != nullptr;
}

} // namespace

std::vector<TFolderEntry> ListFolderEntries(const TPlanNode& folder, bool wordFolderMode)
{
    const TNodeProxy3& proxy = folder.Proxy;
    const bool insideBox = folder.Parent() && folder.Parent()->Proxy.DictionaryIndexCardBox;
    std::vector<TFolderEntry> entries;
    bool wordSeen = false;
    bool audioSeen = false;
    bool examSeen = false;
    for (const TPlanNode* child : folder.Children()) {
        if (!child->IsVisible())
            continue;
        // The first word stands for the whole list, and the first exercise of an exam for all of them.
        const bool standsForExam = proxy.ExamExercises && child->Kind() == inExercise;
        bool listed = !standsForExam || !std::exchange(examSeen, true);
        if (child->Kind() == inWord) {
            audioSeen = audioSeen || !DictionaryInterface().GetMediaFileName(child->ID()).isEmpty();
            listed = !std::exchange(wordSeen, true) && insideBox;
        }
        if (listed)
            entries.push_back(ChildEntry(*child, standsForExam));
    }
    if (proxy.DictionaryCompartment && !entries.empty())
        entries.erase(entries.begin());

    const bool isLastCompartment = proxy.DictionaryCompartment && folder.Index() == CompartmentCount - 1;
    if (wordFolderMode && wordSeen && !proxy.DictionaryIndexCardBox && !isLastCompartment)
        AddActivities(entries, audioSeen);
    return entries;
}

TFolderGrid GetFolderGrid(int entryCount)
{
    const int group = FolderLayoutGroups.at(entryCount - 1) - 1;
    if (Settings().FaceLiftStyle) {
        TFolderGrid grid = FaceLiftGrids[group];
        grid.Top += FaceLiftGridTop;
        return grid;
    }
    TFolderGrid grid = ClassicGrids[group];
    if (IsDarkStyle() && Settings().VT)
        grid.Left -= VTGridShift;
    return grid;
}

QString GetFolderHelpContext(TPlanNode* folder, bool wordFolderMode)
{
    const TCourseSettings& settings = Settings();
    if (!folder)
        return settings.HelpContextOverview;
    const TNodeProxy3& proxy = folder->Proxy;
    const std::pair<bool, QString> topics[] = {
        {IsInside(folder, &TNodeProxy3::MyExamTrainer), settings.HelpContextExamTrainer},
        {IsInside(folder, &TNodeProxy3::MyExams), settings.HelpContextExamOverview},
        {proxy.MyCurriculums || proxy.MyCurriculum, settings.HelpContextCoursePlanner},
        {wordFolderMode && IsInside(folder, &TNodeProxy3::DictionaryMyWords), settings.HelpContextMyWords},
        {wordFolderMode && IsInside(folder, &TNodeProxy3::DictionaryMyIndexCardBoxes),
         settings.HelpContextIndexCardBox},
        {wordFolderMode, settings.HelpContextVocabularyPractice},
        {folder->Kind() == inCourse, settings.HelpContextTopLevel},
        {proxy.QuickCheck, settings.HelpContextQuickCheck},
        {proxy.Review, settings.HelpContextReview},
        {proxy.Test, settings.HelpContextTest},
    };
    for (const auto& [applies, topic] : topics) {
        if (applies)
            return topic;
    }
    return settings.HelpContextOverview;
}
