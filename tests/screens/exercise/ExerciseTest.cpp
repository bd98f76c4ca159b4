#include "screens/exercise/Exercise.h"

#include "base/program/CourseSettings.h"
#include "base/program/LearnerOptions.h"
#include "base/program/MessageLog.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/ExIF.h"
#include "exercises/editor/EditorW2.h"
#include "exercises/editor/document/EditorStream.h"
#include "exercises/ordering/OrderingControls.h"
#include "exercises/text/VekCtrl.h"
#include "platform/core/ScopeExit.h"
#include "screens/exercise/GrammarViewer.h"
#include "speech/panel/SagiPanel.h"
#include "support/common/WaitFor.h"
#include "support/screens/exercise/ExerciseStage.h"
#include "widgets/DictionaryViewer.h"
#include "widgets/InstructionPanel.h"
#include "widgets/NavBar.h"

#include <QTest>

namespace {

using Type = TExerciseType;

constexpr int Unit = 200;
constexpr int First = GrammarExercise;
constexpr int Second = GrammarExercise + 1;
constexpr int InstructionText = 10, GrammarText = 11, LinkedText = 12, LongGrammarText = 13;

struct TSource
{
    Type Kind;
    QString Text;
    std::string Answers{};
    TExerciseOptions Options{};
    int Grammar = 0;
};

const TSource Gaps{Type::FillGap, "word1 {is} here, and they {are} there.",
                   R"({ /EXTYPE=2 { { /ID=#01 { {"is"} } } { /ID=#02 { {"are"} } } } })"};

TSource With(TSource source, TExerciseOptions options, int grammar = 0)
{
    source.Options = options;
    source.Grammar = grammar;
    return source;
}

std::string Formatted(const QString& text, int linkedText = 0)
{
    TEditorDocument document;
    document.Append(text);
    if (linkedText != 0)
        document.Append(u"more", {}, std::to_string(linkedText));
    return EncodeEditorStream(document);
}

TContainerWriter Tables(const TSource& source)
{
    TTableWriter exercises = ExerciseTable();
    for (const int id : {First, Second}) {
        exercises.Row({id, source.Kind, source.Text, source.Answers, int(source.Options.Bits()), source.Grammar,
                       LANG_ENGLISH, InstructionText, 20, 110, 380, 300, 410, 110, 190, 150});
    }
    return TContainerWriter().Add(exercises).Add(
        TextTable()
            .Row({InstructionText, LANG_ENGLISH, "Fill in."})
            .Row({InstructionText, LANG_FRENCH, "Remplissez."})
            .Row({GrammarText, LANG_FRENCH, Formatted("To be\r\r", LinkedText)})
            .Row({LinkedText, LANG_FRENCH, Formatted("No heading here.")})
            .Row({LongGrammarText, LANG_FRENCH, Formatted("Rules\r\r" + QString("A line.\r").repeated(30))}));
}

class ExerciseScreen : public testing::TestWithParam<Layout>
{
protected:
    void Load(const TSource& source) { LoadExercises(stage, Tables(source)); }
    void Open(int id = First) { form = &OpenExercise(stage, Unit, id); }
    void Open(const TSource& source)
    {
        Load(source);
        Open();
    }
    void MakeUnitATest(int seconds)
    {
        TPlanNode& unit = *stage.Plan().FindNodeByID(Unit);
        for (TPlanNode* node : unit.Collect())
            node->Proxy.Test = true;
        unit.Proxy.ExamDuration = seconds;
    }

    TVekControl& Text() { return dynamic_cast<TVekControl&>(*form->ExerciseControl()); }
    void Click(const TRect& rect, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(form->ExerciseControl(), button, {}, ToQPoint(rect.Center()));
    }
    void Drag(const TRect& from, const TRect& to)
    {
        QWidget* control = form->ExerciseControl();
        QTest::mousePress(control, Qt::LeftButton, {}, ToQPoint(from.Center()));
        QTest::mouseMove(control, ToQPoint(to.Center()));
        QTest::mouseRelease(control, Qt::LeftButton, {}, ToQPoint(to.Center()));
    }
    void Fill(int gap, const QString& answer)
    {
        Click(Text().Layout().Gaps.at(gap).Rect);
        QTest::keyClicks(form->focusWidget(), answer);
    }

