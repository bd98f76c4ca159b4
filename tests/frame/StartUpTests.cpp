// The switches of the command line and the containers that start-up opens with them.

#include "base/TextSettings.h"
#include "base/program/CourseSettings.h"
#include "base/program/MessageLog.h"
#include "base/program/RunOptions.h"
#include "base/stores/RealBytes.h"
#include "coursedata/container/BagErrors.h"
#include "frame/CourseStart.h"
#include "frame/profile/StoredOptions.h"
#include "platform/core/Registry.h"
#include "platform/core/ScopeExit.h"
#include "support/common/Replacements.h"
#include "support/containers/OpenCourse.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

// A container that counts as a course; the project table is only looked for.
TContainerWriter Course()
{
    return TContainerWriter().Add("_PRJ.ADB", "table");
}

} // namespace

TEST(StartUp, ReadsEachSwitchOnlyWithASlashAndTheFirstOfTwo)
{
    const struct
    {
        QStringList Parameters;
        bool Tagged, Fresh, Folder;
        const char *ThaiFont, *PortalHost, *Executable;
    } cases[] = {
        {{"-TAGGED", "TAGGED", "/TAGGED=1", "/freshly"}, false, false, false, "Tahoma", BuiltInPortalHost, ""},
        {{"/tAgGeD", "/Fresh", "/file"}, true, true, true, "Tahoma", BuiltInPortalHost, ""},
        // The first of two counts even where its value is empty.
        {{"/ThaiFont=", "/PORTALHOST=", "/EXE=", "/ThaiFont=Other", "/PORTALHOST=https://two", "/EXE=/opt/COURSE"},
         false,
         false,
         false,
         "Tahoma",
         BuiltInPortalHost,
         ""},
        {{"/ThaiFont=\"Angsana New\"", "/ThaiFont=Other", "/portalhost=https://one", "/PORTALHOST=https://two"},
         false,
         false,
         false,
         "Angsana New",
         "https://one",
         ""},
        {{"/ThaiFont=\"A\"\"B\"", "/EXE=\"/opt/course/COURSE\""},
         false,
         false,
         false,
         "A\"B",
         BuiltInPortalHost,
         "/opt/course/COURSE"},
    };
    // Reading the switches sets program-wide values, which later tests in the same process must not inherit.
    const TScopedValue runOptions(RunOptions(), {});
    const TScopedValue thaiFont(TextSettings().ThaiFontName, TextSettings().ThaiFontName);
    for (const auto& c : cases) {
        const TGlobalBaggage baggage;
        RunOptions() = {};
        ReadCommandLine(c.Parameters);
        const TRunOptions& run = RunOptions();
        const QString given = c.Parameters.join(' ');
        EXPECT_EQ(run.Tagged, c.Tagged) << given.toStdString();
        EXPECT_EQ(Baggage().Tagged, c.Tagged) << given.toStdString();
        EXPECT_EQ(run.FreshStart, c.Fresh) << given.toStdString();
        EXPECT_EQ(run.FolderProfile, c.Folder) << given.toStdString();
        EXPECT_EQ(run.PlanDeltaFiles, c.Folder) << given.toStdString();
        EXPECT_EQ(run.ThaiFontName, c.ThaiFont) << given.toStdString();
        EXPECT_EQ(run.PortalHost, c.PortalHost) << given.toStdString();
        EXPECT_EQ(run.CourseExecutable, c.Executable) << given.toStdString();
    }
}

TEST(StartUp, ATaggedRunKeepsTheMessageLogShutAndAnotherOpensItForPlanChangesOnly)
{
    for (const bool tagged : {false, true}) {
        const TGlobalBaggage baggage;
        std::vector<LogCategory> shown;
        LogCategory sent{};
        SetLogSink([&](const QString&, std::int64_t, LogKind) { shown.push_back(sent); });
        ReadCommandLine(tagged ? QStringList{"/TAGGED"} : QStringList{});
        for (const LogCategory category : {LogCategory::General, LogCategory::Recognizer, LogCategory::PlanChanges}) {
            sent = category;
            LogMessage("line", 0, LogKind::Information, category);
        }
        SetLogSink({});
        EXPECT_EQ(shown, tagged ? std::vector<LogCategory>{} : std::vector{LogCategory::PlanChanges}) << tagged;
    }
}

// Whether an unknown help topic is an error is settled by the program's own file, before the switches are read.
TEST(StartUp, LeavesTheHelpTipsStrictUnlessTheProgramCarriesItsCourse)
{
    const struct
    {
        bool CarriesCourse;
        QStringList Parameters;
        bool Tagged, Strict;
    } cases[] = {
        {false, {}, false, true},
        {false, {"/TAGGED"}, true, true},
        {true, {}, true, false},
        {true, {"/TAGGED"}, true, false},
    };
    for (const auto& c : cases) {
        const TGlobalBaggage baggage;
        Baggage().Tagged = c.CarriesCourse;
        RunOptions() = {};
        ReadCommandLine(c.Parameters);
        EXPECT_EQ(RunOptions().Tagged, c.Tagged) << c.CarriesCourse << " " << c.Parameters.join(' ').toStdString();
        EXPECT_EQ(RunOptions().StrictHelpTips, c.Strict)
            << c.CarriesCourse << " " << c.Parameters.join(' ').toStdString();
    }
}

