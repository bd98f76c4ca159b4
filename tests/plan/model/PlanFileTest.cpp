#include "PlanFixture.h"

#include "base/program/AppTexts.h"
#include "base/program/RunOptions.h"
#include "plan/model/NodeFactory.h"
#include "platform/core/Streams.h"

#include <QRegularExpression>

using testing::HasSubstr;

namespace {

constexpr int G = GrammarExercise;
constexpr int V = VocabularyExercise;

std::string RichCourse()
{
    return Folder(9, {},
                  Folder(10, {}, Exercises(G, 4) + Exercises(V, 4)) +
                      Folder(11, R"(QuickCheck="True" EnableThreshold="90")") + Folder(12, R"(Review="True")")) +
           Folder(13, R"(Test="True")", Exercises(G + 10, 2)) + Folder(14, R"(Disabled="True")", Exercises(V + 10, 2)) +
           Folder(15, R"(CourseMyExercises="True")") + Folder(16, R"(MyExamTrainer="True")") + WordFolders();
}

// What a fresh Player makes of the document, without the state of the view.
QString AfterLoading(const TUnitList& document)
{
    TMemoryPlanHost host;
    TSagiPlan plan(host);
    EXPECT_EQ(plan.LoadPlan(document), LoadResult::Loaded);
    plan.SetSubtreeExpanded(plan.Root(), false);
    return QString::fromStdString(SavedForm(plan));
}

void ActAtRandom(TSagiPlan& plan)
{
    const auto pick = [&](TSagiNodeType kind) -> TPlanNode& {
        const TNodeList nodes = plan.Root().Collect(IsOfKind(kind));
        return *nodes[Random(int(nodes.size()))];
    };
    const TPlanTree::TUpdate update(plan);
    const TPlanNodeKey exercise = pick(inExercise).Key();
    const TPlanNodeKey word = pick(inWord).Key();
    TPlanNode& own = *plan.FindSection(&TNodeProxy3::CourseMyExercises);
    const std::function<void()> actions[] = {
        [&] { plan.StoreContentResult(exercise.ParentID, exercise.ID, Random(101)); },
        [&] { plan.StoreContentResult(exercise.ParentID, exercise.ID, 100); },
        [&] { plan.StorePronunciationResult(exercise.ParentID, exercise.ID, Random(101), true); },
        [&] { plan.SetNodeElapsed(exercise.ParentID, exercise.ID, Random(99)); },
        [&] { plan.SelectNode(exercise.ParentID, exercise.ID); },
        [&] { plan.StoreWordResult(word.ParentID, word.ID, Random(3) * 50, WordResultKind(Random(3))); },
        [&] { plan.ApplyPendingMove(); },
        [&] { plan.AddToMyWords(word.ID); },
        [&] { plan.SelectNode(word.ParentID, word.ID), plan.InsertInCompartment(*plan.IndexCardBoxes().front()); },
        [&] { plan.InsertRecorded(own, MakeNamedNode(inFolder, AppCaptionNew)); },
        [&] { plan.CopyNode(pick(inExercise), pick(inFolder), AttachMode::AddChildFirst), plan.PropagateResults(); },
        [&] { own.ChildCount() > 2 ? plan.DeleteRecorded(*own.FirstChild()) : void(); },
        [&] { Random(4) == 0 ? plan.ResetResults(pick(inFolder)) : void(); },
        [&] { Random(4) == 0 && plan.CreateExamFromList(pick(inTrainer), {&pick(inExercise)}, 60); }};
    actions[Random(std::ssize(actions))]();
}

} // namespace

TEST_F(Plan, ChangeRecordsAndSavingGiveThePlanAsItWas)
{
    RunOptions().PlanDeltaFiles = true;
    SeedRandom(7);
    Build(RichCourse());
    host.SaveWholePlan();
    std::size_t mostDeltas = 0;
    for (int step = 0; step < 400; ++step) {
        ActAtRandom(plan);
        mostDeltas = std::max(mostDeltas, host.Deltas.size());
        TUnitList saved;
        saved.LoadFromBytes(SavedForm(plan));
        ASSERT_EQ(AfterLoading(host.Replayed()).toStdString(), AfterLoading(saved).toStdString()) << "step " << step;
    }
    EXPECT_GT(mostDeltas, 5u);

    plan.PropagateResults();
    const QString before = QString::fromStdString(SavedForm(plan));
    SaveAndLoad();
    const QRegularExpression derived(R"( Test="True")");
    EXPECT_EQ(QString::fromStdString(SavedForm(plan)).remove(derived).toStdString(),
              QString(before).remove(derived).toStdString());
}

TEST_F(Plan, AfterAFailedWriteTheNextChangeSavesEverything)
{
    RunOptions().PlanDeltaFiles = true;
    Build(Folder(10, {}, Exercises(G, 2)));
    host.SaveWholePlan();
    host.DiskFull = true;
    Score(Node(G), 71);
    EXPECT_THAT(course.Boxes.Texts, testing::Contains("Disk full"));

    host.DiskFull = false;
    Score(Node(G + 1), 72);
    EXPECT_THAT(host.Replayed().SaveToBytes(), HasSubstr("ContentResultSum=\"71\""));
}

TEST_F(Plan, DamagedAndForeignPlansAreRefusedAndChangeNothing)
{
    Build(RichCourse());
    const QString good = QString::fromStdString(SavedForm(plan));
    Score(Node(G), 90);
    const std::string current = SavedForm(plan);
    course.Boxes.Texts.clear();

    const QString bad[] = {good.left(good.indexOf("</folder>")),
                           QString(good).replace("Registry=\"", "Registry=\"x"),
                           QString(good).replace("<exercise", "<unknown"),
                           QString(good).replace(" ID=\"13", " ID=\"x"),
                           QString(good).remove(QRegularExpression("<\\?params.*\n")),
                           "no plan"};
    for (const QString& text : bad) {
        TMemoryStream stream(text.toStdString());
        EXPECT_EQ(plan.LoadPlan(&stream), LoadResult::Refused);
    }
    EXPECT_EQ(course.Boxes.Texts.size(), std::ssize(bad));
    EXPECT_EQ(SavedForm(plan), current);
}

TEST_F(Plan, TheUploadCarriesCategoriesAndWordDetails)
{
    Build(RichCourse());
    Score(Node(G), 90);
    plan.AddToMyWords(FirstWord + 4);
    TMemoryStream stream;
    plan.SavePlanToStream(stream, true);
    EXPECT_THAT(stream.Bytes(), HasSubstr("GrammarContentResultSum=\"90\""));
    EXPECT_THAT(stream.Bytes(), HasSubstr("PrimaryTranslation=\"mot&apos;4&apos;\""));
    EXPECT_EQ(QString::fromStdString(stream.Bytes()).count(" Word="), 1);
}