    template <class Widget>
    std::vector<Widget*> Shown(QWidget* parent = nullptr)
    {
        std::vector<Widget*> shown;
        for (QWidget* child : (parent ? parent : form)->findChildren<QWidget*>()) {
            if (auto* widget = dynamic_cast<Widget*>(child); widget && widget->isVisible())
                shown.push_back(widget);
        }
        return shown;
    }
    bool Offers(Command command) { return IsNavItemVisible(form->GetNavBar(), command); }
    int Score(int id = First) { return stage.Plan().FindNode(Unit, id)->Proxy.GetContentPercent(false); }

    TScreenStage stage{GetParam(), Folder(Unit, {}, Exercises(First, 2))};
    TExerciseForm* form = nullptr;
};

constexpr int NoScore = -1;

} // namespace

INSTANTIATE_TEST_SUITE_P(, ExerciseScreen, testing::Values(Layout::FaceLift, Layout::Classic),
                         [](const auto& layout) { return layout.param == Layout::FaceLift ? "FaceLift" : "Classic"; });

TEST_P(ExerciseScreen, ScoresTypedAnswersUntilAllAreRight)
{
    Open(Gaps);
    Fill(0, "is");
    stage.ClickNavItem(Command::Check);
    EXPECT_EQ(Score(), 50);
    EXPECT_TRUE(Offers(Command::Solution));

    Fill(1, "are");
    stage.ClickNavItem(Command::Check);
    EXPECT_EQ(Score(), 100);
    EXPECT_FALSE(Offers(Command::Check));
    EXPECT_FALSE(Offers(Command::Solution));
    EXPECT_EQ(form->GetHelpKeyword(), "TListening");
}

TEST_P(ExerciseScreen, ScoresSentencesTilesBoxesAndMarks)
{
    Open({Type::Answer, "Who are you? {#01 I am Anna.}", R"({ /EXTYPE=4 { { /ID=#01 { {"I am Anna."} } } } })"});
    Fill(0, "I am Anna.");
    stage.ClickNavItem(Command::Check);
    EXPECT_EQ(Score(), 100);

    Open({Type::DragDrop, "{one} {two}", R"({ /EXTYPE=1 { "three" } })"});
    Drag(Text().TileRect("one"), Text().Layout().Gaps.at(0).Rect);
    Drag(Text().TileRect("three"), Text().Layout().Gaps.at(1).Rect);
    stage.ClickNavItem(Command::Check);
    EXPECT_EQ(Score(), 50);

    Open({Type::MultipleChoice, "\\o no\r\n\\x yes"});
    Click(Text().Layout().CheckBoxes.at(1).Rect);
    stage.ClickNavItem(Command::Check);
    EXPECT_EQ(Score(), 100);

    Open({Type::MarkText, "not {this}"});
    Click(Text().Layout().MarkWords.at(0).Rect);
    stage.ClickNavItem(Command::Check);
    EXPECT_EQ(Score(), 0);
}

TEST_P(ExerciseScreen, LeavingStoresWhatWasAnsweredAndNothingElse)
{
    Open(Gaps);
    QTest::keyClick(form, Qt::Key_PageDown);
    EXPECT_EQ(stage.Result(), ResultCode::Next);
    EXPECT_EQ(Score(), NoScore);

    Open();
    Fill(0, "is");
    form->HandleCommand(Command(205));
    EXPECT_EQ(stage.Result(), ResultCode::Up);
    EXPECT_EQ(Score(), 50);
}

// The plan counts each stored score as an attempt, and leaving is one.
TEST_P(ExerciseScreen, LeavingCountsAsOneAttempt)
{
    const auto attempts = [&] { return stage.Plan().FindNode(Unit, First)->Proxy.ContentCorrectionCount; };
    for (const Command leave : {Command::Next, Command::Previous, Command::Up}) {
        Open(Gaps);
        Fill(0, "is");
        form->HandleCommand(leave);
        EXPECT_NE(stage.Result(), ResultCode::None);
        EXPECT_EQ(Score(), 50);
        EXPECT_EQ(attempts(), 1) << int(leave);
        TSagiPlan::ClearNodeResults(stage.Plan().FindNode(Unit, First)->Proxy);
    }
}

// The unit style sounds its verdict; a sound that cannot be read costs the learner nothing.
TEST_P(ExerciseScreen, ADamagedVerdictSoundLosesNoScore)
{
    Settings().StartStyleGroup = true;
    Load(Gaps);
    stage.Course.Patch(TContainerWriter().Add("SUCCESS.WAV", "RIFF").Add("FAILURE.WAV", "RIFF"));
    Open();
    Fill(0, "is");
    stage.ClickNavItem(Command::Check);
    EXPECT_EQ(Score(), 50);
    EXPECT_EQ(stage.Course.Boxes.Texts.size(), 1);

    Fill(1, "is");
    form->HandleCommand(Command::Next);
    EXPECT_EQ(stage.Result(), ResultCode::Next);
    EXPECT_EQ(Score(), 50);
}

