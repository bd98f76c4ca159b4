#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "base/program/RunOptions.h"
#include "base/stores/ChunkStore.h"
#include "base/stores/IniFileRegistry.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/settings/PropertyTrustees.h"
#include "frame/profile/FolderStore.h"
#include "frame/profile/PortalPassword.h"
#include "frame/profile/StoredOptions.h"
#include "frame/profile/ZippedProfile.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/Text.h"
#include "support/common/Printers.h"
#include "support/plan/PlanCourse.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gmock/gmock.h>

#include <functional>

using testing::ElementsAre;

namespace {

enum class Store
{
    Folder,
    Portable,
    Registry
};

struct Profile : testing::Test
{
    std::unique_ptr<TProfileStore> Open(Store kind)
    {
        RunOptions().FolderProfile = RunOptions().PlanDeltaFiles = kind == Store::Folder;
        Settings().Transportable = kind == Store::Portable;
        Settings().ProfileFolder = Settings().PortableFolder = Files.Path() + u'/';
        return CreateProfileStore();
    }

    TPlanSnapshot PlanWithScore(int score)
    {
        TPlanCourse::Build(Plan, Folder(10, "", Exercises(GrammarExercise, 2)));
        Plan.StoreContentResult(10, GrammarExercise, score);
        TPlanSnapshot snapshot{TUnitList(), "columns"};
        Plan.BuildPlanDocument(snapshot.Document);
        return snapshot;
    }

    void Save(TProfileStore& store, int score)
    {
        TPlanSnapshot snapshot = PlanWithScore(score);
        store.Save(snapshot);
    }

    // -1 when no plan was restored.
    int RestoredScore(TProfileStore& store)
    {
        if (!store.RestorePlan([&](const TUnitList& plan) { return Plan.LoadPlan(plan) == LoadResult::Loaded; }))
            return -1;
        return Plan.FindNode(10, GrammarExercise)->Proxy.GetContentAverage();
    }

    // Leaves a change file for the score, as a run does that is killed.
    void ScoreWithoutSaving(int score) { ScoreInRun(score, ChangeFiles, nullptr); }

    // The run's store is told of its change files, as the frame does.
    void ScoreInRun(int score, TChangeFileWriter& writer, TProfileStore* run)
    {
        Host.Deltas.clear();
        Plan.StoreContentResult(10, GrammarExercise, score);
        Plan.SelectNode(10, GrammarExercise);
        for (const std::string& delta : Host.Deltas) {
            const QString path = writer.Write(Files.Path(), delta);
            if (run)
                run->TakeChangeFile(path, delta);
        }
    }

    void SetUp() override { Host.Plan = &Plan; }

    TPlanCourse Course;
    TTempFolder Files;
    TMemoryPlanHost Host;
    TSagiPlan Plan{Host};
    TChangeFileWriter ChangeFiles;
};

} // namespace

TEST_F(Profile, TheCoursesVoiceHoldsUntilTheLearnerChoosesAnother)
{
    for (const Store kind : {Store::Registry, Store::Portable}) {
        SCOPED_TRACE(int(kind));
        const auto store = Open(kind);
        LearnerOptions().ToggleAudio = true;
        store->LoadOptions(true);
        EXPECT_TRUE(LearnerOptions().ToggleAudio);

        LearnerOptions().ToggleAudio = false;
        Save(*store, 70);
        LearnerOptions().ToggleAudio = true;
        store->LoadOptions(true);
        EXPECT_FALSE(LearnerOptions().ToggleAudio);
    }
}

// Subtitles on where the course offers them, the plan on top on a small screen, and the course's voice.
TEST_F(Profile, AFirstStartGivesEveryStoreTheSameOptions)
{
    FrameState().SmallScreen = true;
    for (const bool subtitles : {true, false})
        for (const Store kind : {Store::Registry, Store::Portable, Store::Folder}) {
            SCOPED_TRACE(testing::Message() << "store " << int(kind) << ", subtitles " << subtitles);
            Settings().VideoTranscriptions = subtitles;
            const auto store = Open(kind);
            LearnerOptions() = {};
            LearnerOptions().ToggleAudio = true;
            store->LoadOptions(true);
            EXPECT_EQ(LearnerOptions().VideoTranscription, subtitles);
            EXPECT_TRUE(LearnerOptions().StayOnTop);
            EXPECT_TRUE(LearnerOptions().ToggleAudio);
            EXPECT_EQ(LearnerOptions().SavedState, asFolder);
        }
}

