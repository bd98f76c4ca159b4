#include "PlanFixture.h"

#include "base/program/FrameState.h"
#include "base/program/UserIDs.h"
#include "coursedata/course/DlgIF2.h"
#include "coursedata/course/TextIF.h"
#include "plan/model/NodeFactory.h"
#include "plan/model/NodeProperties.h"
#include "plan/model/PlanEditor.h"
#include "platform/core/Format.h"

using testing::ElementsAre;
using testing::HasSubstr;

constexpr int G = GrammarExercise;
constexpr int V = VocabularyExercise;

TEST(NodeProperties, HaveAStoredFormOnlyAwayFromTheirDefaults)
{
    TNodeProxy3 node(inFolder);
    node.ExamDuration = 30;
    node.ContentResultSum = 90;
    node.SetTestable(false);
    node.SetBookmarkVisible(true);
    node.BookmarkText = "Привет, voilà";
    TPropertyList attributes;
    NodeToProperties(node, attributes);
    EXPECT_EQ(attributes.Count(), 3);
    EXPECT_EQ(attributes.ReadValue("States"), "[npsReadOnly,npsBookmarkVisible]");

    TNodeProxy3 read;
    PropertiesToNode(read, attributes);
    EXPECT_EQ(read.BookmarkText, node.BookmarkText);
    EXPECT_TRUE(SetPropValueByName(read, "id", "4294967295"));
    EXPECT_TRUE(GetStoredPropValueByName(read, "ID").IsEmpty());
    EXPECT_FALSE(SetPropValueByName(read, "Unknown", 1));
    for (const auto& [name, value] :
         {std::pair{"Level", "200"}, {"ReviewCount", "-5%"}, {"Test", "Yes"}, {"Date", "soon"}})
        EXPECT_THROW(SetPropValueByName(read, name, value), Exception) << name;
    for (const char* text : {"12/31/2010 10:00:00 pm", "31/12/2010 22.00.00", "31.12.2010 22:00:00"})
        EXPECT_EQ(PlanDateTimeToStr(StrToPlanDateTime(text)), "31.12.2010 22:00:00");
    // Only a lower-case "pm" marks the American form; otherwise the month comes second.
    EXPECT_THROW(StrToPlanDateTime("12/31/2010 10:00:00 PM"), Exception);
}

// What loading sums up again, or takes from the course, is written only for the kinds that keep it.
TEST(NodeProperties, TheKindDecidesWhichTimesAndCountsAreWritten)
{
    const struct
    {
        TSagiNodeType kind;
        bool test;
        const char* written;
    } cases[] = {
        {inCourse, false, "ContentResultCount ContentResultSum Date Elapsed"},
        {inExercise, false, "ContentResultCount ContentResultSum Date Elapsed"},
        {inWord, false, "ContentResultSum Date"},
        {inWordFolder, false, "Elapsed"},
        {inDialog, false, "Date Elapsed"},
        {inFolder, false, ""},
        {inFolder, true, "ExamDuration Test"},
    };
    for (const auto& [kind, test, written] : cases) {
        TNodeProxy3 node(kind, -1);
        node.Test = test;
        node.Date = 40000;
        node.Elapsed = node.ExamDuration = node.ContentResultCount = node.ContentResultSum = 30;
        node.DictationResultCount = 3;
        TPropertyList attributes;
        NodeToProperties(node, attributes);
        QStringList names;
        for (const auto& [name, value] : attributes)
            names << QString::fromStdString(name);
        EXPECT_EQ(names.join(u' '), written) << int(kind);
    }
}

TEST(Captions, CarryNumberPrefixAndIndex)
{
    TNodeProxy3 node(inFolder);
    node.Name = "Title²";
    node.CaptionNumber = 3;
    node.CaptionPrefix = "A";
    node.CaptionIndex = 7;
    using enum CaptionFlag;
    EXPECT_EQ(TSagiPlan::FormatProxyCaption(node, Prefix), "A - 3 - Title 7");
    EXPECT_EQ(TSagiPlan::FormatProxyCaption(node, {Prefix, SixDigitIndex, PrefixWithStop}), "A. 3 - Title 000007");
}