TEST(StartUp, RefusesToRunWithoutACourse)
{
    const TTempFolder folder;
    const QString noProject = folder.Write("other.bag", TContainerWriter().Add("INTRO.WAV", "RIFF").Bytes());
    const struct
    {
        QStringList Parameters;
        const char* Message;
    } cases[] = {
        {{}, "Baggage object list empty!"},
        {{"/EXE="}, "Baggage object list empty!"},
        {{"/BAGGAGESCAN"}, "Baggage object list empty!"},
        {{"/BAG=" + noProject}, "Baggage does not contain a valid project!"},
    };
    for (const auto& [parameters, message] : cases) {
        const TGlobalBaggage baggage;
        RunOptions() = {};
        ReadCommandLine(parameters);
        EXPECT_THAT([&] { OpenCourseContainers(parameters); }, ThrowsMessage<EBaggage>(HasSubstr(message)))
            << parameters.join(' ').toStdString();
    }

    // A location that cannot be opened tells why in the reader's own words.
    const TGlobalBaggage baggage;
    const QStringList missing{"/BAG=" + folder.Path("missing.bag")};
    ReadCommandLine(missing);
    EXPECT_THROW(OpenCourseContainers(missing), std::exception);
    EXPECT_TRUE(Baggage().IsEmpty());
}

TEST(StartUp, TakesOnlyWholeLinesOfTheTwoSwitchesFromParamsCfg)
{
    const struct
    {
        const char* Lines;
        bool External;
    } cases[] = {
        {"/externalprofile\r\n", true},
        {"/FILE\r\n/EXTERNALPROFILE", true},
        {" /EXTERNALPROFILE\r\n/EXTERNALPROFILE \r\n/EXTERNALPROFILE=1\r\n", false},
    };
    for (const auto& [lines, external] : cases) {
        const TOpenCourse course(Course().Add("Params.cfg", lines));
        RunOptions() = {};
        ReadCommandLine({});
        OpenCourseContainers({});
        EXPECT_EQ(RunOptions().ExternalProfile, external) << lines;
        EXPECT_FALSE(RunOptions().FolderProfile) << lines;
    }
}

// A preference edited by hand into another kind counts as it converts; one that cannot keeps its default, and is named.
TEST(StartUp, TakesAMachinePreferenceOfAnotherKindAsItConverts)
{
    const auto preferences = [] {
        return std::vector<int>{RunOptions().DisablePortalUpdate, RunOptions().DisableLooping,
                                RunOptions().DummyWaveOutOpen, Settings().DontUseMixer};
    };
    const struct
    {
        TRegistryValue DisablePortalUpdate, DisableLooping, DummyWaveOutOpen, DontUseMixer;
        std::vector<int> read;
        const char* unreadable;
    } cases[] = {
        {QString("1"), RealToBytes(1.0), QString("2"), 5, {1, 1, 2, 1}, ""},
        {QString("0"), 0, RealToBytes(2.5), QString("True"), {0, 0, 2, 1}, ""},
        {QString("yes"),
         std::string(4, '\1'),
         std::string(2, '\1'),
         QString(" "),
         {0, 0, 0, 0},
         "\\Software\\Brightfold\\DisablePortalUpdate: Could not convert variant of type (String) into type (Boolean)\n"
         "\\Software\\Brightfold\\DisableLooping: Invalid data type for 'DisableLooping'\n"
         "\\Software\\Brightfold\\DummyWaveOutOpen: Unable to read existing value for: DummyWaveOutOpen\n"
         "\\Software\\Brightfold\\DontUseMixer: Could not convert variant of type (String) into type (Boolean)"},
    };
    Settings().BaseRegistryKey = "\\Software\\Brightfold";
    for (const auto& [portal, looping, waveOut, mixer, read, unreadable] : cases) {
        const QString key = BuildCourseRegistryKey();
        Registry::Write(key, "DisablePortalUpdate", portal);
        Registry::Write(key, "DisableLooping", looping);
        Registry::Write(key, "DummyWaveOutOpen", waveOut);
        Registry::Write(key, "DontUseMixer", mixer);
        RunOptions().DisablePortalUpdate = RunOptions().DisableLooping = Settings().DontUseMixer = true;
        RunOptions().DummyWaveOutOpen = 7;
        const TMessageBoxLog boxes;
        ReadMachinePreferences();
        EXPECT_EQ(preferences(), read) << unreadable;
        if (*unreadable)
            EXPECT_EQ(boxes.Texts, QStringList{"These values in " + Registry::FileName() +
                                               " cannot be read, and are taken as missing:\n" + unreadable});
        else
            EXPECT_TRUE(boxes.Texts.isEmpty()) << boxes.Texts.join(' ').toStdString();
    }
}