TEST_F(Profile, EveryStoreBringsBackPlanAndOptions)
{
    for (const Store kind : {Store::Registry, Store::Portable, Store::Folder}) {
        SCOPED_TRACE(int(kind));
        const auto store = Open(kind);
        EXPECT_EQ(RestoredScore(*store), -1);
        LearnerOptions() = {};
        LearnerOptions().SavedNodeID = 10;
        LearnerOptions().SavedState = asExercise;
        LearnerOptions().WindowX = 33;
        LearnerOptions().Translated = LearnerOptions().PortalPasswordStored = true;
        LearnerOptions().PortalPassword = "sécret";
        Save(*store, 70);

        LearnerOptions() = {};
        store->LoadOptions(true);
        EXPECT_FALSE(store->IsFirstRun());
        EXPECT_EQ(RestoredScore(*store), 70);
        EXPECT_EQ(store->LoadLayout(), kind == Store::Folder ? "" : "columns");
        EXPECT_EQ(LearnerOptions().SavedNodeID, 10);
        EXPECT_EQ(LearnerOptions().SavedState, asExercise);
        EXPECT_EQ(LearnerOptions().WindowX, 33);
        EXPECT_EQ(LearnerOptions().Translated, kind == Store::Registry);
        EXPECT_EQ(LearnerOptions().PortalPassword, kind == Store::Folder ? "" : "sécret");
    }
    EXPECT_TRUE(Course.Boxes.Texts.isEmpty());
}

// The calibration's mixer settings still load.
TEST_F(Profile, RegistryIsLeftAloneWithoutPersistentState)
{
    int mixerLoads = 0;
    SetOptionsCompanion({[&](const IRegistryObject&) { ++mixerLoads; }, {}});
    const auto store = Open(Store::Registry);
    LearnerOptions().WindowX = 33;
    Save(*store, 70);
    const std::string before = ReadFileBytes(Registry::FileName());
    Settings().PersistentState = false;
    LearnerOptions() = {};
    store->LoadOptions(true);
    EXPECT_EQ(LearnerOptions().WindowX, TLearnerOptions::None);
    EXPECT_EQ(mixerLoads, 1);
    EXPECT_EQ(RestoredScore(*store), -1);
    Save(*store, 10);
    EXPECT_EQ(ReadFileBytes(Registry::FileName()), before);
    SetOptionsCompanion({});
}

TEST_F(Profile, KeepsThePlanWindowsPlaceOnlyWhereThePlanHasAWindow)
{
    LearnerOptions().SagiPlanX = 40;
    for (const bool docked : {false, true}) {
        Settings().SagiPlanDocked = docked;
        TIniFileRegistry store;
        SaveOptions(store, OptionsShape::Ini);
        EXPECT_EQ(store.ValueExists(ProjectKey(), "SagiPlanX"), !docked);
    }
}

TEST_F(Profile, RegistryKeepsAnUnreadablePlanUnderAnotherKey)
{
    const QString key = BuildCourseRegistryKey(ProjectKey());
    for (const std::string cut : {"<?xml?>\n<course ID=\"1\">\n", "<?xml?>\n<course ID=\"2\">\n"}) {
        WriteChunkedValue(key, "SagiPlan", cut);
        EXPECT_EQ(RestoredScore(*Open(Store::Registry)), -1);
    }
    EXPECT_EQ(Course.Boxes.Texts.size(), 2);
    EXPECT_THAT(ReadChunkedValue(key + ".aside1", "SagiPlan"), testing::HasSubstr("\"1\""));
    EXPECT_THAT(ReadChunkedValue(key + ".aside2", "SagiPlan"), testing::HasSubstr("\"2\""));
}