TEST_F(Plan, FeatureSectionsAreGroupedMergedAndPruned)
{
    Build(Folder(10, R"(GrammarFeature="True")") + Folder(11, R"(ContentFeature="True")") +
          Folder(12, R"(Repository="True")"));

    EXPECT_THAT(ChildIDs(Node(1)), ElementsAre(10, 11));
    ASSERT_THAT(ChildIDs(Node(10)), ElementsAre(90001));
    ASSERT_EQ(Node(90001).ChildCount(), 2);
    EXPECT_EQ(Node(90001).Child(0)->ChildCount(), 30);
    EXPECT_EQ(Node(90001).Child(1)->ChildCount(), 12);
    for (const int number : {1, 2}) {
        const TPlanNode& group = *Node(90001).Child(number - 1);
        EXPECT_EQ(group.FirstChild()->ID(), GrammarIntro);
        EXPECT_EQ(plan.GetNodeCaption(&group), Format("Sujet %d", number));
        EXPECT_GE(group.ID(), 800000);
        EXPECT_EQ(group.Kind(), inFolder);
        // The group's name goes into the plan file, since no course gives it.
        EXPECT_TRUE(group.Proxy.GetReadOnly() && group.Proxy.GetNameStored());
    }
    EXPECT_THAT(ChildIDs(Node(11)), ElementsAre(91002));
}

// The sections' own groups are made after every section is filled, so their IDs come last.
TEST_F(Plan, FeatureSectionsAreGroupedAfterAllAreFilled)
{
    Settings().FolderItemLimit = 2;
    Build(Folder(10, R"(GrammarFeature="True")") + Folder(11, R"(ContentFeature="True")", Exercises(V, 2)));
    ASSERT_EQ(Node(11).ChildCount(), 2);
    int lastOfGrammar = 0;
    for (const TPlanNode* folder : Node(10).Collect(IsOfKind(inFolder)))
        lastOfGrammar = std::max(lastOfGrammar, folder->ID());
    EXPECT_GE(lastOfGrammar, 800000);
    for (const TPlanNode* group : Node(11).Children())
        EXPECT_GT(group->ID(), lastOfGrammar);
}

TEST_F(Plan, EveryFolderOfALevelListsItsWordsAndTheGlobalDictionaryEachOnce)
{
    Build(WordFolders() + Folder(55, R"(B2="True" A1="True")") + Folder(56, R"(Z0="True")"));
    for (const int folder : {53, 55, 54})
        EXPECT_EQ(Node(folder).ChildCount(), 50) << folder;
    EXPECT_EQ(Node(55).FirstChild()->Kind(), inWord);
    EXPECT_EQ(Node(56).ChildCount(), 0);
}

TEST_F(Plan, OnlyTheChosenBranchRemains)
{
    Settings().BranchList = {{"A", 10}, {"B", 11}};
    FrameState().SelectedBranch = 11;
    Build(Folder(10, {}, Exercises(G, 1)) + Folder(11, {}, Exercises(V, 2)));
    EXPECT_THAT(ChildIDs(Node(1)), ElementsAre(V, V + 1));
    EXPECT_EQ(FailureOf([&] { Build({}); }), "Branch 10 not found!");
}

TEST_F(Plan, RowsOnShowSkipWhatIsHiddenOrCollapsed)
{
    Build(Folder(10, R"(InitExpanded="True")", Exercises(G, 1)) + Folder(11, R"(Hidden="True")") +
          Folder(12, {}, Exercises(V, 1)));
    std::vector<int> forwards;
    for (const TPlanNode* node = &Node(1); node; node = plan.GetNextVisibleNode(node))
        forwards.push_back(node->ID());
    EXPECT_THAT(forwards, ElementsAre(1, 10, G, 12));
    EXPECT_EQ(plan.GetPreviousVisibleNode(&Node(12)), &Node(G));
    EXPECT_EQ(plan.GetPreviousVisibleNode(&Node(1)), nullptr);
}

TEST_F(Plan, UnansweredExercisesAverageAsZeroAndResetKeepsThemCounted)
{
    Build(Folder(10, {}, Exercises(G, 3)) + Folder(11, R"(StopResultPropagation="True")", Exercises(V, 1)));
    Score(Node(G), 90);
    Score(Node(V), 100);
    EXPECT_EQ(Node(10).Proxy.GetContentPercent(false), 30);
    EXPECT_EQ(Node(1).Proxy.GetContentPercent(false), 30);
    EXPECT_TRUE(Node(V).Proxy.ResultsStoppedAbove);

    plan.ResetResults(Node(10));
    EXPECT_EQ(Node(1).Proxy.GetContentPercent(false), -1);
    EXPECT_EQ(Node(1).Proxy.ContentResultCount, 3);
}

