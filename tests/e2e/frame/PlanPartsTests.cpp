// A learner at the real Player puts an exam together and plans a course. What was built is read from the stored plan.

#include "base/program/Commands.h"
#include "base/stores/ChunkStore.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/UnitList.h"
#include "coursedata/dictionary/DictIF2.h"
#include "e2e/frame/WordCourse.h"
#include "platform/core/Format.h"
#include "platform/core/Registry.h"
#include "platform/core/ScopeExit.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/Process.h"
#include "support/common/WaitFor.h"
#include "support/plan/PlanCourse.h"
#include "support/player/PlayerRun.h"
#include "support/sound/Signals.h"

#include <gmock/gmock.h>

using namespace TinyCourse;
using namespace WordCourse;

namespace {

constexpr int TrainerFolder = 1050;
constexpr int Trainer = 1051;
constexpr int QueryFolder = 1060;
constexpr int Query = 1061;
constexpr char PlanKey[] = "\\Software\\Brightfold\\ABC_0_17";
// The course leaves the plan window its default title.
constexpr char PlanWindow[] = "^SagiPlan$";

// The captions of the tiles that open these, as the frame shows them. The tiny course has no texts of its own for the
// word folder's parts, so those show the names of their texts.
constexpr char YourExam[] = "Your exam";
constexpr char YourCourse[] = "Your course";
constexpr char Words[] = "Words";
constexpr char MyWordsTile[] = "My words";
constexpr char CardBoxesTile[] = "Card boxes";
constexpr char CardBox[] = "AppCaptionIndexCardBox";
constexpr char Memorize[] = "AppCaptionWordMemorize";
constexpr char Translation[] = "AppCaptionWordTranslation";
constexpr char Dictation[] = "AppCaptionWordDictation";
// The trainer's first category, which the first lesson's exercise belongs to, and its count bar.
constexpr char FirstCategory[] = "AppCaptionGrammar";
constexpr char CountBar[] = "AppExercisePlural";

QString Compartment(int number)
{
    return QString("AppCaptionCompartment%1").arg(number);
}

constexpr int ExerciseSeconds = 120;

std::string Content()
{
    return Folder(TrainerFolder, R"(NAME="Your exam")", "<trainer ID=\"1051\" NAME=\"Put it together\"/>\n") +
           Folder(QueryFolder, R"(NAME="Your course")", "<query ID=\"1061\" NAME=\"Plan it\"/>\n") +
           Folder(FirstUnit, R"(NAME="Greetings" ExamLesson="True")", Exercises(FirstExercise, 1)) +
           Folder(SecondUnit, R"(NAME="Travel" ExamLesson="True" MasterCourse="1100")", Exercises(SecondExercise, 1)) +
           WordsFolder();
}

class PlanParts : public testing::TestWithParam<TScreen>
{
protected:
    PlanParts()
    {
        Disk.Write("Course.exe", ItemsWithContent(Content(), "VT = \"True\"")
                                     .Add(Dictionary())
                                     .Add(FirstWordSound, WavFile(Tone(440, 300)))
                                     .Bytes({}, ExecutableStub()));
    }

    void Start(int expected = Root)
    {
        Run.emplace(QStringList{"/EXE=" + Disk.Path("Course.exe"), "/tagged"});
        ASSERT_EQ(Run->NextNode(), expected);
    }

    QString Frame() { return Desktop.WaitForWindow(QString("^") + Title + "$"); }

    // What the screen shown last calls so, such as the caption of a folder's tile.
    void Click(const QString& name) { ClickPlace("name " + name); }
    void Click(Command item) { ClickPlace(Format("item %d", int(item))); }
    // Once the screen has it, as after a click that enables it.
    void ClickPlace(const QString& place) { Desktop.Click(Frame(), Run->WaitForPlace(place).Center()); }

    // Through the course's tile of that name and the folder's only one.
    void Open(const QString& tile, int folder, const QString& inner, int node)
    {
        Click(tile);
        ASSERT_EQ(Run->NextNode(), folder);
        Click(inner);
        ASSERT_EQ(Run->NextNode(), node);
    }

    void End() { ASSERT_EQ(Run->Terminate(), 0) << Run->Errors(); }

    void Close()
    {
        Desktop.PressCloseBox(Frame());
        ASSERT_EQ(Run->WaitForExit(), 0) << Run->Errors();
    }