// A learner who was not heard has no score: in a unit, passing through stores nothing, so the unit shows no red 0.
// In a test nothing said scores 0 and is done all the same: a test that holds a spoken exercise ends for a learner who
// does not speak, and the last exercise stays for the test's verdict.
TEST_P(ExerciseScreen, LeavingAnUnspokenPronunciationScoresOnlyInATest)
{
    Settings().TestExtroMode = false;
    const auto expectZeroDone = [&](int id) {
        const TNodeProxy3& node = stage.Plan().FindNode(Unit, id)->Proxy;
        EXPECT_TRUE(node.GetDone()) << id;
        EXPECT_EQ(node.PronunciationAvailableCount, 1) << id;
        EXPECT_EQ(node.PronunciationResultSum, 0) << id;
        EXPECT_EQ(node.ContentAvailableCount, 0) << id;
    };
    Open(TSource{Type::SpeechRecognition, "\\$key\t\\$bed\t\\$lift"});
    QTest::keyClick(form, Qt::Key_PageDown);
    EXPECT_EQ(stage.Result(), ResultCode::Next);
    const TNodeProxy3& unspoken = stage.Plan().FindNode(Unit, First)->Proxy;
    EXPECT_FALSE(unspoken.GetDone());
    EXPECT_EQ(unspoken.PronunciationAvailableCount, 0);
    EXPECT_EQ(unspoken.PronunciationCorrectionCount, 0);
    EXPECT_EQ(stage.Plan().FindNodeByID(Unit)->Proxy.PronunciationAvailableCount, 0);

    MakeUnitATest(0);
    Open();
    QTest::keyClick(form, Qt::Key_PageDown);
    EXPECT_EQ(stage.Result(), ResultCode::Next);
    expectZeroDone(First);
    EXPECT_FALSE(stage.Plan().FindNodeByID(Unit)->Proxy.GetDone());

    Open(Second);
    QTest::keyClick(form, Qt::Key_PageDown);
    EXPECT_EQ(form->ModalResult(), ResultCode::None);
    expectZeroDone(Second);
    EXPECT_TRUE(stage.Plan().FindNodeByID(Unit)->Proxy.GetDone());
}

TEST_P(ExerciseScreen, LeavingAnUnspokenPronunciationKeepsItsEarlierScore)
{
    Settings().TestExtroMode = false;
    for (const bool inTest : {false, true}) {
        SCOPED_TRACE(inTest ? "in a test" : "outside a test");
        Load(TSource{Type::SpeechRecognition, "\\$key\t\\$bed\t\\$lift"});
        if (inTest)
            MakeUnitATest(0);
        // Spoken well before; in a test the earlier visit may not have finished the exercise.
        TNodeProxy3& node = stage.Plan().FindNode(Unit, First)->Proxy;
        node.PronunciationAvailableCount = 1;
        node.PronunciationResultSum = 80;
        node.SetDone(!inTest);
        Open();
        QTest::keyClick(form, Qt::Key_PageDown);
        EXPECT_EQ(stage.Result(), ResultCode::Next);
        EXPECT_TRUE(node.GetDone());
        EXPECT_EQ(node.PronunciationAvailableCount, 1);
        EXPECT_EQ(node.PronunciationResultSum, 80);
    }
}

TEST_P(ExerciseScreen, AShownSolutionEarnsNoScore)
{
    Open({Type::ScrambledSentence, "\\S\r\none two three\r\n\\S"});
    stage.ClickNavItem(Command::Solution);
    EXPECT_TRUE(WaitFor([&] { return !Offers(Command::Check); }));
    stage.ClickNavItem(Command::Next);
    EXPECT_EQ(stage.Result(), ResultCode::Next);
    EXPECT_EQ(Score(), NoScore);
}

TEST_P(ExerciseScreen, TheTutorPutsOffTheFirstCheckOfAnUnfinishedExercise)
{
    LearnerOptions().TutorMode = tmAudio;
    Open(Gaps);
    Fill(0, "is");
    stage.ClickNavItem(Command::Check);
    EXPECT_EQ(Score(), NoScore);
    stage.ClickNavItem(Command::Check);
    EXPECT_EQ(Score(), 50);
}