// The plan's columns start afresh, and the save that follows does not write over the stored layout.
TEST_F(Profile, ALayoutThatCannotBeReadIsKeptAndReported)
{
    const QString key = BuildCourseRegistryKey(ProjectKey());
    const QString archive = Files.Path("SagiHeader.zip");
    const struct
    {
        Store kind;
        QString place, kept;
        std::function<void()> damage;
        std::function<std::string()> keptLayout;
    } cases[] = {
        {Store::Registry, key + "\\SagiHeader", key + ".aside1",
         [&] { Registry::Write(key + "\\SagiHeader000", "000", std::string("damaged")); },
         [&] { return std::get<std::string>(*Registry::Read(key + ".aside1\\SagiHeader000", "000")); }},
        {Store::Portable, archive, archive + ".unread", [&] { Files.Write("SagiHeader.zip", "damaged"); },
         [&] { return ReadFileBytes(archive + ".unread"); }},
    };
    for (const auto& [kind, place, kept, damage, keptLayout] : cases) {
        SCOPED_TRACE(int(kind));
        const auto store = Open(kind);
        Save(*store, 70);
        damage();
        EXPECT_EQ(store->LoadLayout(), "");
        ASSERT_EQ(Course.Boxes.Texts.size(), 1);
        EXPECT_THAT(Course.Boxes.Texts.takeFirst().toStdString(),
                    testing::StartsWith((place + " cannot be read, and is kept ").toStdString() +
                                        (kind == Store::Registry ? "in " : "as ") + kept.toStdString() + ".\n"));
        EXPECT_EQ(RestoredScore(*store), 70);
        Save(*store, 80);
        EXPECT_EQ(keptLayout(), "damaged");
        EXPECT_EQ(store->LoadLayout(), "columns");
    }
    EXPECT_TRUE(Course.Boxes.Texts.isEmpty());
}

// A layout that the store could read, but the plan could not.
TEST_F(Profile, ALayoutThatThePlanCannotReadIsKeptAndReported)
{
    const QString key = BuildCourseRegistryKey(ProjectKey());
    const QString archive = Files.Path("SagiHeader.zip");
    const struct
    {
        Store kind;
        std::string message;
        std::function<bool()> kept;
    } cases[] = {
        {Store::Registry, (key + "\\SagiHeader cannot be read, and is kept in " + key + ".aside1.\n").toStdString(),
         [&] { return ReadChunkedValue(key + ".aside1", "SagiHeader") == "columns"; }},
        {Store::Portable, (archive + " cannot be read, and is kept as " + archive + ".unread.\n").toStdString(),
         [&] { return FileExists(archive + ".unread"); }},
        {Store::Folder, {}, [] { return true; }},
    };
    for (const auto& [kind, message, kept] : cases) {
        SCOPED_TRACE(int(kind));
        const auto store = Open(kind);
        Save(*store, 70);
        store->SetLayoutAside("\"<?\" expected!");
        if (message.empty()) {
            EXPECT_TRUE(Course.Boxes.Texts.isEmpty());
            continue;
        }
        ASSERT_EQ(Course.Boxes.Texts.size(), 1);
        EXPECT_EQ(Course.Boxes.Texts.takeFirst().toStdString(), message + "\"<?\" expected!");
        EXPECT_EQ(store->LoadLayout(), "");
        EXPECT_EQ(RestoredScore(*store), 70);
        Save(*store, 80);
        EXPECT_TRUE(kept());
        EXPECT_EQ(store->LoadLayout(), "columns");
    }

    TZipArchive blankArchive;
    blankArchive.Put(PlanFileName, "<?xml?>\n<course ID=\"1\" NAME=\"Basics\">\n</course>\n");
    TZippedProfile blank(Files.Write("Basics.zip", blankArchive.Write()));
    TPlanSnapshot plan = PlanWithScore(60);
    blank.SaveAs(Files.Path("Mine.zip"), plan);
    const std::string saved = ReadFileBytes(Files.Path("Mine.zip"));
    TZippedProfile mine(Files.Path("Mine.zip"));
    mine.SetLayoutAside("\"<?\" expected!");
    ASSERT_EQ(Course.Boxes.Texts.size(), 1);
    EXPECT_EQ(Course.Boxes.Texts.takeFirst(), "SagiHeader.xml in " + mine.Path() +
                                                  " cannot be read, and the profile is kept as " + mine.Path() +
                                                  ".unread.\n\"<?\" expected!");
    EXPECT_EQ(ReadFileBytes(mine.Path() + ".unread"), saved);
}

