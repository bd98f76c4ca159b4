#include "PlanFixture.h"

#include "base/program/AppTexts.h"
#include "base/program/RunOptions.h"
#include "plan/model/NodeFactory.h"
#include "plan/model/PlanEditor.h"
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
           Folder(15, R"(CourseMyExercises="True")") + Folder(16, R"(MyExamTrainer="True")") +
           Folder(17, R"(MyExams="True")") + Folder(18, R"(MyCurriculums="True")") + WordFolders();
}

// Without the state of the view, the test marks that loading hands down, and the durations of an exam's pool.
std::string LastingForm(TSagiPlan& plan)
{
    static const QRegularExpression derived(R"( Test="True"| ExamDuration="\d+"(?=.*npsGrayed))");
    plan.SetSubtreeExpanded(plan.Root(), false);
    return QString::fromStdString(SavedForm(plan)).remove(derived).toStdString();
}

std::string AfterLoading(const TUnitList& document)
{
    TMemoryPlanHost host;
    TSagiPlan plan(host);
    EXPECT_EQ(plan.LoadPlan(document), LoadResult::Loaded);
    return LastingForm(plan);
}

// Whether a crash now would leave the plan as it is. The replay comes first: collapsing the plan for its lasting form
// writes records of its own, which would carry what the records so far left out.
testing::AssertionResult OutlivesACrash(TSagiPlan& plan, const TMemoryPlanHost& host)
{
    const QStringList crashed = QString::fromStdString(AfterLoading(host.Replayed())).split("\r\n");
    const QStringList lasting = QString::fromStdString(LastingForm(plan)).split("\r\n");
    for (qsizetype line = 0; line < std::max(crashed.size(), lasting.size()); ++line) {
        if (crashed.value(line) != lasting.value(line))
            return testing::AssertionFailure()
                   << "line " << line << " after a crash:\n"
                   << crashed.mid(line, 4).join("\n").toStdString() << "\nbut in the plan:\n"
                   << lasting.mid(line, 4).join("\n").toStdString();
    }
    return testing::AssertionSuccess();
}

TPlanNode& Pick(TSagiPlan& plan, const TNodeTest& test)
{
    const TNodeList nodes = plan.Root().Collect(test);
    return nodes.empty() ? *plan.GetFirstPlanNode() : *nodes[Random(int(nodes.size()))];
}

// A command of the learner's, which may well be refused.
void EditAtRandom(TSagiPlan& plan)
{
    const auto pickOwn = [&]() -> TPlanNode& {
        return Pick(plan, [](const TPlanNode& node) {
            return !node.Proxy.GetReadOnly() ||
                   node.HasAnyFlag({&TNodeProxy3::CourseMyExercises, &TNodeProxy3::DictionaryMyWords,
                                    &TNodeProxy3::DictionaryMyIndexCardBoxes, &TNodeProxy3::MyExams,
                                    &TNodeProxy3::ExamContent});
        });
    };
    const auto select = [&](TPlanNode& node) { plan.SelectNode(node.Key().ParentID, node.ID()); };
    TPlanEditor editor(plan);
    select(Random(2) ? pickOwn() : Pick(plan, IsOfKind(Random(2) ? inExercise : inWord)));
    const std::function<void()> commands[] = {
        [&] { editor.NewFolder(); },
        [&] { editor.AddFolder(pickOwn(), true); },
        [&] { editor.Rename(pickOwn(), "Ça <va> \"&#x41;\" Ж/ 😀\t\r\n\x01"); },
        [&] { editor.DeleteSelected(); },
        [&] { editor.SetBookmarks(Random(2)); },
        [&] { editor.DropSelection(pickOwn(), DropPlace(Random(3)), Random(2)); },
        [&] {
            const std::string copied = editor.SaveSelection();
            select(pickOwn());
            editor.PasteIntoNode(copied);
        },
        [&] { plan.ReviewSelectedWords(); },
        [&] {
            plan.CloseCardCompartment(nullptr), plan.OpenCardCompartment(&Pick(plan, IsOfKind(inWordFolder)), true);
        },
        [&] { plan.MarkNodeDone(plan.FocusedNode()->Key().ParentID, plan.FocusedNode()->ID()); },
        [&] { plan.AddNewWord(); },
        [&] {
            const TPlanNode& word = Pick(plan, IsOfKind(inWord));
            const int newID = Random(2) ? FirstWord + Random(50) : FirstUpperRangeID + Random(3);
            plan.UpdateWordNode(word.Key().ParentID, word.ID(), newID, WordChange(Random(4)));
        },
        [&] { Random(4) == 0 && plan.CreateExamFromFeatures(Pick(plan, IsOfKind(inQuery)), 9, Random(2) * 15); }};
    commands[Random(std::ssize(commands))]();
}