TEST_F(Plan, OnlyMoreThanTheThresholdOpensTheNextFolderAndThatForGood)
{
    Build(Folder(10, R"(Test="True" EnableThreshold="60")", Exercises(G, 2)) +
          Folder(11, R"(Disabled="True" InitExpanded="True")", Exercises(V, 1)));
    ScoreAll(Node(10), 60);
    EXPECT_TRUE(Node(11).IsDisabled());
    EXPECT_FALSE(Node(11).IsExpanded());
    Score(Node(G), 62);
    SaveAndLoad();
    EXPECT_FALSE(Node(11).IsDisabled());
    EXPECT_EQ(Node(10).Proxy.ExamDuration, 240);
}

TEST_F(Plan, AQuickCheckFillsAtItsThresholdAndAFailedOneFillsItsReview)
{
    // A check without a threshold passes whatever it scores, but its review is no folder that passing opens.
    for (const std::string threshold : {R"( EnableThreshold="80")", ""}) {
        Build(Folder(10, {}, Exercises(G, 5) + Exercises(V, 5)) + Folder(11, R"(QuickCheck="True")" + threshold) +
              Folder(12, R"(Review="True")"));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Node(11).ChildCount(), 0);
            Score(Node(G + i), 100);
        }
        ASSERT_EQ(Node(11).ChildCount(), 4);
        EXPECT_FALSE(Node(11).IsDisabled() || Node(11).Proxy.ContentAvailableCount > 0 || Node(12).IsVisible());

        for (const int id : ChildIDs(Node(11)))
            plan.StoreContentResult(11, id, id < V ? 45 : 85);
        EXPECT_THAT(ChildIDs(Node(12)), ElementsAre(testing::Lt(V), testing::Lt(V))) << threshold;
        EXPECT_TRUE(Node(12).IsVisible());

        plan.ResetResults(Node(1));
        EXPECT_EQ(Node(11).ChildCount() + Node(12).ChildCount(), 0);
    }
}

// An average of exactly 40, 60 or 80 already takes one exercise fewer; a check passes only above its threshold.
TEST_F(Plan, AReviewRepeatsLessAtEachAverageStepAndAPassedCheckLeavesItEmpty)
{
    const struct
    {
        std::string threshold;
        int grammar, vocabulary;
        std::size_t grammarRepeated, vocabularyRepeated;
        bool opened;
    } cases[] = {
        {"", 40, 80, 2, 0, false},
        {"", 39, 79, 3, 1, false},
        {"", 60, 100, 1, 0, false},
        {R"( EnableThreshold="60")", 60, 60, 1, 1, false},
        {R"( EnableThreshold="-1")", 100, 100, 0, 0, false},
        {R"( EnableThreshold="60")", 61, 61, 0, 0, true},
    };
    for (const auto& [threshold, grammar, vocabulary, grammarRepeated, vocabularyRepeated, opened] : cases) {
        Build(Folder(10, {}, Exercises(G, 5) + Exercises(V, 5)) + Folder(11, R"(QuickCheck="True")" + threshold) +
              Folder(12, R"(Review="True" Disabled="True")"));
        for (int i = 0; i < 5; ++i)
            Score(Node(G + i), 100);
        ASSERT_EQ(Node(11).ChildCount(), 4);
        for (const int id : ChildIDs(Node(11)))
            plan.StoreContentResult(11, id, id < V ? grammar : vocabulary);
        const std::vector<int> repeated = ChildIDs(Node(12));
        EXPECT_EQ(std::ranges::count_if(repeated, [](int id) { return id < V; }), grammarRepeated)
            << threshold << " " << grammar;
        EXPECT_EQ(std::ranges::count_if(repeated, [](int id) { return id >= V; }), vocabularyRepeated)
            << threshold << " " << vocabulary;
        EXPECT_EQ(!Node(12).IsDisabled(), opened) << threshold << " " << grammar;
    }
}

// The check itself leaves out sentence exercises, but a review may repeat any exercise of a category that went badly.
TEST_F(Plan, AReviewAlsoRepeatsTheSentenceExercisesThatTheCheckLeftOut)
{
    std::string sentences;
    for (int id = G + 1; id <= G + 3; ++id)
        sentences += "<exercise ID=\"" + std::to_string(id) +
                     R"(" States="[npsReadOnly,npsSentenceExercise,npsTestable]"/>)" + "\n";
    Build(Folder(10, {}, Exercises(G, 1) + sentences + Exercises(V, 1)) +
          Folder(11, R"(QuickCheck="True" EnableThreshold="90" QuickCheckCount="2")") + Folder(12, R"(Review="True")"));
    ScoreAll(Node(10), 100);
    ASSERT_THAT(ChildIDs(Node(11)), ElementsAre(G, V));

    plan.StoreContentResult(11, G, 10);
    plan.StoreContentResult(11, V, 90);
    EXPECT_THAT(ChildIDs(Node(12)), testing::UnorderedElementsAre(testing::Lt(V), testing::Lt(V), testing::Lt(V)));
}

