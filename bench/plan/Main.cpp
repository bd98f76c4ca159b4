#include "plan/model/ExamDefinition.h"
#include "platform/core/Streams.h"
#include "report/Report.h"
#include "support/plan/PlanCourse.h"

#include <QXmlStreamReader>

namespace {

constexpr int ExercisesInFolder = 20;
constexpr int ExamExercises = 200;

struct TFigures
{
    double Pass, Build, Save, Load, Score, WordAnswer, ExamCopy, ExamDefinition, DictionaryProgress, DictionarySum;
};

// Every word is in the plan twice: at its level, and in the global dictionary.
TFigures Measure(int exercises, int wordNodes)
{
    const TPlanCourse course(exercises, wordNodes / 2);
    std::string content = WordFolders() + Folder(60, R"(MyExams="True")");
    for (int first = 0; first < exercises; first += ExercisesInFolder)
        content += Folder(1000 + first, {}, Exercises(GrammarExercise + first, ExercisesInFolder));
    TMemoryPlanHost host;
    TSagiPlan plan(host);

    TFigures seconds{};
    seconds.Build = MeasureSeconds([&] { TPlanCourse::Build(plan, content); });
    for (const TPlanNode* node : plan.Root().Collect()) {
        if (node->Kind() == inExercise)
            plan.StoreContentResult(node->Key().ParentID, node->ID(), 80);
        else if (node->Parent() == plan.GlobalDictionary())
            plan.StoreWordResult(node->Key().ParentID, node->ID(), 100, WordResultKind::Content);
    }
    TMemoryStream file(SavedForm(plan));
    seconds.Pass = MeasureSeconds([&] {
        QXmlStreamReader reader(QByteArray::fromRawData(file.Bytes().data(), file.Size()));
        while (!reader.atEnd())
            reader.readNext();
    });
    seconds.Save = MeasureSeconds([&] { SavedForm(plan); });
    seconds.Load = MeasureSeconds([&] { plan.LoadPlan(&file); });
    seconds.Score = MeasureSeconds([&] { plan.StoreContentResult(1000, GrammarExercise, 90); });
    seconds.WordAnswer = MeasureSeconds([&] { plan.StoreWordResult(53, FirstWord, 100, WordResultKind::Content); });
    int answer = 0;
    seconds.DictionaryProgress =
        MeasureSeconds([&] { plan.StoreWordResult(53, FirstWord, (answer++ % 3) * 50, WordResultKind::Content); },
                       [&] { benchmark::DoNotOptimize(plan.DictionaryProgress().ResultSum); });
    seconds.DictionarySum = MeasureSeconds([&] {
        TCategoryResult progress;
        for (const TPlanNode* word : plan.GlobalDictionary()->Children())
            progress += {word->Proxy.ContentResultSum, 1, word->Proxy.ContentAvailableCount};
        benchmark::DoNotOptimize(progress.ResultSum);
    });

    TNodeList chosen = plan.Root().Collect(IsOfKind(inExercise));
    chosen.resize(ExamExercises);
    TPlanNode& topics = *plan.FindSection(&TNodeProxy3::ExamContent);
    seconds.ExamCopy = MeasureSeconds([&] { plan.DeleteNode(*plan.CreateExamFromList(topics, chosen, 600)); });
    for (const TPlanNode* exercise : chosen)
        plan.CopyTo(*exercise, topics, AttachMode::AddChildLast, TSagiPlan::CopyMode::Verbatim);
    TExamDefinition definition(plan, *plan.FindSection(&TNodeProxy3::ExamExercises));
    definition.CollectCandidates();
    definition.SelectByCount(ExamExercises);
    seconds.ExamDefinition = MeasureSeconds([&] { definition.Apply(); });
    return seconds;
}

} // namespace

int main()
{
    const TFigures usual = Measure(5'000, 15'000);
    const TFigures twice = Measure(10'000, 30'000);
    ReportAtMost("load / QXmlStreamReader", usual.Load, usual.Pass, 5);
    ReportAtMost("save / QXmlStreamReader", usual.Save, usual.Pass, 5);
    ReportAtMost("build / QXmlStreamReader", usual.Build, usual.Pass, 10);
    ReportAtMost("load twice the nodes", twice.Load, usual.Load, 2.3);
    ReportAtMost("save twice the nodes", twice.Save, usual.Save, 2.3);
    ReportAtMost("build twice the nodes", twice.Build, usual.Build, 2.3);
    ReportAtMost("store a score / load", usual.Score, usual.Load, 0.02);
    ReportAtMost("store a word answer / load", usual.WordAnswer, usual.Load, 0.02);
    ReportAtMost("the dictionary's progress after a word answer / summing its words", usual.DictionaryProgress,
                 usual.DictionarySum, 0.1);
    ReportAtMost("copy 200 exercises into an exam / load", usual.ExamCopy, usual.Load, 0.2);
    ReportAtMost("put an exam of 200 exercises together / load", usual.ExamDefinition, usual.Load, 0.2);
    return BenchmarkExitCode();
}
