// A learner's Player is killed in the middle of a sitting, in each store that keeps what the learner does as it is
// done. What the learner had done by then is there at the next start, and the stored plan names no word of the
// learner's that the stored dictionary lacks.

#include "base/stores/ChunkStore.h"
#include "coursedata/course/UnitList.h"
#include "coursedata/dictionary/DictIF2.h"
#include "e2e/frame/WordCourse.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Zip.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/Process.h"
#include "support/common/WaitFor.h"
#include "support/plan/PlanCourse.h"
#include "support/player/PlayerRun.h"
#include "support/sound/Signals.h"
#include "support/sound/SoundServer.h"

#include <QDir>

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <csignal>

using namespace TinyCourse;
using namespace WordCourse;

namespace {

enum class Store
{
    Registry,
    Portable,
    Folder
};

struct TKilledCourse
{
    Store Where;
    // A course where the learner keeps words of their own ("VT").
    bool OwnWords;
};

void PrintTo(const TKilledCourse& course, std::ostream* out)
{
    *out << std::array{"Registry", "Portable", "Folder"}[int(course.Where)] << (course.OwnWords ? "WithOwnWords" : "");
}

std::string Name(const testing::TestParamInfo<TKilledCourse>& info)
{
    return testing::PrintToString(info.param);
}

constexpr char ProjectKey[] = "ABC_0_17";
// In the classic layout's frame window.
constexpr TPoint FirstItem{170, 290};
constexpr TPoint Gap{94, 207};
constexpr TPoint CheckButton{420, 9};
constexpr char PlanWindow[] = "^SagiPlan$";

class KilledPlayer : public testing::TestWithParam<TKilledCourse>
{
protected:
    KilledPlayer()
    {
        const QString settings = Format("\nTransportable = \"%s\"", Is(Store::Portable) ? "True" : "False");
        const TContainerWriter course =
            GetParam().OwnWords
                ? ItemsWithContent(Folder(FirstUnit, R"(NAME="Greetings")", Exercises(FirstExercise, 1)) +
                                       Folder(SecondUnit, R"(NAME="Travel")", Exercises(SecondExercise, 1)) +
                                       WordsFolder(),
                                   settings + "\nVT = \"True\"")
                      .Add(Dictionary())
                      .Add(FirstWordSound, WavFile(Tone(440, 300)))
                : Items(settings);
        disk.Write("Course.exe", course.Bytes({}, ExecutableStub()));
    }

    bool Is(Store store) const { return GetParam().Where == store; }

    int Start()
    {
        QStringList parameters{"/EXE=" + disk.Path("Course.exe"), "/tagged"};
        if (Is(Store::Folder))
            parameters << "/FILE";
        run.emplace(parameters);
        const int first = run->NextNode();
        frame = Frame();
        return first;
    }

    void Kill()
    {
        run->Signal(SIGKILL);
        ASSERT_EQ(run->WaitForExit(), -1);
        desktop.WaitUntilNoWindowIsListed();
    }

    void Close()
    {
        desktop.PressCloseBox(frame);
        ASSERT_EQ(run->WaitForExit(), 0) << run->Errors();
    }

    // The only window that is as wide as a screen.
    static QString Frame()
    {
        QString frame;
        EXPECT_TRUE(WaitFor([&] {
            for (const QString& line : QString::fromStdString(RunTool({"wmctrl", "-lG"})).split(u'\n'))
                if (const QStringList fields = line.simplified().split(u' '); fields.value(4).toInt() >= 800)
                    frame = fields.first();
            return !frame.isEmpty();
        }));
        return frame;
    }

    void Click(TPoint spot) const { desktop.Click(frame, spot); }
    // What the screen shown last calls so, such as the caption of a folder's tile.
    void Click(const QString& name) const { desktop.Click(frame, run->WaitForPlace("name " + name).Center()); }