TEST_F(Plan, ResultPagesAreFilledAndSurviveSaving)
{
    Build(Folder(9, {},
                 Folder(10, R"(Test="True" EnableThreshold="-1" ResultsFolderID="11")",
                        Folder(20, R"(CaptionID="1")", Exercises(G, 2))) +
                     Folder(11, R"(ResultsFolder="True")")) +
          Folder(12, {}, Folder(13, R"(Test="True")", Exercises(V, 1)) + Exercises(ExtroExercise, 1)));
    EXPECT_FALSE(Node(11).IsVisible() || Node(ExtroExercise).IsVisible());
    ScoreAll(Node(10), 70);
    ScoreAll(Node(13), 40);
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(Node(11).IsVisible() && Node(ExtroExercise).IsVisible());
        EXPECT_EQ(Node(11).Proxy.GetCategoryResultByIndex(0), (TFolderResult{1, 70}));
        EXPECT_EQ(Node(ExtroExercise).Proxy.GetCategoryAverage(TSkillCategory::Vocabulary), 40);
        SaveAndLoad();
    }
}

TEST_F(Plan, APlacementTestBuildsACourseWithoutWhatIsMastered)
{
    Build(Folder(9, {},
                 Folder(10, R"(Test="True" MasterCourse="31")",
                        Folder(20, R"(Category="Grammar")", Exercises(G + 20, 1)))) +
          Folder(30, R"(Templates="True")", Folder(31, {}, Exercises(G, 10))));
    ScoreAll(Node(10), 55);
    const TPlanNode* own = Node(10).NextSibling();
    ASSERT_TRUE(own && own->IsVisible() && !own->IsDisabled());
    EXPECT_THAT(ChildIDs(*own), ElementsAre(G + 5, G + 6, G + 7, G + 8, G + 9));
}

TEST_F(Plan, ACurriculumIsCutIntoStepsThatLoseNoExercise)
{
    Build(Folder(9, R"(MyCurriculums="True")") +
          Folder(30, {}, Folder(31, {}, Exercises(G, 5)) + Folder(32, {}, Exercises(V, 4))));
    TPlanNode& curriculum = *plan.CreateExamFromFeatures(*Node(9).FirstChild()->FirstChild(), 30, 15);
    std::vector<std::size_t> sizes;
    for (TPlanNode* step : curriculum.Children())
        sizes.push_back(step->Collect(IsOfKind(inExercise)).size());
    EXPECT_THAT(sizes, ElementsAre(3, 4, 2));
    EXPECT_FALSE(curriculum.Proxy.GetReadOnly());
}

TEST_F(Plan, TheLearnerCopiesOnlyWhereItIsAllowed)
{
    Settings().FolderItemLimit = 2;
    Build(Folder(10, {}, Exercises(G, 3)) + Folder(11, R"(CourseMyExercises="True")") +
          Folder(12, R"(MyExams="True")"));
    Score(Node(G), 80);
    const auto copy = [&](const TPlanNode& source, TPlanNode& target) {
        return plan.CopyNode(source, target, AttachMode::AddChildLast);
    };

    TPlanNode* folder = copy(Node(10), Node(11));
    ASSERT_TRUE(folder);
    EXPECT_GE(folder->ID(), 800000);
    EXPECT_FALSE(folder->FirstChild()->Proxy.GetDone() || folder->FirstChild()->Proxy.GetReadOnly());
    plan.DeleteChildren(*folder);
    EXPECT_TRUE(copy(Node(G), *folder));
    EXPECT_FALSE(copy(Node(G), *folder)) << "already there";
    EXPECT_TRUE(copy(Node(G + 1), *folder));
    EXPECT_FALSE(copy(Node(G + 2), *folder)) << "full";
    EXPECT_FALSE(copy(*folder, Node(10))) << "read-only";
    EXPECT_FALSE(copy(*Node(12).FirstChild(), Node(11))) << "locked";
    EXPECT_FALSE(plan.MoveNode(*folder, *folder->FirstChild(), AttachMode::InsertAfter));
}