void LearnAtRandom(TSagiPlan& plan, TMemoryPlanHost& host)
{
    const auto pick = [&](TSagiNodeType kind) -> TPlanNode& { return Pick(plan, IsOfKind(kind)); };
    const TPlanTree::TUpdate update(plan);
    const TPlanNodeKey exercise = pick(inExercise).Key();
    const TPlanNodeKey word = pick(inWord).Key();
    TPlanNode& own = *plan.FindSection(&TNodeProxy3::CourseMyExercises);
    const std::function<void()> actions[] = {
        [&] { plan.StoreContentResult(exercise.ParentID, exercise.ID, Random(101)); },
        [&] { plan.StoreContentResult(exercise.ParentID, exercise.ID, 100); },
        [&] { plan.StorePronunciationResult(exercise.ParentID, exercise.ID, Random(101), true); },
        [&] { plan.SetNodeElapsed(exercise.ParentID, exercise.ID, Random(99)); },
        [&] {
            TScreenLeft screen(Random(2) ? exercise : word, 42);
            host.Screen = &screen;
            plan.AddElapsedTime();
            host.Screen = nullptr;
        },
        [&] { plan.SelectNode(exercise.ParentID, exercise.ID); },
        [&] { plan.StoreWordResult(word.ParentID, word.ID, Random(3) * 50, WordResultKind(Random(3))); },
        [&] { plan.ApplyPendingMove(); },
        [&] { plan.AddToMyWords(word.ID); },
        [&] { plan.SelectNode(word.ParentID, word.ID), plan.InsertInCompartment(*plan.IndexCardBoxes().front()); },
        [&] { plan.InsertRecorded(own, MakeNamedNode(inFolder, AppCaptionNew)); },
        [&] { plan.CopyNode(pick(inExercise), pick(inFolder), AttachMode::AddChildFirst), plan.PropagateResults(); },
        [&] { own.ChildCount() > 2 ? plan.DeleteRecorded(*own.FirstChild()) : void(); },
        [&] { Random(4) == 0 ? plan.ResetResults(pick(inFolder)) : void(); },
        [&] { plan.StorePronunciationResult(exercise.ParentID, exercise.ID, Random(101), false); },
        [&] { Random(4) == 0 && plan.CreateExamFromList(pick(inTrainer), {&pick(inExercise)}, 60); }};
    actions[Random(std::ssize(actions))]();
}

} // namespace

TEST_F(Plan, ChangeRecordsAndSavingGiveThePlanAsItWas)
{
    RunOptions().PlanDeltaFiles = true;
    Settings().VT = true;
    SeedRandom(7);
    Build(RichCourse());
    host.SaveWholePlan();
    std::size_t mostDeltas = 0;
    for (int step = 0; step < 400; ++step) {
        course.Boxes.Answers = {MessageButton::Yes};
        // Now and then a crash, and the next start goes on with what it left.
        if (Random(25) == 0) {
            ASSERT_EQ(plan.LoadPlan(host.Replayed()), LoadResult::Loaded);
            host.SaveWholePlan();
        }
        Random(3) == 0 ? EditAtRandom(plan) : LearnAtRandom(plan, host);
        mostDeltas = std::max(mostDeltas, host.Deltas.size());
        plan.PropagateResults();
        ASSERT_TRUE(OutlivesACrash(plan, host)) << "step " << step;
    }
    EXPECT_GT(mostDeltas, 5u);

    const std::string before = LastingForm(plan);
    SaveAndLoad();
    EXPECT_EQ(LastingForm(plan), before);
}