    // From the start, through the learner's words, where the plan adds the first card.
    void AddOwnCard(int& card)
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        Click(Words);
        ASSERT_EQ(Run->NextNode(), WordFolder);
        Click(MyWordsTile);
        ASSERT_EQ(Run->NextNode(), MyWords);
        // The empty folder shows no tile.
        Desktop.Xdotool({"windowactivate", "--sync", Desktop.WaitForWindow(PlanWindow)});
        Desktop.Key("ctrl+Insert");
        card = Run->NextNode();
        Desktop.Xdotool({"windowactivate", "--sync", Frame()});
    }

    // The only card of the learner's words in the stored plan.
    void StoredOwnCard(int& card)
    {
        const TUnitList* myWords = Stored([](TUnitList& unit) { return unit.GetID() == MyWords; });
        ASSERT_TRUE(myWords);
        ASSERT_EQ(myWords->Children.size(), 1u);
        card = myWords->Children.front()->GetID();
    }

    // The stored plan's node that passes the test.
    TUnitList* Stored(const std::function<bool(TUnitList&)>& test)
    {
        plan_.LoadFromBytes(ReadChunkedValue(PlanKey, "SagiPlan"));
        return plan_.ForEachUnit([&](TUnitList&, TUnitList& unit) { return test(unit); });
    }

    // Every node of the stored plan with that ID.
    std::vector<TUnitList*> StoredCopies(int id)
    {
        plan_.LoadFromBytes(ReadChunkedValue(PlanKey, "SagiPlan"));
        std::vector<TUnitList*> units;
        plan_.ForEachUnit([&](TUnitList&, TUnitList& unit) {
            if (unit.Properties.ReadValue("ID") == std::to_string(id))
                units.push_back(&unit);
            return false;
        });
        return units;
    }

    TDesktop Desktop{GetParam()};
    TTempFolder Disk;
    std::optional<TPlayerRun> Run;

private:
    TUnitList plan_;
};

} // namespace

TEST_P(PlanParts, TheTrainerBuildsAnExamOfTheChosenSizeAndTime)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(Open(YourExam, TrainerFolder, "Put it together", Trainer));
    Click("Greetings");
    Click(FirstCategory);
    // Wherever the click sets the bar, the keys then choose one exercise.
    Click(CountBar);
    Desktop.Key("Home");
    Desktop.Key("Right");
    Click(Command::Next);
    const int exam = Run->NextNode();
    EXPECT_NE(exam, Trainer);
    Click(Command::Next);
    ASSERT_NO_FATAL_FAILURE(Close());

    const TUnitList* stored = Stored([&](TUnitList& unit) { return unit.GetID() == exam; });
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Properties.ReadValue("ExamDuration"), std::to_string(ExerciseSeconds));
    ASSERT_EQ(stored->Children.size(), 1u);
    EXPECT_EQ(stored->Children.front()->GetID(), FirstExercise);
    const TUnitList* trainer = Stored([](TUnitList& unit) { return unit.GetID() == Trainer; });
    ASSERT_TRUE(trainer);
    EXPECT_EQ(trainer->Properties.ReadValue("TrainerData"), Format("%d|2|120|False|1|False", FirstUnit).toStdString());
}

TEST_P(PlanParts, TheQueryBuildsACourseFromTheMasterCourse)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(Open(YourCourse, QueryFolder, "Plan it", Query));
    Click(Command::Next);
    const int course = Run->NextNode();
    EXPECT_NE(course, Query);
    ASSERT_NO_FATAL_FAILURE(Close());

    TUnitList* stored = Stored([&](TUnitList& unit) { return unit.GetID() == course; });
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->ForEachUnit([](TUnitList&, TUnitList& unit) { return unit.GetID() == FirstExercise; }));
    const TUnitList* query = Stored([](TUnitList& unit) { return unit.GetID() == Query; });
    ASSERT_TRUE(query);
    EXPECT_EQ(query->Properties.ReadValue("QueryData"), Format("%d|0|0", FirstUnit).toStdString());
}