TEST_P(ExerciseScreen, OffersACheckOnlyWhereThereAreAnswers)
{
    for (const Type type : {Type::SentenceTraining, Type::SpeechRecognition, Type::Intro, Type::ItemRecognition,
                            Type::Extro, Type::VoiceCommands}) {
        Open({type, "Hello"});
        EXPECT_FALSE(Offers(Command::Check)) << int(type);
        EXPECT_EQ(Offers(Command::RestartTraining), type == Type::SentenceTraining) << int(type);
    }
    Open({Type(15), "Hello"});
    EXPECT_TRUE(dynamic_cast<TNoneControl*>(form->ExerciseControl()));
    EXPECT_THAT(stage.Course.Boxes.Texts, testing::IsEmpty());
}

// In the face-lift bar each command stands one spacer away from the next item on its right.
TEST_P(ExerciseScreen, FaceLiftCommandsStandOneSpacerApart)
{
    if (GetParam() != Layout::FaceLift)
        GTEST_SKIP() << "the classic bar has no spacers";
    const auto roomRightOf = [&](Command id) {
        TNavBar& bar = form->GetNavBar();
        const int right = bar.FindItemByID(id)->DisplayRect.Right;
        int next = bar.width();
        for (const TNavBarItem& item : bar.Items()) {
            const bool spacer = item.ID == Command::Spacer || item.ID == Command::SolutionSpacer;
            if (item.Visible && !spacer && item.DisplayRect.Left >= right)
                next = std::min(next, item.DisplayRect.Left);
        }
        return next - right;
    };
    const struct
    {
        TSource source;
        Command command;
    } cases[] = {
        {Gaps, Command::Check},
        {Gaps, Command::Solution},
        {{Type::SentenceTraining, "Where is the hotel, please?~a"}, Command::RestartTraining},
    };
    for (const auto& [source, command] : cases) {
        Open(source);
        EXPECT_EQ(roomRightOf(command), GetLayoutMetric(LayoutMetric::NavSpacerWidth)) << int(command);
    }
}

TEST_P(ExerciseScreen, ASentenceTrainingShowsItsSentenceAloneInTheRecognitionPanel)
{
    Open({Type::SentenceTraining, " \tWhere is the hotel, please?~a \r\nA second line."});
    const TSagiPanel& panel = form->RecognitionPanel();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.Text(), "Where is the hotel, please?");
    EXPECT_EQ(panel.MarkerChar(), u'a');
    EXPECT_GT(panel.Words().RealWordCount(), 0);
    EXPECT_TRUE(form->ExerciseControl()->size().isEmpty());

    Open(Gaps);
    EXPECT_FALSE(form->RecognitionPanel().isVisible());
}

// Before its intro, which comes a moment later, and for a sentence training with the course's own instruction.
TEST_P(ExerciseScreen, ShowsItsInstructionAsSoonAsItOpens)
{
    Open(Gaps);
    EXPECT_TRUE(form->InstructionPanel->isVisible());
    EXPECT_EQ(form->InstructionPanel->ShownText(), "Fill in.");

    Settings().InstructionSentenceTraining = InstructionText;
    Open({Type::SentenceTraining, "Where is the hotel, please?~a"});
    EXPECT_EQ(form->InstructionPanel->ShownText(), "Fill in.");
}

TEST_P(ExerciseScreen, APreviewTurnsIntoTheExerciseOnAClick)
{
    Open(With(Gaps, ExerciseOption::StaticBefore));
    EXPECT_FALSE(Offers(Command::Check));
    EXPECT_EQ(form->GetHelpKeyword(), "TStaticBefore");

    Click(Text().ClientRect());
    EXPECT_TRUE(Offers(Command::Check));
    EXPECT_EQ(Text().Layout().Gaps.size(), 2u);
    EXPECT_EQ(form->InstructionPanel->ShownText(), "Fill in.");
    SendMessage(form, AppMessage::SwitchLanguage, true);
    EXPECT_EQ(form->InstructionPanel->ShownText(), "Remplissez.");
}