// What the node menu offers depends on the kind of node and on the section it lies in.
TEST_F(Plan, TheNodeMenuOffersWhatTheSelectedNodeAllows)
{
    Build(Folder(10, {}, Exercises(G, 3)) + Folder(11, R"(CourseMyExercises="True")") +
          Folder(12, R"(MyExams="True")") + WordFolders());
    TPlanEditor editor(plan);
    TPlanNode& own = *Required(editor.AddFolder(Node(11), false));
    TPlanNode& questions = *Required(plan.AddExam(false))->Child(1);
    ASSERT_TRUE(questions.Proxy.ExamExercises);
    TPlanNode& compartment = *Node(52).FirstChild()->Child(1);
    Node(G + 1).Proxy.SetBookmarkVisible(true);
    Node(G + 2).Proxy.SetBookmarkVisible(true);
    const struct
    {
        const char* name;
        std::vector<TPlanNode*> selected;
        std::vector<bool> offered;
    } cases[] = {
        {"course exercise", {&Node(G)}, {false, false, false, false, false, true, false, false, false, true}},
        {"own folder", {&own}, {true, true, false, false, true, true, true, false, false, false}},
        {"exams", {&Node(12)}, {false, false, true, false, false, false, false, false, false, false}},
        {"empty exam", {&questions}, {false, false, false, false, false, true, false, false, false, false}},
        {"compartment", {&compartment}, {false, false, false, false, false, false, false, false, false, false}},
        {"own words", {&Node(51)}, {true, false, false, false, true, true, false, true, true, false}},
        {"two", {&own, &Node(51)}, {false, false, false, false, false, true, true, false, false, false}},
    };
    for (const auto& [name, selected, offered] : cases) {
        plan.ClearSelection();
        for (TPlanNode* node : selected)
            plan.SetSelected(*node, true);
        const TNodeMenuState s = editor.MenuState();
        EXPECT_EQ((std::vector<bool>{s.NewFolder, s.NewTest, s.NewExam, s.DefineExam, s.Paste, s.Copy, s.Delete,
                                     s.LoadNode, s.SortWords, s.HasPrintableScreens}),
                  offered)
            << name;
    }

    ASSERT_TRUE(plan.CopyNode(Node(G), *questions.PrevSibling(), AttachMode::AddChildLast));
    plan.MakeOnlySelected(questions);
    EXPECT_TRUE(editor.MenuState().DefineExam) << "once the exam's topics hold exercises";
    plan.ClearSelection();
    for (const int id : {G, G + 1, G + 2})
        plan.SetSelected(Node(id), true);
    const TNodeMenuState marks = editor.MenuState();
    EXPECT_EQ(std::pair(marks.Unmarked, marks.Bookmarked), std::pair(1, 2));
}

// The audio trainer needs a word's own recording and the dictionary's mark that the trainer may use it, and takes
// only the words and word folders that the learner selected.
TEST_F(Plan, TheAudioTrainerIsOfferedForSelectedWordsWithTrainerAudio)
{
    const struct
    {
        const char* media;
        int infoFlags;
        bool plain, trainer;
    } words[] = {
        {"SAY.MP3:0,500", difTrainerAudio, true, true},
        {"SAY.MP3:0,500", 0, true, false},
        {"", difTrainerAudio, false, false},
        {"SAY.MP3:0,500", difTrainerAudio | difNoTranslation, true, true},
    };
    TTableWriter dictionary =
        MakeTable("_DCT", "ID LANGUAGE WORD$ WORDLEVEL CONTENTFEATURES$ PRIMARYTRANSLATION_FRENCH$ MEDIA_M$ INFOFLAGS");
    for (int i = 0; i < std::ssize(words); ++i)
        dictionary.Row({FirstWord + i, LANG_ENGLISH, QString("word%1").arg(i), 2, "91002", "mot", words[i].media,
                        words[i].infoFlags});
    course.Patch(TContainerWriter().Add(dictionary));
    course.ReopenDictionary();
    Build(Folder(10, {}, Exercises(G, 1)) + WordFolders());
    for (int i = 0; i < std::ssize(words); ++i) {
        EXPECT_EQ(HasExportableAudio(Node(FirstWord + i), false), words[i].plain) << i;
        EXPECT_EQ(HasExportableAudio(Node(FirstWord + i), true), words[i].trainer) << i;
    }

    TPlanEditor editor(plan);
    const std::pair<TPlanNode*, bool> selections[] = {
        {&Node(FirstWord), true}, {&Node(FirstWord + 1), false}, {&Node(54), true}, {plan.GetFirstPlanNode(), false},
        {&Node(10), false},
    };
    for (const auto& [selected, offered] : selections) {
        plan.MakeOnlySelected(*selected);
        EXPECT_EQ(editor.MenuState().AudioTrainer, offered) << selected->ID();
    }
}