TEST_P(PlanParts, AnOwnCardLeftByClosingTheWindowKeepsItsCyrillicWord)
{
    int newCard = 0;
    ASSERT_NO_FATAL_FAILURE(AddOwnCard(newCard));
    EXPECT_GE(newCard, 800'000);
    Desktop.Type("дом");
    Desktop.Key("Tab");
    Desktop.Type("house");
    ASSERT_NO_FATAL_FAILURE(Close());

    int card = 0;
    ASSERT_NO_FATAL_FAILURE(StoredOwnCard(card));
    EXPECT_GE(card, 900'000);
    ASSERT_NO_FATAL_FAILURE(Start(card));
    End();

    TPlanCourse course(0, 3);
    course.UseLearnersDictionary(LearnersDictionaryFolder());
    TDictionaryInterface& dictionary = course.Dictionary;
    const TDictionaryInfo* entry = dictionary.FindWord("дом");
    ASSERT_TRUE(entry) << dictionary.GetWord(card).toStdString();
    EXPECT_EQ(entry->ID, card);
    EXPECT_EQ(dictionary.GetTranslations(card).value_or(TTranslations()).Primary, "house");
}

// What the card shows after the restart is what it writes into the word's entry.
TEST_P(PlanParts, AnOwnCardWithoutAWordKeepsItsTextsUntilItGetsOne)
{
    int newCard = 0;
    ASSERT_NO_FATAL_FAILURE(AddOwnCard(newCard));
    Desktop.Key("Tab");
    Desktop.Type("house");
    ASSERT_NO_FATAL_FAILURE(Close());
    {
        TPlanCourse course(0, 3);
        course.UseLearnersDictionary(LearnersDictionaryFolder());
        EXPECT_EQ(course.Dictionary.BrowseList().Count(), 3);
        EXPECT_EQ(course.Dictionary.GetTranslations(newCard).value_or(TTranslations()).Primary, "house");
    }

    ASSERT_NO_FATAL_FAILURE(Start(newCard));
    Desktop.Type("дом");
    ASSERT_NO_FATAL_FAILURE(Close());
    int card = 0;
    ASSERT_NO_FATAL_FAILURE(StoredOwnCard(card));
    TPlanCourse course(0, 3);
    course.UseLearnersDictionary(LearnersDictionaryFolder());
    const TDictionaryInfo* entry = course.Dictionary.FindWord("дом");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->ID, card);
    EXPECT_EQ(course.Dictionary.GetTranslations(card).value_or(TTranslations()).Primary, "house");
    EXPECT_FALSE(course.Dictionary.GetTranslations(newCard));
}

// The plan names the learner's own words, so a plan without the dictionary that holds them is not stored. The card as
// it was before it had a word names none yet.
TEST_P(PlanParts, AForcedCloseStoresNoPlanNamingAWordThatTheDictionaryCouldNotKeep)
{
    int newCard = 0;
    ASSERT_NO_FATAL_FAILURE(AddOwnCard(newCard));
    Desktop.Type("дом");
    const auto folder = Registry::Read(PlanKey, "InstallationPath");
    ASSERT_TRUE(folder && std::holds_alternative<QString>(*folder));
    const QString dictionaryFolder = std::get<QString>(*folder);
    ASSERT_TRUE(QDir().mkpath(dictionaryFolder));
    const auto setWritable = [&](bool on) { RunTool({"chattr", on ? "-i" : "+i", dictionaryFolder}); };
    setWritable(false);
    const TScopeExit thaw([&] { setWritable(true); });

    EXPECT_EQ(Run->Terminate(), 1) << Run->Errors();
    setWritable(true);
    const std::string plan = ReadChunkedValue(PlanKey, "SagiPlan");
    if (!plan.empty()) {
        TUnitList stored;
        stored.LoadFromBytes(plan);
        EXPECT_THAT(WordsMissingFromTheDictionary(stored, dictionaryFolder), testing::IsSubsetOf({newCard}));
    }
}

// "DontUseRegistry" keeps no profile, but the learner's words are kept all the same.
TEST_P(PlanParts, TheLearnersWordsOutliveALostDisplayWhereNoProfileIsKept)
{
    Disk.Write("Course.exe", ItemsWithContent(Content(), "VT = \"True\"\nDontUseRegistry = \"True\"")
                                 .Add(Dictionary())
                                 .Add(FirstWordSound, WavFile(Tone(440, 300)))
                                 .Bytes({}, ExecutableStub()));
    int newCard = 0;
    ASSERT_NO_FATAL_FAILURE(AddOwnCard(newCard));
    Desktop.Type("дом");
    Desktop.Key("Tab");
    Desktop.Type("house");
    Desktop.EndServer();
    ASSERT_TRUE(Run->WaitForExit()) << Run->Errors();

    EXPECT_TRUE(ReadChunkedValue(PlanKey, "SagiPlan").empty());
    const QString dictionaryFolder = LearnersDictionaryFolder();
    ASSERT_FALSE(dictionaryFolder.isEmpty()) << Run->Errors();
    TPlanCourse course(0, 3);
    course.UseLearnersDictionary(dictionaryFolder);
    const TDictionaryInfo* entry = course.Dictionary.FindWord("дом");
    ASSERT_TRUE(entry);
    EXPECT_EQ(course.Dictionary.GetTranslations(entry->ID).value_or(TTranslations()).Primary, "house");
}

// In the language taught there is nothing to learn the words through: their tile is greyed and leads nowhere, as it
// is when the Player starts in that language.
TEST_P(PlanParts, TheWordsTileGoesGreyAsTheLearnerChoosesTheLanguageTaught)
{
    // French first, as before, and the language taught.
    Disk.Write("Course.exe", ItemsWithContent(Content(), "VT = \"True\"\nFaceLiftStyle = \"True\"", "5,2")
                                 .Add(Dictionary())
                                 .Bytes({}, ExecutableStub()));
    Start();
    const std::size_t said = Run->Said();
    Click(Command::Options);
    const TRect english = Run->WaitForMenuItem("English", said);
    const std::size_t chosen = Run->Said();
    Desktop.ClickOnScreen(english.Center());
    // The screen, shown anew in English, tells its places again.
    ASSERT_TRUE(WaitFor([&] { return Run->Errors().find("Places again", chosen) != std::string::npos; }));
    const TRect exam = Run->Place(QString("name ") + YourExam);
    Click(Words);
    Desktop.Click(Frame(), exam.Center());
    EXPECT_EQ(Run->NextNode(), TrainerFolder);
    End();
}

namespace {

// The plan of a learner who has put the first word into the card box, stored as the Player would have.
void StorePlanWithACard()
{
    TPlanCourse course(0, 3);
    TMemoryPlanHost host;
    TSagiPlan plan(host);
    host.Plan = &plan;
    TUnitList structure;
    structure.LoadFromBytes(StructureWith(Content()));
    plan.BuildFromCourse(&structure);
    plan.ClearSelection();
    plan.SetSelected(*plan.FindChildByID(plan.GlobalDictionary(), FirstWord), true);
    plan.InsertInCompartment(*plan.IndexCardBoxes().at(0));
    QString document = QString::fromStdString(SavedForm(plan));
    document.replace(QString::fromStdString(ProjectInterface().GetProjectKey()), "ABC_0_17");
    WriteChunkedValue(PlanKey, "SagiPlan", document.toStdString());
}

} // namespace

TEST_P(PlanParts, RightAnswersMoveTheCardUpAndEveryCopyKeepsTheGrades)
{
    StorePlanWithACard();
    Start();
    Click(Words);
    ASSERT_EQ(Run->NextNode(), WordFolder);
    Click(CardBoxesTile);
    ASSERT_EQ(Run->NextNode(), CardBoxes);
    Click(CardBox);
    const int box = Run->NextNode();
    Click(Compartment(1));
    Run->NextNode();
    Click(Translation);
    ASSERT_EQ(Run->NextNode(), FirstWord);
    Desktop.Type("word0");
    Desktop.Key("Return");
    Desktop.Key("Return");
    ASSERT_EQ(Run->NextNode(), box);

    Click(Compartment(2));
    Run->NextNode();
    Click(Dictation);
    ASSERT_EQ(Run->NextNode(), FirstWord);
    Desktop.Type("word0");
    Desktop.Key("Return");
    Desktop.Key("Return");
    ASSERT_EQ(Run->NextNode(), box);

    Click(Compartment(3));
    Run->NextNode();
    Click(Memorize);
    ASSERT_EQ(Run->NextNode(), FirstWord);
    Click(Command::WordKnown);
    ASSERT_EQ(Run->NextNode(), box);
    ASSERT_NO_FATAL_FAILURE(Close());
    ASSERT_NO_FATAL_FAILURE(Start(box));
    End();

    // The card has gone up three times, and each copy of the word has its grades.
    TUnitList* stored = Stored([&](TUnitList& unit) { return unit.GetID() == box; });
    ASSERT_TRUE(stored);
    std::vector<int> cardsPerCompartment;
    for (const auto& compartment : stored->Children) {
        if (compartment->Tag == "wordfolder")
            cardsPerCompartment.push_back(int(compartment->Children.size()));
    }
    EXPECT_THAT(cardsPerCompartment, testing::ElementsAre(0, 0, 0, 1, 0));
    const std::vector<TUnitList*> copies = StoredCopies(FirstWord);
    ASSERT_GE(copies.size(), 3u);
    for (const TUnitList* copy : copies) {
        for (const char* result : {"ContentResultSum", "DictationResultSum"}) {
            EXPECT_NE(copy->Properties.ReadValue(result), "") << result;
            EXPECT_EQ(copy->Properties.ReadValue(result), copies.front()->Properties.ReadValue(result)) << result;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PlanParts, testing::Values(UsualScreen, SmallScreen, SharpScreen),
                         [](const auto& info) { return ScreenTestName(info.param); });