    // Without a child while nothing is stored. The folder store's change files are applied as the next start would.
    TUnitList StoredPlan() const
    {
        TUnitList plan;
        switch (GetParam().Where) {
        case Store::Registry: {
            const QString key = QString("\\Software\\Brightfold\\") + ProjectKey;
            if (FileExists(Registry::FileName()))
                plan.LoadFromBytes(ReadChunkedValue(key, "SagiPlan"));
            break;
        }
        case Store::Portable:
            if (const QString path = disk.Path(Format("SagiPlan/%s/SagiPlan.zip", ProjectKey)); FileExists(path))
                plan.LoadFromBytes(*TZipArchive::Read(ReadFileBytes(path)).Find("SagiPlan.xml"));
            break;
        case Store::Folder:
            if (!FileExists(DesktopPlanFolder() + "/SagiPlan.xml"))
                break;
            plan.LoadFromBytes(ReadFileBytes(DesktopPlanFolder() + "/SagiPlan.xml"));
            for (const QString& name : QDir(DesktopPlanFolder()).entryList({"Delta*.xml"}, QDir::Files, QDir::Name)) {
                TUnitList delta;
                delta.LoadFromBytes(ReadFileBytes(DesktopPlanFolder() + '/' + name));
                plan.ApplyDelta(delta);
            }
        }
        return plan;
    }

    // The properties of every stored node of that ID.
    std::vector<TPropertyList> StoredNodes(int id) const
    {
        TUnitList plan = StoredPlan();
        std::vector<TPropertyList> nodes;
        plan.ForEachUnit([&](TUnitList&, TUnitList& unit) {
            if (unit.GetID() == id)
                nodes.push_back(unit.Properties);
            return false;
        });
        return nodes;
    }

    // The value of the first stored node of that ID; empty where it has none.
    std::string Stored(int id, const char* property) const
    {
        const std::vector<TPropertyList> nodes = StoredNodes(id);
        return nodes.empty() ? std::string() : nodes.front().ReadValue(property);
    }

    QString DictionaryFolder() const
    {
        return Is(Store::Portable) ? disk.Path(Format("SagiPlan/%s", ProjectKey)) : LearnersDictionaryFolder();
    }

    std::vector<int> StoredWordsMissingFromTheDictionary() const
    {
        TUnitList plan = StoredPlan();
        return WordsMissingFromTheDictionary(plan, DictionaryFolder());
    }

    // From the course's first screen, through the learner's words, where the plan adds a card. Returns its ID.
    int AddOwnCard()
    {
        Click("Words");
        EXPECT_EQ(run->NextNode(), WordFolder);
        Click("My words");
        EXPECT_EQ(run->NextNode(), MyWords);
        // The empty folder shows no tile.
        desktop.Xdotool({"windowactivate", "--sync", desktop.WaitForWindow(PlanWindow)});
        desktop.Key("ctrl+Insert");
        const int card = run->NextNode();
        desktop.Xdotool({"windowactivate", "--sync", frame});
        return card;
    }