TEST_F(Profile, PortableStoreFallsBackOnItsBackup)
{
    const auto store = Open(Store::Portable);
    Save(*store, 40);
    Save(*store, 90);
    const std::string cut = ReadFileBytes(Files.Path("SagiPlan.zip")).substr(0, 60);
    Files.Write("SagiPlan.zip", cut);

    EXPECT_EQ(RestoredScore(*store), 40);
    EXPECT_EQ(Course.Boxes.Texts.size(), 1);
    EXPECT_EQ(ReadFileBytes(Files.Path("SagiPlan.zip.unread")), cut);
}

TEST_F(Profile, FolderStoreMergesChangeFilesAndPassesADamagedOne)
{
    const auto store = Open(Store::Folder);
    store->Checkpoint(PlanWithScore(10).Document);
    ChangeFiles.Write(Files.Path(), "<?xml?>\r\n<delta>\r\n");
    ScoreWithoutSaving(80);

    for (int start = 0; start < 2; ++start) {
        LearnerOptions() = {};
        EXPECT_EQ(RestoredScore(*store), 80);
        EXPECT_EQ(LearnerOptions().SavedNodeID, GrammarExercise);
        EXPECT_THAT(Files.Names(), ElementsAre("Delta000000.xml.unread", "Registry.ini", "SagiPlan.xml"));
        EXPECT_EQ(Course.Boxes.Texts.size(), 1);
    }
}

// A change file that makes the plan unreadable, say one of a later release, costs only its own changes.
TEST_F(Profile, FolderStoreSetsAsideOnlyTheChangeFileThatThePlanCannotRead)
{
    const auto store = Open(Store::Folder);
    store->Checkpoint(PlanWithScore(10).Document);
    ScoreWithoutSaving(50);
    ChangeFiles.Write(Files.Path(), "<?xml version=\"1.0\"?>\r\n<delta>\r\n<parent ID=\"10\" Index=\"0\" "
                                    "Operation=\"Insert\">\r\n<gadget ID=\"5\"/>\r\n</parent>\r\n</delta>\r\n");
    ScoreWithoutSaving(80);

    EXPECT_EQ(RestoredScore(*store), 80);
    EXPECT_THAT(Files.Names(), ElementsAre("Delta000002.xml.unread", "Registry.ini", "SagiPlan.xml"));
    EXPECT_EQ(RestoredScore(*store), 80);
}

// Without the plan they belong to, change files cannot be merged; the run's own change files and its save, which
// clears the folder of change files, must not take them.
TEST_F(Profile, FolderStoreKeepsChangeFilesThatHaveNoPlan)
{
    const std::string orphan = "<?xml version=\"1.0\"?>\r\n<delta>\r\n</delta>\r\n";
    Files.Write("Delta000000.xml", orphan);
    const auto store = Open(Store::Folder);

    EXPECT_EQ(RestoredScore(*store), -1);
    ScoreInRun(50, ChangeFiles, store.get());
    Save(*store, 50);

    EXPECT_THAT(Files.Names(), ElementsAre("Delta000000.xml.unread", "Registry.ini", "SagiPlan.xml"));
    EXPECT_EQ(ReadFileBytes(Files.Path("Delta000000.xml.unread")), orphan);
}

// Two Players on one folder: the later start merges the earlier one's change files so far and writes its own under the
// same names. The earlier close then takes only what it wrote itself, and the later run's changes outlive its crash.
TEST_F(Profile, FolderStoreSavesOverOnlyTheChangeFilesOfItsOwnRun)
{
    const auto earlier = Open(Store::Folder);
    Save(*earlier, 10);
    EXPECT_EQ(RestoredScore(*earlier), 10);
    ScoreInRun(30, ChangeFiles, earlier.get());

    const auto later = Open(Store::Folder);
    TChangeFileWriter laterFiles;
    EXPECT_EQ(RestoredScore(*later), 30);
    ScoreInRun(80, laterFiles, later.get());
    const QStringList laterNames = Files.Names().filter(QRegularExpression("^Delta\\d+\\.xml$"));
    ASSERT_FALSE(laterNames.isEmpty());

    Save(*earlier, 30);
    EXPECT_EQ(Files.Names().filter(QRegularExpression("^Delta\\d+\\.xml$")), laterNames);
    EXPECT_EQ(RestoredScore(*Open(Store::Folder)), 80);
    EXPECT_THAT(Files.Names(), ElementsAre("Registry.ini", "SagiPlan.xml"));
}