// The exercises of the learner's exams store no exam time, so loading gives it to them again: a test of the learner's
// own there still has its clock after a restart, and an exam keeps the time that the learner chose for it.
TEST_F(Plan, ExercisesInTheLearnersExamsKeepTheirExamTimeThroughASave)
{
    Build(Folder(10, {}, Exercises(G, 2)) + Folder(12, R"(MyExams="True")"));
    TPlanNode& exam = *Required(plan.AddExam(false));
    TPlanNode& chosen = *exam.Collect([](const TPlanNode& node) { return node.Proxy.ExamExercises; }).at(0);
    TPlanNode& own = *Required(TPlanEditor(plan).AddFolder(exam, true));
    ASSERT_TRUE(plan.CopyNode(Node(G), own, AttachMode::AddChildLast));
    // As the exam's definition fills it.
    plan.CopyTo(Node(G + 1), chosen, AttachMode::AddChildLast, TSagiPlan::CopyMode::Fresh).Proxy.Test = true;
    chosen.Proxy.ExamDuration = 300;
    plan.PropagateResults();
    const int ownID = own.ID(), chosenID = chosen.ID();
    const auto examTimes = [&] {
        const TPlanNode& ownTest = Node(ownID);
        const TPlanNode& defined = Node(chosenID);
        return std::vector{ownTest.Proxy.ExamDuration, ownTest.FirstChild()->Proxy.ExamDuration,
                           defined.Proxy.ExamDuration, defined.FirstChild()->Proxy.ExamDuration};
    };
    ASSERT_THAT(examTimes(), ElementsAre(120, 120, 300, 120));
    SaveAndLoad();
    EXPECT_THAT(examTimes(), ElementsAre(120, 120, 300, 120));
}

TEST_F(Plan, WordsAreGradedInTwoStepsOnEveryCopy)
{
    Build(Folder(10, {}, Exercises(G, 1)) + WordFolders());
    plan.SetSelected(Node(10), true);
    plan.AddWordsOfSelection();
    ASSERT_THAT(ChildIDs(Node(51)), ElementsAre(FirstWord + 1, FirstWord + 3));

    const std::pair<int, int> answers[] = {{0, 0}, {50, 0}, {100, 50}, {100, 100}, {50, 100}, {0, 50}};
    for (const auto& [answer, stored] : answers) {
        plan.StoreWordResult(53, FirstWord + 3, answer, WordResultKind::Content);
        EXPECT_EQ(plan.FindNode(51, FirstWord + 3)->Proxy.GetContentPercent(false), stored);
    }
    Node(51).Proxy.SortDescriptor = "1D0A";
    plan.ApplySortDescriptor(Node(51));
    EXPECT_THAT(ChildIDs(Node(51)), ElementsAre(FirstWord + 3, FirstWord + 1));
}

// A dialogue without lines, and one that a later release of the course dropped, give no words and are named; the
// dialogues and exercises beside them still give theirs, and a line's missing sound takes nothing from its words.
TEST_F(Plan, TakesOverTheWordsBesideDialoguesWithoutLines)
{
    constexpr int Line = 5000, Spoken = 300, Dropped = 301, Empty = 302;
    TTableWriter texts = PlanCourseTables(40, 50)[0];
    course.Patch(
        TContainerWriter()
            .Add(texts.Row({Line, LANG_ENGLISH, "word7 and word8"}))
            .Add(MakeTable("_DLG", "ID TITLE$ CONTENTFEATURES$").Row({Spoken, "Hello"}).Row({Empty, "Silence"}))
            .Add(MakeTable("_TRK", "ID ITEMINDEX TEXT AUDIO$ START STOP IMAGE$", 2)
                     .Row({Spoken, 0, Line, "GONE.MP3", 0, 500})));
    TextpoolInterface().Close();
    TextpoolInterface().Open(false);
    DialogInterface().Open(false);
    const std::string dialogues = "<dialog ID=\"301\"/>\n<dialog ID=\"302\"/>\n<dialog ID=\"300\"/>\n";
    Build(Folder(10, {}, dialogues + Exercises(G, 1)) + WordFolders());
    plan.SetSelected(Node(10), true);
    plan.AddWordsOfSelection();
    EXPECT_THAT(ChildIDs(Node(51)), ElementsAre(FirstWord + 1, FirstWord + 3, FirstWord + 7, FirstWord + 8));
    ASSERT_EQ(course.Boxes.Texts.size(), 1);
    EXPECT_EQ(course.Boxes.Texts[0], Format("Tracks for dialog %d not found!\n%s (%d): Tracks for dialog %d not found!",
                                            Dropped, plan.GetNodeCaption(&Node(Empty)), Empty, Empty));
    EXPECT_EQ(course.Boxes.Icons[0], MessageIcon::Error);
}