TEST_P(ExerciseScreen, ATimedTestCountsDownStoresAndLocks)
{
    TManualClock clock;
    MakeUnitATest(3);
    Open(Gaps);
    const auto shownTime = [&] { return form->GetNavBar().FindItemByID(Command::ExamClock)->Caption; };
    EXPECT_EQ(shownTime(), "0:03");
    EXPECT_FALSE(Offers(Command::Solution));
    Fill(0, "is");
    clock.Advance(2000);
    EXPECT_TRUE(WaitFor([&] { return shownTime() == "0:01"; }));

    clock.Advance(2000);
    ASSERT_TRUE(WaitFor([&] { return !Offers(Command::Check); }));
    EXPECT_EQ(Score(), 50);
    EXPECT_TRUE(Offers(Command::ExamClock));
    EXPECT_EQ(shownTime(), "0:00");
    EXPECT_TRUE(Text().State().Has(ControlState::Disabled));
    EXPECT_TRUE(stage.Plan().FindNodeByID(Unit)->Proxy.GetDone());

    Open(Second);
    EXPECT_FALSE(Offers(Command::Check));
    EXPECT_FALSE(Offers(Command::ExamClock));
}

// The learner checks before the time is up: the clock stops and shows what was left, also when that ends the test.
TEST_P(ExerciseScreen, ACheckedTestExerciseKeepsItsStoppedClockInView)
{
    Settings().TestExtroMode = false;
    TManualClock clock;
    Load(Gaps);
    // What the two exercises take by default, which the plan would sum up for the test.
    MakeUnitATest(240);
    const auto shownTime = [&] { return form->GetNavBar().FindItemByID(Command::ExamClock)->Caption; };
    for (const int exercise : {First, Second}) {
        Open(exercise);
        clock.Advance(10000);
        ASSERT_TRUE(WaitFor([&] { return shownTime() == "3:50"; }));
        stage.ClickNavItem(Command::Check);
        EXPECT_FALSE(Offers(Command::Check));
        EXPECT_TRUE(Offers(Command::ExamClock));
        EXPECT_TRUE(Offers(Command::ExamClockPicture));
        EXPECT_EQ(shownTime(), "3:50");
    }
    EXPECT_TRUE(stage.Plan().FindNodeByID(Unit)->Proxy.GetDone());
}

TEST_P(ExerciseScreen, OnlyOutsideATestIsIdleTimeTakenOffTheElapsedTime)
{
    Open(Gaps);
    EXPECT_TRUE(form->CountsIdleTime());

    MakeUnitATest(60);
    Open(Gaps);
    Fill(0, "is");
    EXPECT_FALSE(form->CountsIdleTime());
}

TEST_P(ExerciseScreen, TheLastExerciseOfATestStaysForTheVerdict)
{
    Settings().TestExtroMode = false;
    MakeUnitATest(0);
    Open(Gaps);
    stage.ClickNavItem(Command::Next);
    EXPECT_EQ(stage.Result(), ResultCode::Next);
    EXPECT_EQ(Score(), 0);

    Open(Second);
    Fill(0, "is");
    stage.ClickNavItem(Command::Next);
    EXPECT_EQ(form->ModalResult(), ResultCode::None);
    EXPECT_EQ(Score(Second), 50);
    stage.ClickNavItem(Command::Next);
    EXPECT_EQ(stage.Result(), ResultCode::Next);
}

TEST_P(ExerciseScreen, APageWithoutAnswersInAFinishedTestCanBeLeft)
{
    Settings().TestExtroMode = false;
    Settings().IgnoreEmptyExercises = true;
    MakeUnitATest(0);
    Open({Type::Intro, "Hello"});
    stage.Plan().FindNodeByID(Unit)->Proxy.SetDone(true);
    stage.ClickNavItem(Command::Next);
    EXPECT_EQ(form->ModalResult(), ResultCode::None);
    stage.ClickNavItem(Command::Next);
    EXPECT_EQ(stage.Result(), ResultCode::Next);
}

TEST_P(ExerciseScreen, ResettingTheResultStartsAfresh)
{
    Open(Gaps);
    Fill(0, "is");
    Fill(1, "are");
    stage.ClickNavItem(Command::Check);
    ExerciseInterface().SelectExercise(First);
    EXPECT_TRUE(Offers(Command::Check));
    EXPECT_FALSE(Text().HasCorrectAnswers());
}

TEST_P(ExerciseScreen, AWordLooksItselfUpUnlessThatIsForbidden)
{
    Open(Gaps);
    Click(Text().Layout().Texts.at(0).Rect, Qt::RightButton);
    EXPECT_EQ(Shown<TDictionaryViewer>().size(), 1u);
    QTest::keyClick(form, Qt::Key_A);
    EXPECT_EQ(Shown<TDictionaryViewer>().size(), 0u);

    Open(With(Gaps, ExerciseOption::NoDictionary));
    Click(Text().Layout().Texts.at(0).Rect, Qt::RightButton);
    EXPECT_EQ(Shown<TDictionaryViewer>().size(), 0u);
}