TEST_F(Profile, FolderStoreDoesNotReplayWhatAnInterruptedSaveAlreadyHolds)
{
    const auto store = Open(Store::Folder);
    Save(*store, 10);
    ScoreWithoutSaving(50);
    Files.Write("SagiPlan.merged", PlanWithScore(95).Document.SaveToBytes());

    EXPECT_EQ(RestoredScore(*store), 95);
    EXPECT_THAT(Files.Names(), ElementsAre("Registry.ini", "SagiPlan.xml"));
}

TEST_F(Profile, FolderStoreDiscardsOnlyTheCoursesOwnPlan)
{
    const auto store = Open(Store::Folder);
    TPlanSnapshot plan = PlanWithScore(10);
    store->Checkpoint(plan.Document);
    store->DiscardPlan();
    EXPECT_THAT(Files.Names(), ElementsAre("Registry.ini", "SagiPlan.xml"));

    plan.Document.Params.WriteValue("Registry", "OTHER_1_1");
    store->Checkpoint(plan.Document);
    store->DiscardPlan();
    EXPECT_THAT(Files.Names(), ElementsAre("Registry.ini", "SagiPlan.OTHER_1_1.xml"));
}

// Two courses take turns with one folder: each finds its plan where it left it, with the change files of its last run.
TEST_F(Profile, FolderStoreKeepsThePlanOfEachCourseThatSharesIt)
{
    const QString ownParked = "SagiPlan." + ProjectKey() + ".xml";
    const auto store = Open(Store::Folder);
    TPlanSnapshot other = PlanWithScore(10);
    other.Document.Params.WriteValue("Registry", "OTHER_1_1");
    Files.Write("SagiPlan.xml", other.Document.SaveToBytes());
    ScoreWithoutSaving(80);
    TUnitList merged;
    merged.LoadFromBytes(other.Document.SaveToBytes());
    for (const QString& name : Files.Names().filter(QRegularExpression("^Delta\\d+\\.xml$"))) {
        TUnitList delta;
        delta.LoadFromBytes(ReadFileBytes(Files.Path(name)));
        merged.ApplyDelta(delta);
    }

    EXPECT_EQ(RestoredScore(*store), -1);
    EXPECT_THAT(Files.Names(), ElementsAre("SagiPlan.OTHER_1_1.xml"));
    EXPECT_EQ(ReadFileBytes(Files.Path("SagiPlan.OTHER_1_1.xml")), merged.SaveToBytes());
    Save(*store, 70);

    // What the other course's start does.
    ReplaceFile(Files.Path("SagiPlan.xml"), Files.Path(ownParked));
    ReplaceFile(Files.Path("SagiPlan.OTHER_1_1.xml"), Files.Path("SagiPlan.xml"));
    // A change file that the other course's run left behind is not this course's.
    TChangeFileWriter().Write(Files.Path(), ReadFileBytes(Files.Path("SagiPlan.xml")).substr(0, 10));

    EXPECT_EQ(RestoredScore(*store), 70);
    EXPECT_THAT(Files.Names(),
                ElementsAre("Delta000000.xml.unread", "Registry.ini", "SagiPlan.OTHER_1_1.xml", "SagiPlan.xml"));
    EXPECT_TRUE(Course.Boxes.Texts.isEmpty());
}

// The course's waiting plan comes back also where the plan in the folder cannot be read. Shift and Ctrl set it aside
// with the rest.
TEST_F(Profile, FolderStoreTakesBackItsWaitingPlanBehindAnUnreadableOne)
{
    const QString parked = "SagiPlan." + ProjectKey() + ".xml";
    const auto store = Open(Store::Folder);
    Files.Write(parked, PlanWithScore(60).Document.SaveToBytes());
    Files.Write("SagiPlan.xml", "<?xml?>\n<course ID=\"1\">\n");
    EXPECT_EQ(RestoredScore(*store), 60);
    EXPECT_EQ(Course.Boxes.Texts.size(), 1);
    EXPECT_THAT(Files.Names(), ElementsAre("SagiPlan.xml", "SagiPlan.xml.unread"));

    Files.Write(parked, PlanWithScore(60).Document.SaveToBytes());
    store->SetPlanAside();
    EXPECT_THAT(Files.Names(),
                testing::UnorderedElementsAre(parked + ".unread", "SagiPlan.xml.unread", "SagiPlan.xml.unread2"));
}