TEST_F(Plan, CardsMoveThroughTheFiveCompartments)
{
    Build(WordFolders());
    TPlanNode& box = *Node(52).FirstChild();
    plan.SetSelected(Node(53), true);
    plan.InsertInCompartment(box);
    ASSERT_EQ(box.Child(0)->ChildCount(), 40);
    EXPECT_TRUE(box.Child(0)->Proxy.Suggestion);

    const TPlanNode* card = plan.OpenCardCompartment(box.Child(0), false);
    const std::pair<int, int> answers[] = {{100, 1}, {50, 2}, {100, 3}, {100, 4}, {100, 4}, {0, 0}, {100, 1}};
    for (const auto& [answer, position] : answers) {
        plan.StoreWordResult(card->Key().ParentID, card->ID(), answer, WordResultKind::Dictation);
        plan.ApplyPendingMove();
        EXPECT_EQ(card->Parent()->Index(), position);
    }
    EXPECT_EQ(plan.CloseCardCompartment(nullptr), &box);
    EXPECT_EQ(box.Proxy.RightCount, 5);

    const TPlanNodeKey poolWord{box.ID(), card->ID()};
    SaveAndLoad();
    EXPECT_EQ(plan.FindNode(poolWord)->Proxy.CompartmentNumber, 2);
}

TEST_F(Plan, DeletingAsksOfAllSelectedNodesAndSparesTheCourses)
{
    Build(Folder(10, R"(NAME="Unit")", Exercises(G, 1)) + Folder(11, R"(CourseMyExercises="True")"));
    TPlanEditor editor(plan);
    const TNodeHandle own = editor.AddFolder(Node(11), false);
    ASSERT_TRUE(own.Get());
    const QString unit = plan.GetNodeCaption(&Node(10));
    const auto question = [&](std::initializer_list<TPlanNode*> selected, MessageButton answer) {
        plan.ClearSelection();
        for (TPlanNode* node : selected)
            plan.SetSelected(*node, true);
        course.Boxes.Texts.clear();
        course.Boxes.Answers = {answer};
        editor.DeleteSelected();
        return course.Boxes.Texts.empty() ? QString() : course.Boxes.Texts.front();
    };

    EXPECT_EQ(question({&Node(10)}, MessageButton::Yes), "");
    EXPECT_EQ(question({own.Get()}, MessageButton::No), "AppMsgDelItem1 " + plan.GetNodeCaption(own.Get()));
    EXPECT_EQ(question({own.Get(), &Node(10)}, MessageButton::Yes), "AppMsgDelItem2 " + unit);
    EXPECT_EQ(course.Boxes.Texts.size(), 1);
    EXPECT_FALSE(own.Get());
    EXPECT_TRUE(plan.FindNodeByID(10));
}

TEST_F(Plan, TheDictionaryKeepsTheProgressOfItsWords)
{
    Build(WordFolders());
    EXPECT_EQ(plan.DictionaryProgress(), (TCategoryResult{0, 50, 0}));
    const std::pair<int, TCategoryResult> answers[] = {{100, {100, 50, 1}}, {0, {50, 50, 1}}, {0, {0, 50, 1}}};
    for (const auto& [answer, progress] : answers) {
        plan.StoreWordResult(53, FirstWord, answer, WordResultKind::Content);
        EXPECT_EQ(plan.DictionaryProgress(), progress) << answer;
    }
    plan.StoreWordResult(53, FirstWord + 1, 100, WordResultKind::Content);
    plan.StoreWordResult(53, FirstWord + 2, 100, WordResultKind::Dictation);
    EXPECT_EQ(plan.DictionaryProgress(), (TCategoryResult{100, 50, 2}));
    plan.ResetResults(Node(54));
    EXPECT_EQ(plan.DictionaryProgress(), (TCategoryResult{0, 50, 0}));
}

