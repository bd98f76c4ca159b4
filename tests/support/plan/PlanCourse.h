// A course for tests of the plan, and a host that keeps the plan as the folder store would.
#pragma once

#include "coursedata/course/UnitList.h"
#include "coursedata/dictionary/DictIF2.h"
#include "plan/model/SagiPlan.h"
#include "support/smallcourse/SmallCourse.h"

// Exercises from GrammarExercise on have the category Grammar and the grammar feature 90001; those from
// VocabularyExercise on have Vocabulary and the content feature 91002, which lies below 91001.
inline constexpr int GrammarExercise = 100'000;
inline constexpr int VocabularyExercise = 200'000;
inline constexpr int GrammarIntro = 300'000;
inline constexpr int ExtroExercise = 300'001;
// "word0", "word1" and so on, of level A1.
inline constexpr int FirstWord = 700'000;
// The ID of the first exercise's grammar text; those of the next ones follow it.
inline constexpr int FirstGrammarText = 1'000;

// Elements for a course structure.
std::string Exercises(int firstID, int count);
std::string Folder(int id, const std::string& attributes = {}, const std::string& content = {});
// The word folder 50, with the learner's words 51, the boxes 52, level A1 53 and the global dictionary 54.
std::string WordFolders();

// All tables but the project's. The grammar texts, stored byte for byte in French, belong to the exercises from
// GrammarExercise on.
std::vector<TTableWriter> PlanCourseTables(int exercisesPerCategory, int words,
                                           const std::vector<std::string>& grammarTexts = {});

class TPlanCourse : public TSmallCourse
{
public:
    explicit TPlanCourse(int exercisesPerCategory = 40, int words = 50,
                         const std::vector<std::string>& grammarTexts = {});

    // Builds the plan of a course with the ID 1 and that content.
    static void Build(TSagiPlan& plan, const std::string& content);

    // Reads the dictionary again, as the course now has it.
    void ReopenDictionary();
    // Keeps the learner's copy of the dictionary in the folder, and reads the dictionary again.
    void UseLearnersDictionary(const QString& folder);

    TDictionaryInterface Dictionary;
};

class TMemoryPlanHost : public IPlanHost
{
public:
    ICourseScreen* CurrentScreen() override { return Screen; }
    void WritePlanDelta(const std::string& document) override;
    void SaveWholePlan() override;
    // The saved plan with all change files applied.
    TUnitList Replayed() const;

    TSagiPlan* Plan = nullptr;
    ICourseScreen* Screen = nullptr;
    bool DiskFull = false;
    std::string Saved;
    std::vector<std::string> Deltas;
};

std::string SavedForm(TSagiPlan& plan);