// A run that ends before its close keeps its options beside its first plan, so that the next start is no first one.
TEST_F(Profile, FolderStoreWritesTheOptionsWithTheFirstPlan)
{
    const auto store = Open(Store::Folder);
    ASSERT_TRUE(store->IsFirstRun());
    store->Checkpoint(PlanWithScore(10).Document);
    const auto next = Open(Store::Folder);
    EXPECT_FALSE(next->IsFirstRun());
    FrameState().FirstRun = true;
    next->LoadOptions(true);
    EXPECT_FALSE(FrameState().FirstRun);
}

// Options in UTF-16 without the mark read as nothing: each store keeps the file as it was before a save replaces it.
TEST_F(Profile, OptionsThatCannotBeReadWholeAreKeptAndReported)
{
    const QString text = "[" + ProjectKey() + "]\r\nItem=10\r\nAction=5\r\n";
    const std::string unmarked(reinterpret_cast<const char*>(text.utf16()), text.size() * sizeof(char16_t));
    const auto expectKept = [&](const QString& file, const QString& kept, const std::string& bytes) {
        EXPECT_EQ(LearnerOptions().SavedNodeID, 0);
        ASSERT_EQ(Course.Boxes.Texts.size(), 1);
        EXPECT_THAT(Course.Boxes.Texts.takeFirst().toStdString(),
                    testing::AllOf(testing::HasSubstr(file.toStdString()), testing::HasSubstr(" cannot be read whole"),
                                   testing::HasSubstr(" is kept as " + kept.toStdString())));
        EXPECT_EQ(ReadFileBytes(kept), bytes);
        QFile::remove(kept);
    };

    const QString options = Files.Path(OptionsFileName);
    for (const Store kind : {Store::Portable, Store::Folder}) {
        SCOPED_TRACE(int(kind));
        Files.Write(OptionsFileName, unmarked);
        const auto store = Open(kind);
        LearnerOptions() = {};
        store->LoadOptions(true);
        expectKept(options, options + ".unread", unmarked);
        Save(*store, 70);
        EXPECT_TRUE(TIniFileRegistry(options).ValueExists(ProjectKey(), "Item"));
    }

    TZipArchive archive;
    archive.Put(PlanFileName, "<?xml?>\n<course ID=\"1\" NAME=\"Basics\">\n</course>\n");
    TZippedProfile blank(Files.Write("Basics.zip", archive.Write()));
    TPlanSnapshot plan = PlanWithScore(60);
    blank.SaveAs(Files.Path("Mine.zip"), plan);
    archive = TZipArchive::Read(ReadFileBytes(Files.Path("Mine.zip")));
    archive.Put(OptionsFileName, unmarked);
    const QString profile = Files.Write("Mine.zip", archive.Write());
    LearnerOptions() = {};
    TZippedProfile(profile).LoadOptions(true);
    expectKept(profile, profile + ".unread", ReadFileBytes(profile));
}

TEST_F(Profile, ZippedTemplateBecomesAProfileWithALogin)
{
    const std::string settings = "ChildExecutable = \"evil.exe\"\r\nHelpPath = \"/tmp/%sevil.htm\"\r\n"
                                 "BaseRegistryKey = \"\\\\Software\\\\Other\"\r\nTestMode = \"True\"\r\n";
    TZipArchive archive;
    archive.Put("SagiPlan.xml", "<?xml?>\n<course ID=\"1\" NAME=\"Basics &#x0141;&#x00F3;d&#x017A;\">\n</course>\n");
    archive.Put("Options.ini", settings);
    TZippedProfile blank(Files.Write("Basics.zip", archive.Write()));
    EXPECT_EQ(blank.Name(), "Basics Łódź");
    EXPECT_EQ(RestoredScore(blank), -1);
    blank.OverrideCourseSettings();
    EXPECT_TRUE(ProjectInterface().GetOptions()->GetValue("TestMode").AsBoolean());
    for (const char* guarded : {"ChildExecutable", "HelpPath"})
        EXPECT_EQ(ProjectInterface().GetOptions()->GetValue(guarded).AsString(), "") << guarded;
    EXPECT_EQ(ProjectInterface().GetOptions()->GetValue("BaseRegistryKey").AsString(), "\\Software\\Brightfold");

    blank.SetLogin({" ../Юля ", " open "});
    EXPECT_FALSE(blank.ProposedFileName().contains(u'/'));
    EXPECT_FALSE(blank.CanSaveAs(Files.Path("./Basics.zip")));
    TPlanSnapshot plan = PlanWithScore(60);
    blank.SaveAs(Files.Path("Mine.zip"), plan);

    TZippedProfile mine(Files.Path("Mine.zip"));
    EXPECT_TRUE(mine.Accepts({"../юля", "open"}));
    EXPECT_FALSE(mine.Accepts({"../юля", "Open"}));
    EXPECT_FALSE(mine.Accepts({"Anna", "open"}));
    EXPECT_EQ(RestoredScore(mine), 60);
    EXPECT_EQ(*TZipArchive::Read(ReadFileBytes(mine.Path())).Find("Options.ini"), settings);
    EXPECT_THROW(mine.RestorePlan([](const TUnitList&) { return false; }), EAbort);
}