// In a box the pool word and its card are one word: a new word typed on either keeps the card where it was.
TEST_F(Plan, AWordTypedAnewInABoxKeepsItsCompartment)
{
    constexpr int NewEntry = 900'005;
    const struct
    {
        bool OnCard;
        WordChange Change;
        int NewID;
        int Kept; // the ID in the second compartment afterwards, 0 for none
    } cases[] = {
        {true, WordChange::NewEntry, NewEntry, NewEntry},
        {false, WordChange::NewEntry, NewEntry, NewEntry},
        {false, WordChange::ExistingEntry, FirstWord + 45, FirstWord + 45},
        // Its twin is already in the box, with a card of its own.
        {true, WordChange::ExistingEntry, 0, 0},
    };
    for (const auto& [onCard, change, newID, kept] : cases) {
        SCOPED_TRACE(testing::Message() << onCard << int(change));
        Build(WordFolders());
        TPlanNode& box = *Node(52).FirstChild();
        for (int id = FirstWord; id < FirstWord + 10; ++id)
            plan.SetSelected(*Required(plan.FindChildByID(&Node(53), id)), true);
        plan.InsertInCompartment(box);
        const TPlanNode* card = plan.OpenCardCompartment(box.Child(0), false);
        const int word = card->ID();
        for (int answer = 0; answer < 2; ++answer) {
            plan.StoreWordResult(card->Key().ParentID, word, 100, WordResultKind::Content);
            plan.ApplyPendingMove();
        }
        plan.CloseCardCompartment(nullptr);
        ASSERT_EQ(card->Parent()->Index(), 2);
        const int twin = box.Child(0)->FirstChild()->ID();
        const TPlanNodeKey edited = onCard ? card->Key() : TPlanNodeKey{box.ID(), word};
        plan.UpdateWordNode(edited.ParentID, edited.ID, newID ? newID : twin, change);

        SaveAndLoad();
        TPlanNode& loaded = *Node(52).FirstChild();
        EXPECT_EQ(ChildIDs(*loaded.Child(2)), kept ? std::vector{kept} : std::vector<int>());
        EXPECT_FALSE(plan.FindNode(loaded.ID(), word));
        if (kept) {
            EXPECT_EQ(Required(plan.FindNode(loaded.ID(), kept))->Proxy.CompartmentNumber, 3);
        }
    }
}

// A card that the learner added and copied to a review folder is one card: the word typed on either copy names both,
// and a copy whose folder already holds that word goes.
TEST_F(Plan, AWordTypedOnACopiedNewCardNamesEveryCopy)
{
    constexpr int NewEntry = 900'005;
    constexpr int Known = FirstWord + 3;
    const struct
    {
        bool OnReview;
        WordChange Change;
        int NewID;
        std::vector<int> MyWords;
        std::vector<int> Review;
    } cases[] = {
        {true, WordChange::NewEntry, NewEntry, {NewEntry}, {NewEntry, Known}},
        {false, WordChange::NewEntry, NewEntry, {NewEntry}, {NewEntry, Known}},
        {true, WordChange::ExistingEntry, Known, {Known}, {Known}},
        {false, WordChange::ExistingEntry, Known, {Known}, {Known}},
    };
    for (const auto& [onReview, change, newID, myWords, review] : cases) {
        SCOPED_TRACE(testing::Message() << onReview << int(change));
        Build(WordFolders());
        TPlanNode& own = plan.AddChild(Node(51), MakeWord(NewUserID(), {}, false));
        const int ownID = own.ID();
        plan.SetSelected(own, true);
        plan.ReviewSelectedWords();
        TPlanNode& folder = *Node(51).FirstChild();
        ASSERT_TRUE(plan.AddWordToSection(Known, folder));
        plan.UpdateWordNode(onReview ? folder.ID() : 51, ownID, newID, change);

        EXPECT_THAT(plan.FindNodesByID(ownID), testing::IsEmpty());
        std::vector<int> expected{folder.ID()};
        expected.insert(expected.end(), myWords.begin(), myWords.end());
        EXPECT_EQ(ChildIDs(Node(51)), expected);
        EXPECT_THAT(ChildIDs(folder), testing::UnorderedElementsAreArray(review));
    }
}

// The tester's key that clears the times recomputes the word folders, as the keys that invent results do.
TEST_F(Plan, ClearingTheTimesRecomputesTheWordFolders)
{
    Build(WordFolders());
    TPlanNode& word = *Node(53).FirstChild();
    word.Proxy.Date = 40000;
    word.Proxy.Elapsed = 30;
    plan.SetSelected(Node(53), true);
    TPlanEditor(plan).ClearSelectedTimes();
    EXPECT_EQ(word.Proxy.Elapsed, 0);
    EXPECT_EQ(Node(53).Proxy.Date, 40000);
    EXPECT_EQ(Node(50).Proxy.Date, 40000);
}
