#include "support/plan/PlanCourse.h"

#include "base/program/AppTexts.h"
#include "base/program/UserIDs.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/settings/CourseProperties.h"
#include "coursedata/settings/PropertyTrustees.h"
#include "platform/core/Streams.h"

namespace {

TTableWriter ExerciseTable(int perCategory, int grammarTexts)
{
    TTableWriter table =
        MakeTable("_EX", "ID EXTYPE EXCATEGORY GRAMMARFEATURES$ CONTENTFEATURES$ HEADLINE$ MEX$ MDATA$ "
                         "EXERCISELANGUAGE EXDOMAIN EXLEVEL EXTESTOPTIONS OPTIONFLAGS INSTRUCTION GRAMMARDESCRIPTION$ "
                         "CONTENTDESCRIPTION$ INTENTIONFEATURES$ GRAMMAR DURATION TRACKS$ INTROID$ FEATUREINTROID$ "
                         "CATEGORYINTROID$ EXX EXY EXW EXH GRX GRY GRW GRH IMGX IMGY IMGW IMGH IMAGE$ TABS$");
    const auto bit = [](TSkillCategory category) { return int(ToSkillBit(category)); };
    for (int i = 0; i < perCategory; ++i) {
        table.NamedRow({{"ID", GrammarExercise + i},
                        {"EXTYPE", TExerciseType::FillGap},
                        {"EXCATEGORY", bit(TSkillCategory::Grammar)},
                        {"GRAMMARFEATURES", "90001"},
                        {"HEADLINE", "Verbs"},
                        {"MEX", "Word3, word1 and so on."},
                        {"GRAMMAR", i < grammarTexts ? FirstGrammarText + i : 0}});
        table.Row(
            {VocabularyExercise + i, TExerciseType::FillGap, bit(TSkillCategory::Vocabulary), "", "91002", "Wörter"});
    }
    return table.Row({GrammarIntro, TExerciseType::Intro, bit(TSkillCategory::Grammar), "90001"})
        .Row({ExtroExercise, TExerciseType::Extro});
}

TTableWriter DictionaryTable(int words)
{
    TTableWriter table = MakeTable("_DCT", "ID LANGUAGE WORD$ WORDLEVEL CONTENTFEATURES$ PRIMARYTRANSLATION_FRENCH$");
    for (int i = 0; i < words; ++i)
        table.Row({FirstWord + i, LANG_ENGLISH, QString("word%1").arg(i), 2, "91002", QString("mot{%1}").arg(i)});
    return table;
}

TTableWriter Texts(const std::vector<std::string>& grammarTexts)
{
    TTableWriter table = TextTable().Row({1, LANG_ENGLISH, "Topic"}).Row({1, LANG_FRENCH, "Sujet"});
    for (int i = 0; i < std::ssize(grammarTexts); ++i)
        table.Row({FirstGrammarText + i, LANG_FRENCH, grammarTexts[i]});
    for (const TAppTextEntry& text : AppTextEntries()) {
        // The questions before deleting name a node, as a course's own wording does.
        const bool namesNode = text.ID == AppMsgDelItem1 || text.ID == AppMsgDelItem2;
        for (const TLanguage language : {LANG_ENGLISH, LANG_FRENCH})
            table.Row({text.ID, language, std::string(text.Identifier) + (namesNode ? " %s" : "")});
    }
    return table;
}

TTableWriter Features(const QString& name)
{
    return MakeTable(name, "POSITION FEATURELEVEL ID TEXTID");
}

} // namespace

std::string Exercises(int firstID, int count)
{
    std::string elements;
    for (int id = firstID; id < firstID + count; ++id)
        elements += "<exercise ID=\"" + std::to_string(id) + "\"/>\n";
    return elements;
}

std::string Folder(int id, const std::string& attributes, const std::string& content)
{
    const std::string separator = attributes.empty() ? "" : " ";
    return "<folder ID=\"" + std::to_string(id) + '"' + separator + attributes + ">\n" + content + "</folder>\n";
}

std::string WordFolders()
{
    return Folder(50, R"(WordFolder="True")",
                  Folder(51, R"(DictionaryMyWords="True")") + Folder(52, R"(DictionaryMyIndexCardBoxes="True")") +
                      Folder(53, R"(A1="True")") + Folder(54, R"(DictionaryGlobal="True")"));
}

std::vector<TTableWriter> PlanCourseTables(int exercisesPerCategory, int words,
                                           const std::vector<std::string>& grammarTexts)
{
    return {Texts(grammarTexts),
            ExerciseTable(exercisesPerCategory, int(grammarTexts.size())),
            DictionaryTable(words),
            Features("_IF"),
            Features("_GF").Row({0, 0, 90001, 1}).Row({1, 0, 90002, 1}),
            Features("_CF").Row({0, 0, 91001, 1}).Row({1, 1, 91002, 1})};
}

TPlanCourse::TPlanCourse(int exercisesPerCategory, int words, const std::vector<std::string>& grammarTexts)
    : TSmallCourse(PlanCourseTables(exercisesPerCategory, words, grammarTexts))
{
    ReadCourseProperties(*ProjectInterface().GetOptions(), {});
    ResetUserIDs();
    Data.OpenContent();
    Dictionary.Open(false);
    Dictionary.BuildIndex();
}

void TPlanCourse::ReopenDictionary()
{
    Dictionary.Close();
    Dictionary.Open(false);
    Dictionary.BuildIndex();
}

void TPlanCourse::UseLearnersDictionary(const QString& folder)
{
    Dictionary.DictionaryFolder = folder;
    Dictionary.UseClientData();
    ReopenDictionary();
}

void TPlanCourse::Build(TSagiPlan& plan, const std::string& content)
{
    TUnitList course;
    course.LoadFromBytes("<?xml?>\n<course ID=\"1\">\n" + content + "</course>\n");
    plan.BuildFromCourse(&course);
}

void TMemoryPlanHost::WritePlanDelta(const std::string& document)
{
    if (DiskFull)
        throw EWriteError("Disk full");
    Deltas.push_back(document);
}

void TMemoryPlanHost::SaveWholePlan()
{
    if (DiskFull)
        throw EWriteError("Disk full");
    Saved = SavedForm(*Plan);
    Deltas.clear();
}

TUnitList TMemoryPlanHost::Replayed() const
{
    TUnitList plan;
    plan.LoadFromBytes(Saved);
    for (const std::string& document : Deltas) {
        TUnitList delta;
        delta.LoadFromBytes(document);
        plan.ApplyDelta(delta);
    }
    return plan;
}

std::string SavedForm(TSagiPlan& plan)
{
    TMemoryStream stream;
    plan.SavePlanToStream(stream);
    return stream.Bytes();
}