// A profile names its course's container by the name or the path that it had where the profile was made.
TEST_F(Profile, ZippedProfileFitsTheCourseWhoseContainerItsBaggageNames)
{
    const struct
    {
        const char* Baggage;
        bool Fits;
    } cases[] = {
        {"course0.bag", true},
        {"D:\\Kurse\\COURSE0.BAG", true},
        {"/media/cdrom/course0.bag", true},
        {"http://host/course0.bag", true},
        {"other.bag", false},
        {"", false},
    };
    for (const auto& [baggage, fits] : cases) {
        TZipArchive archive;
        archive.Put("SagiPlan.xml",
                    Format("<?xml?>\n<?params Baggage=\"%s\"?>\n<course ID=\"1\" NAME=\"T\">\n</course>\n", baggage)
                        .toStdString());
        EXPECT_EQ(TZippedProfile(Files.Write("Template.zip", archive.Write())).FitsCourse(), fits) << baggage;
    }
}

// The older check value has 16 bits: "4842" passes it for a profile locked with "Passwort".
TEST_F(Profile, ZippedProfileNeedsTheSaltedCheckAndGivesItToAnOlderProfile)
{
    TZipArchive archive;
    archive.Put("SagiPlan.xml", "<?xml?>\n<course ID=\"1\" NAME=\"Basics\">\n</course>\n");
    TZippedProfile blank(Files.Write("Basics.zip", archive.Write()));
    blank.SetLogin({"anna", "Passwort"});
    TPlanSnapshot plan = PlanWithScore(60);
    blank.SaveAs(Files.Path("Mine.zip"), plan);
    EXPECT_FALSE(TZippedProfile(Files.Path("Mine.zip")).Accepts({"anna", "4842"}));
    EXPECT_TRUE(TZippedProfile(Files.Path("Mine.zip")).Accepts({"anna", "Passwort"}));

    TZipArchive saved = TZipArchive::Read(ReadFileBytes(Files.Path("Mine.zip")));
    TUnitList document;
    document.LoadFromBytes(*saved.Find("SagiPlan.xml"));
    ASSERT_FALSE(document.Params.ReadValue("PasswordHash").empty());
    document.Params.Remove("PasswordHash");
    saved.Put("SagiPlan.xml", document.SaveToBytes());
    TZippedProfile older(Files.Write("Older.zip", saved.Write()));
    EXPECT_TRUE(older.Accepts({"anna", "Passwort"}));
    older.Save(plan);
    EXPECT_FALSE(TZippedProfile(Files.Path("Older.zip")).Accepts({"anna", "4842"}));
    EXPECT_TRUE(TZippedProfile(Files.Path("Older.zip")).Accepts({"anna", "Passwort"}));
}

TEST(PortalPassword, OpensOnlyUnchangedAndWithTheUsersKey)
{
    const QString sealed = EncryptPortalPassword("pässword");
    EXPECT_NE(EncryptPortalPassword("pässword"), sealed);
    EXPECT_EQ(DecryptPortalPassword(sealed), "pässword");
    EXPECT_EQ(DecryptPortalPassword(sealed.chopped(1) + (sealed.back() == u'0' ? u'1' : u'0')), "");

    QFile key(ExtractFilePath(Registry::FileName()) + "Portal.key");
    EXPECT_FALSE(key.permissions() & (QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(key.remove());
    EXPECT_EQ(DecryptPortalPassword(sealed), "");
}