    TTempFolder disk;
    TDesktop desktop;
    TSoundServer sound;
    QString frame;
    std::optional<TPlayerRun> run;
};

TEST_P(KilledPlayer, KeepsTheResultAndThePlace)
{
    Start();
    Click("Greetings");
    ASSERT_EQ(run->NextNode(), FirstUnit);
    Click(FirstItem);
    ASSERT_EQ(run->NextNode(), FirstExercise);
    Click(Gap);
    desktop.Type(RightAnswer);
    Click(CheckButton);
    ASSERT_TRUE(WaitFor([&] { return Stored(FirstExercise, "ContentResultSum") == "100"; })) << run->Errors();

    ASSERT_NO_FATAL_FAILURE(Kill());
    EXPECT_EQ(Stored(FirstExercise, "ContentResultSum"), "100");
    EXPECT_NE(Stored(FirstExercise, "Date"), "");
    EXPECT_EQ(Start(), FirstExercise);
    ASSERT_NO_FATAL_FAILURE(Close());
    EXPECT_EQ(Stored(FirstExercise, "ContentResultSum"), "100");
}

INSTANTIATE_TEST_SUITE_P(Player, KilledPlayer,
                         testing::Values(TKilledCourse{Store::Registry, false}, TKilledCourse{Store::Portable, false},
                                         TKilledCourse{Store::Folder, false}, TKilledCourse{Store::Registry, true},
                                         TKilledCourse{Store::Portable, true}, TKilledCourse{Store::Folder, true}),
                         Name);

class KilledPlayerWithOwnWords : public KilledPlayer
{
};

// A word's one result is kept on its node among all words, and every other node of the word has a copy.
TEST_P(KilledPlayerWithOwnWords, KeepsAGradedWord)
{
    Start();
    Click("Words");
    ASSERT_EQ(run->NextNode(), WordFolder);
    Click("All words");
    ASSERT_EQ(run->NextNode(), AllWords);
    Click("AppCaptionWordTranslation");
    // The words come in an order of chance.
    const int word = run->NextNode();
    ASSERT_GE(word, FirstWord);
    desktop.Type(QString("word%1").arg(word - FirstWord));
    desktop.Key("Return");
    const auto graded = [&] {
        const std::vector<TPropertyList> nodes = StoredNodes(word);
        return !nodes.empty() && std::ranges::all_of(nodes, [](const TPropertyList& node) {
            return node.ReadValue("ContentResultSum") == "100" && node.ReadValue("ContentAvailableCount") == "1" &&
                   node.ReadValue("Date") != "";
        });
    };
    ASSERT_TRUE(WaitFor(graded)) << run->Errors();

    ASSERT_NO_FATAL_FAILURE(Kill());
    EXPECT_TRUE(graded());
    Start();
    ASSERT_NO_FATAL_FAILURE(Close());
    EXPECT_TRUE(graded());
}

TEST_P(KilledPlayerWithOwnWords, KeepsAWordOfTheLearnersOwn)
{
    Start();
    const int newCard = AddOwnCard();
    desktop.Type("дом");
    desktop.Key("Tab");
    desktop.Type("house");
    desktop.Key("shift+Tab");
    desktop.Key("Return");
    const int card = run->NextNode();
    ASSERT_GE(card, 900'000) << newCard;
    const auto stored = [&] {
        const std::vector<TPropertyList> nodes = StoredNodes(card);
        const QString folder = DictionaryFolder();
        if (nodes.size() < 2 || !StoredNodes(newCard).empty() ||
            !FileExists(JoinPath(folder, TDictionaryInterface::DataFileName)))
            return false;
        TPlanCourse course(0, 3);
        course.UseLearnersDictionary(folder);
        const TDictionaryInfo* entry = course.Dictionary.FindWord("дом");
        return entry && entry->ID == card &&
               course.Dictionary.GetTranslations(card).value_or(TTranslations()).Primary == "house";
    };
    ASSERT_TRUE(WaitFor(stored)) << run->Errors();

    ASSERT_NO_FATAL_FAILURE(Kill());
    EXPECT_TRUE(stored());
    EXPECT_THAT(StoredWordsMissingFromTheDictionary(), testing::IsEmpty());
    EXPECT_EQ(Start(), card);
    ASSERT_NO_FATAL_FAILURE(Close());
    EXPECT_TRUE(stored());
}

// The learner confirms a new word that the dictionary cannot be written with, and is told so. The plan waits for the
// dictionary, whatever happens next.
TEST_P(KilledPlayerWithOwnWords, StoresNoPlanNamingAWordThatTheDictionaryCouldNotKeep)
{
    Start();
    const int newCard = AddOwnCard();
    const QString dictionary = JoinPath(DictionaryFolder(), TDictionaryInterface::DataFileName);
    ASSERT_TRUE(FileExists(dictionary));
    const auto setWritable = [&](bool on) { RunTool({"chattr", on ? "-i" : "+i", dictionary}); };
    setWritable(false);
    const TScopeExit thaw([&] { setWritable(true); });
    desktop.Type("дом");
    const std::size_t said = run->Said();
    desktop.Key("Return");
    const auto failures = [&] {
        const std::string errors = run->Errors().substr(said);
        int count = 0;
        for (std::size_t at = errors.find("Data.cds"); at != std::string::npos; at = errors.find("Data.cds", at + 1))
            ++count;
        return count;
    };
    ASSERT_TRUE(WaitFor([&] { return failures() >= 1; })) << run->Errors();
    // Once the learner has seen the box, the plan tries to store the change.
    for (int press = 0; press < 10 && failures() < 2; ++press) {
        desktop.Key("Escape");
        (void)WaitFor([&] { return failures() >= 2; }, 2'000);
    }
    ASSERT_GE(failures(), 2) << run->Errors();

    ASSERT_NO_FATAL_FAILURE(Kill());
    setWritable(true);
    EXPECT_THAT(StoredWordsMissingFromTheDictionary(), testing::IsSubsetOf({newCard})) << run->Errors();
}

INSTANTIATE_TEST_SUITE_P(Player, KilledPlayerWithOwnWords,
                         testing::Values(TKilledCourse{Store::Registry, true}, TKilledCourse{Store::Portable, true},
                                         TKilledCourse{Store::Folder, true}),
                         Name);

} // namespace