TEST_P(ExerciseScreen, GrammarPopsUpFollowsLinksAndGoesAway)
{
    Open(With(Gaps, ExerciseOption::NoStaticGrammar, GrammarText));
    EXPECT_EQ(Shown<TGrammarViewer>().size(), 0u);
    stage.ClickNavItem(Command::Grammar);
    ASSERT_EQ(Shown<TGrammarViewer>().size(), 1u);
    EXPECT_EQ(Shown<TGrammarViewer>().front()->Headline(), "To be");
    EXPECT_FALSE(Text().isEnabled());

    TWideEditorControl* body = Shown<TWideEditorControl>(Shown<TGrammarViewer>().front()).back();
    EXPECT_EQ(body->Text(), "more");
    QTest::mouseClick(body, Qt::LeftButton, {}, {8, 6});
    ASSERT_TRUE(WaitFor([&] { return Shown<TGrammarViewer>().size() == 2; }));
    EXPECT_EQ(Shown<TGrammarViewer>().back()->Headline(), "?");

    Click(Text().ClientRect());
    EXPECT_EQ(Shown<TGrammarViewer>().size(), 0u);
    EXPECT_TRUE(Text().isEnabled());
}

TEST_P(ExerciseScreen, GrammarTakesItsPlaceOrTheSizeOfItsText)
{
    std::vector<QString> logged;
    SetLogSink([&](const QString& text, std::int64_t, LogKind) { logged.push_back(text); });
    const TScopeExit unhook([] { SetLogSink({}); });
    const int shadow = GetParam() == Layout::Classic ? 2 : 0;

    Open(With(Gaps, {}, LongGrammarText));
    const TSize place = ExerciseInterface().Current().Layout.Grammar.Size();
    TGrammarViewer& placed = *Shown<TGrammarViewer>().at(0);
    EXPECT_EQ(placed.size(), QSize(place.Width + shadow, place.Height + shadow));
    TWideEditorControl* body = Shown<TWideEditorControl>(&placed).back();
    EXPECT_EQ(body->x(), 8);
    EXPECT_EQ(body->width(), place.Width - 16);
    const int available = place.Height - 8 - (body->y() - 5);
    EXPECT_EQ(body->height(), available);
    EXPECT_EQ(logged, std::vector{QString("Grammar: %1 | %2").arg(body->DocumentHeight()).arg(available)});

    logged.clear();
    Baggage().Tagged = true;
    const TScopeExit untag([] { Baggage().Tagged = false; });
    Open();
    EXPECT_TRUE(logged.empty());

    // Without a width of its own, a popup text is 288 wide, and a face-lift popup has pads of 12 on either side.
    Open(With(Gaps, ExerciseOption::NoStaticGrammar, GrammarText));
    stage.ClickNavItem(Command::Grammar);
    const int padding = GetParam() == Layout::FaceLift ? 12 : 0;
    TGrammarViewer& popup = *Shown<TGrammarViewer>().at(0);
    EXPECT_EQ(popup.width(), 288 + 2 * padding);
    EXPECT_EQ(Shown<TWideEditorControl>(&popup).back()->width(), 288 - 16);
    EXPECT_TRUE(logged.empty());
}

TEST_P(ExerciseScreen, StaticGrammarStaysButNotInATest)
{
    Open(With(Gaps, {}, GrammarText));
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_EQ(Shown<TGrammarViewer>().size(), 1u);
    EXPECT_FALSE(Offers(Command::Grammar));

    MakeUnitATest(0);
    Open();
    EXPECT_EQ(Shown<TGrammarViewer>().size(), 0u);
}

TEST_P(ExerciseScreen, ABrokenExerciseIsReportedAndCanBeLeft)
{
    Open({Type::FillGap, "{is}", "{ /EXTYPE=2 { {"});
    EXPECT_EQ(stage.Course.Boxes.Texts.size(), 1);
    form->PrepareShow();
    form->HandleCommand(Command::Check);
    stage.ClickNavItem(Command::Next);
    EXPECT_EQ(stage.Result(), ResultCode::Next);
    EXPECT_EQ(Score(), NoScore);
}