TEST_F(Plan, AnswersBelowFoldersThatShareAnIDNeedNoWholeSave)
{
    RunOptions().PlanDeltaFiles = true;
    Build(Folder(10, {}, Exercises(G, 1)) + Folder(10, {}, Exercises(V, 1)));
    host.SaveWholePlan();
    Score(Node(V), 71);
    EXPECT_EQ(host.Deltas.size(), 1u);
    EXPECT_EQ(host.Replayed().Children[1]->Children[0]->Properties.ReadValue("ContentResultSum"), "71");
}

TEST_F(Plan, FoldersCannotBeNestedDeeperThanAPlanFileIsRead)
{
    Build(Folder(15, R"(CourseMyExercises="True")"));
    TPlanNode& top = plan.InsertRecorded(Node(15), MakeNamedNode(inFolder, AppCaptionNew));
    for (int doubling = 0; doubling < 9; ++doubling)
        plan.CopyNode(top, *top.Collect().back(), AttachMode::AddChildLast);
    EXPECT_GT(top.Collect().back()->Depth(), 16);
    SaveAndLoad();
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

// A text of the course or the learner that holds what reads as a character reference comes back as it was typed;
// other texts of code page 1252 stay as they are.
TEST_F(Plan, TextsComeBackAsTypedEvenWhereTheyLookLikeReferences)
{
    Build(Folder(10, {}, Exercises(G, 1)));
    TNodeProxy3& folder = Node(10).Proxy;
    const QString texts[] = {"a&#x41;b", "&#65;", "caf\u00e9 &#x20AC;", "&#x;", "Verbs \u20ac"};
    QString* fields[] = {&folder.HelpTip1, &folder.CaptionPrefix, &folder.Pict, &folder.QueryData, &folder.HelpTip5};
    for (std::size_t i = 0; i < std::size(texts); ++i)
        *fields[i] = texts[i];
    folder.HelpTip2 = "caf\u00e9";
    EXPECT_THAT(SavedForm(plan), HasSubstr("HelpTip2=\"caf\xE9\""));

    SaveAndLoad();
    const TNodeProxy3& loaded = Node(10).Proxy;
    const QString* read[] = {&loaded.HelpTip1, &loaded.CaptionPrefix, &loaded.Pict, &loaded.QueryData,
                             &loaded.HelpTip5};
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(*read[i], texts[i]);
    EXPECT_EQ(loaded.HelpTip2, "caf\u00e9");
}

TEST_F(Plan, NodesOfNoElementKindAreRefusedWhenWritten)
{
    Build(Folder(10, {}, Exercises(G, 1)));
    for (const TSagiNodeType kind : {inNone, inRoot, TSagiNodeType(inConversation + 1)}) {
        Node(G).Proxy.SagiNodeType = kind;
        EXPECT_EQ(FailureOf([&] { SavedForm(plan); }), "Unexpected node type!") << int(kind);
    }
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

// The portal reads the learner's words from the first list of them; a word elsewhere goes as it is.
TEST_F(Plan, TheUploadDescribesTheWordsOfTheFirstListOfTheLearnersWordsOnly)
{
    const std::string secondList =
        Folder(56, R"(DictionaryMyWords="True")", "<word ID=\"" + std::to_string(FirstWord + 5) + "\"/>\n");
    Build(WordFolders() + Folder(55, R"(WordFolder="True")", secondList));
    ASSERT_TRUE(Node(56).FirstChild() && Node(56).FirstChild()->ID() == FirstWord + 5);
    plan.AddToMyWords(FirstWord + 4);
    ASSERT_TRUE(Node(51).FirstChild() && Node(51).FirstChild()->ID() == FirstWord + 4);
    TMemoryStream stream;
    plan.SavePlanToStream(stream, true);
    const QString document = QString::fromStdString(stream.Bytes());
    EXPECT_EQ(document.count(" Word="), 1);
    EXPECT_TRUE(document.contains(R"(Word="word4")")) << document.toStdString();
}

TEST_F(Plan, AFolderGoesWithItsChildAndPastingTakesOnlyNodesItCanRead)
{
    RunOptions().PlanDeltaFiles = true;
    Build(Folder(10, {}, Exercises(G, 2)) + Folder(11, R"(CourseMyExercises="True")") +
          Folder(12, R"(MyExams="True")"));
    host.SaveWholePlan();
    TPlanEditor editor(plan);
    const auto select = [&](const TPlanNode& node) { plan.SelectNode(node.Key().ParentID, node.ID()); };

    TPlanNode* folder = editor.AddFolder(Node(11), false);
    ASSERT_TRUE(folder);
    // The record names the new folder, below its parent.
    ASSERT_FALSE(host.Deltas.empty());
    EXPECT_THAT(host.Deltas.back(), HasSubstr(R"(<parent ID="11" Index="0" Operation="Insert">)"));
    EXPECT_THAT(host.Deltas.back(), HasSubstr("<folder ID=\"" + std::to_string(folder->ID()) + "\""));
    plan.CopyNode(Node(G), *folder, AttachMode::AddChildLast);
    plan.PropagateResults();
    EXPECT_TRUE(OutlivesACrash(plan, host));
    plan.ClearSelection();
    plan.SetSelected(*folder, true);
    plan.SetSelected(*folder->FirstChild(), true);
    course.Boxes.Answers = {MessageButton::Yes};
    editor.DeleteSelected();
    EXPECT_EQ(Node(11).ChildCount(), 0);
    EXPECT_TRUE(OutlivesACrash(plan, host));

    select(Node(G));
    const std::string copied = editor.SaveSelection();
    TPlanNode& topics = *plan.FindSection(&TNodeProxy3::ExamContent);
    select(topics);
    editor.PasteIntoNode(copied);
    ASSERT_EQ(topics.ChildCount(), 1);
    EXPECT_TRUE(topics.FirstChild()->Proxy.GetGrayed());
    EXPECT_TRUE(topics.FirstChild()->Proxy.GetDone());

    const std::string before = LastingForm(plan);
    const QString exercise = QString::fromStdString(copied);
    ASSERT_TRUE(exercise.contains("inExercise"));
    editor.PasteIntoNode(QString(exercise).replace("inExercise", "inCourse").toStdString());
    EXPECT_THROW(editor.PasteIntoNode(QString(exercise).replace("inExercise", "inRoot").toStdString()), Exception);
    EXPECT_THROW(editor.PasteIntoNode(QString(exercise).replace("inExercise", "inNowhere").toStdString()), Exception);
    EXPECT_THROW(editor.PasteIntoNode("no nodes"), Exception);
    EXPECT_EQ(LastingForm(plan), before);
}

TEST_F(Plan, TimeSpentOnUnitTextsOutlivesTheRun)
{
    constexpr int UnitText = 400'000;
    RunOptions().PlanDeltaFiles = true;
    Build(Folder(10, {}, "<unittext ID=\"" + std::to_string(UnitText) + "\"/>\n" + Exercises(G, 1)));
    host.SaveWholePlan();
    plan.SetNodeElapsed(10, UnitText, 55);
    plan.SetNodeElapsed(10, G, 5);
    EXPECT_THAT(host.Replayed().SaveToBytes(), HasSubstr("<unittext Elapsed=\"55\" ID=\"400000\""));

    SaveAndLoad();
    EXPECT_EQ(Node(UnitText).Proxy.Elapsed, 55);
    EXPECT_EQ(Node(10).Proxy.Elapsed, 60);
}

TEST_F(Plan, FoldersOpenedOrClosedComeBackSoAfterACrash)
{
    RunOptions().PlanDeltaFiles = true;
    Build(Folder(10, {}, Exercises(G, 1)) + Folder(11, {}, Folder(12, {}, Exercises(V, 1))));
    host.SaveWholePlan();
    const auto expandedAfterCrash = [&] {
        TMemoryPlanHost other;
        TSagiPlan replayed(other);
        EXPECT_EQ(replayed.LoadPlan(host.Replayed()), LoadResult::Loaded);
        std::vector<int> expanded;
        for (const TPlanNode* node : replayed.Root().Collect([](const TPlanNode& n) { return n.IsExpanded(); }))
            expanded.push_back(node->ID());
        return expanded;
    };

    plan.SetSubtreeExpanded(Node(11), true);
    EXPECT_THAT(expandedAfterCrash(), testing::ElementsAre(1, 11, 12));
    plan.SetExpanded(Node(11), false);
    EXPECT_THAT(expandedAfterCrash(), testing::ElementsAre(1, 12));
    // One change file for each batch.
    EXPECT_EQ(host.Deltas.size(), 2u);
}

// The word card names a new word, one of the dictionary's or its twin in the same list; a crash right after must
// not take it back.
TEST_F(Plan, AWordThatACardRenamedOutlivesACrash)
{
    constexpr int MyWords = 51;
    constexpr int NewEntry = 900'010;
    const struct
    {
        WordChange Change;
        int NewID;
        std::vector<int> Expected; // the IDs in the learner's list afterwards, 0 for the typed word
    } cases[] = {
        {WordChange::NewEntry, NewEntry, {FirstWord + 1, NewEntry}},
        {WordChange::ExistingEntry, FirstWord + 2, {FirstWord + 1, FirstWord + 2}},
        {WordChange::ExistingEntry, FirstWord + 1, {FirstWord + 1}},
        {WordChange::SameEntry, 0, {0, FirstWord + 1}},
    };
    for (const auto& [change, newID, expected] : cases) {
        SCOPED_TRACE(int(change));
        RunOptions().PlanDeltaFiles = true;
        Settings().VT = true;
        Build(WordFolders());
        plan.AddToMyWords(FirstWord + 1);
        host.SaveWholePlan();
        plan.SelectNode(50, MyWords);
        plan.AddNewWord();
        const int typed = Node(MyWords).Children().back()->ID();
        plan.UpdateWordNode(MyWords, typed, newID ? newID : typed, change);
        plan.PropagateResults();

        EXPECT_TRUE(OutlivesACrash(plan, host));
        std::vector<int> ids = ChildIDs(Node(MyWords));
        std::ranges::replace(ids, typed, 0);
        std::ranges::sort(ids);
        EXPECT_EQ(ids, expected);
    }
}

// A card that names another word takes its results along, and the lists that still hold the old word keep its
// results. When the old word comes back, to the learner's list or on a card, it comes back with them.
TEST_F(Plan, AWordThatComesBackKeepsTheResultsItsCopiesHeld)
{
    constexpr int MyWords = 51;
    constexpr int Word = FirstWord + 4;
    const auto renameMaster = [&] { plan.UpdateWordNode(54, Word, 900'010, WordChange::NewEntry); };
    const struct
    {
        std::function<void()> Comeback;
        int WordsWithResults; // the renamed node keeps its results
    } cases[] = {
        {[&] {
             renameMaster();
             plan.AddToMyWords(Word);
             plan.UpdateWordNode(53, Word, Word, WordChange::SameEntry);
         },
         2},
        {[&] {
             renameMaster();
             plan.SelectNode(50, MyWords);
             plan.AddNewWord();
             const int typed = Node(MyWords).Children().back()->ID();
             plan.UpdateWordNode(MyWords, typed, Word, WordChange::NewEntry);
         },
         2},
        // A plan saved after the word came back without its results.
        {[&] {
             plan.AddToMyWords(Word);
             for (const int list : {MyWords, 54})
                 TSagiPlan::ClearNodeResults(Required(plan.FindNode(list, Word))->Proxy);
             SaveAndLoad();
             host.SaveWholePlan();
             ASSERT_EQ(plan.DictionaryProgress().AvailableCount, 0);
             plan.UpdateWordNode(53, Word, Word, WordChange::SameEntry);
         },
         1},
    };
    for (const auto& [comeback, wordsWithResults] : cases) {
        RunOptions().PlanDeltaFiles = true;
        Settings().VT = true;
        Build(WordFolders());
        host.SaveWholePlan();
        plan.StoreWordResult(53, Word, 100, WordResultKind::Content);
        comeback();
        EXPECT_EQ(plan.DictionaryProgress().AvailableCount, wordsWithResults);
        plan.PropagateResults();

        EXPECT_TRUE(OutlivesACrash(plan, host));
        const TNodeList word = plan.FindNodesByID(Word);
        ASSERT_EQ(word.size(), 3u);
        for (const TPlanNode* node : word) {
            SCOPED_TRACE(node->Key().ParentID);
            EXPECT_EQ(node->Proxy.ContentResultSum, 100);
            EXPECT_EQ(node->Proxy.ContentAvailableCount, 1);
        }
    }
}
