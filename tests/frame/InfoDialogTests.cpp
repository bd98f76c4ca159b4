#include "base/program/RunOptions.h"
#include "coursedata/container/Bag.h"
#include "frame/dialogs/InfoDialog.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Streams.h"
#include "support/containers/ContainerWriter.h"
#include "support/http/HttpServer.h"
#include "support/plan/PlanCourse.h"

#include <gmock/gmock.h>

TEST(InfoDialog, ListsDevicesInOrderOfNamesWithTheirOwnDrivers)
{
    const struct
    {
        std::vector<std::pair<QString, TDeviceList::TDevice>> devices;
        const char* text;
    } cases[] = {
        {{{"Sound devices", {"HDA Intel", ""}},
          {"display adapters", {"radeon", "5.1"}},
          {"Display adapters", {"Amdgpu", ""}},
          {"Sound devices", {"hda intel", "2"}}},
         "display adapters\n"
         " \u2022  Amdgpu\n"
         " \u2022  radeon (Driver 5.1)\n"
         "Sound devices\n"
         " \u2022  hda intel (Driver 2)\n"
         " \u2022  HDA Intel"},
        {{}, ""},
        // Names are compared in capitals, so that a sign between the capitals and the small letters sorts after both.
        {{{"Sound_cards", {"HDA_Intel", ""}}, {"SoundBlaster", {"snd_hda", ""}}, {"Sound_cards", {"HDAudio", ""}}},
         "SoundBlaster\n"
         " \u2022  snd_hda\n"
         "Sound_cards\n"
         " \u2022  HDAudio\n"
         " \u2022  HDA_Intel"},
    };
    for (const auto& [devices, text] : cases) {
        TDeviceList list;
        for (const auto& [category, device] : devices)
            list.Add(category, device);
        EXPECT_EQ(list.Text(), QString::fromUtf8(text));
    }
}

// The line keeps its shape where the course leaves a part empty, so that support reads each part in its place.
TEST(InfoDialog, NamesTheCourseInOneShape)
{
    const struct
    {
        QString Series, Title, Version, Line;
    } cases[] = {
        {"English for beginners", "London", "1.0", "English for beginners - London (1.0)"},
        {"English for beginners", "London", "", "English for beginners - London ()"},
        {"", "London", "1.0", " - London (1.0)"},
        {"", "", "", " -  ()"},
    };
    for (const auto& [series, title, version, line] : cases)
        EXPECT_EQ(CourseLine(series, title, version), line);
}

TEST(InfoDialog, NamesALanguageAlsoUnderTheCLocale)
{
    const struct
    {
        QLocale Locale;
        QStringList Configured;
        QString Name;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Austria), {"fr_FR.UTF-8"}, "German"},
        {QLocale::c(), {"", "C.UTF-8", "POSIX", "fr_FR.UTF-8", "de_DE"}, "French"},
        {QLocale::c(), {"", "C.UTF-8"}, "English"},
        {QLocale::c(), {}, "English"},
    };
    for (const auto& [locale, configured, name] : cases)
        EXPECT_EQ(LanguageName(locale, configured), name) << configured.join(u',').toStdString();
}

// The kernel alone says little to support: the distribution goes first, where the system names one.
TEST(InfoDialog, NamesTheDistributionBeforeTheKernel)
{
    const QString debian =
        "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
        "VERSION=\"12 (bookworm)\"\nID=debian\n";
    const struct
    {
        QString OsRelease, Kernel, Release, Line;
    } cases[] = {
        {debian, "Linux", "6.1.0-28-amd64", "Debian GNU/Linux 12 (bookworm), Linux (Version 6.1 Build 0)"},
        {"NAME=Fedora\nVERSION=\"41 (Workstation)\"\n", "Linux", "6.11.4",
         "Fedora 41 (Workstation), Linux (Version 6.11 Build 4)"},
        {"NAME=Linux\n", "Linux", "7.3", "Linux (Version 7.3 Build 0)"},
        {"", "Linux", "5.15.167.4-microsoft", "Linux (Version 5.15 Build 167)"},
    };
    for (const auto& [osRelease, kernel, release, line] : cases)
        EXPECT_EQ(SystemLine(osRelease, kernel, release), line);
}

TEST(InfoDialog, NamesTheOpenContainersAndTheSystem)
{
    const TPlanCourse course;
    const TScopedValue runOptions(RunOptions(), {});
    TMemoryStream unnamed(TContainerWriter().Add("A.WAV", "wave").Bytes());
    Baggage().Open(unnamed);
    const QStringList lines = InformationLines();
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines[2], "Original");
    EXPECT_EQ(lines[3], "Baggage");
    const qsizetype gap = lines.indexOf(QString());
    ASSERT_GT(gap, 5);
    // A container read from memory has no location of its own.
    const QStringList containers = lines.mid(4, gap - 4);
    EXPECT_EQ(containers.count(QString::fromUtf8("«unnamed»")), 1) << containers.join(u'\n').toStdString();
    for (const QString& location : containers)
        EXPECT_THAT(location.toStdString(), testing::AnyOf(testing::EndsWith(".bag"), "«unnamed»"));
    EXPECT_THAT(lines[gap + 1].toStdString(),
                testing::MatchesRegex(".*Linux \\(Version [0-9]+\\.[0-9]+ Build [0-9]+\\)"));
    // After the processor and the memory, also where the tests run under the C locale.
    EXPECT_NE(lines[gap + 4], "C");

    // Started for a course's own program, the Player is the course's fix-up.
    const TScopedValue executable(RunOptions().CourseExecutable, QString("/opt/course/COURSE"));
    EXPECT_EQ(InformationLines()[2], "Fixup");
}

// Support reads the window off the learner's screen; the container is still fetched with its login.
TEST(InfoDialog, ListsARemoteContainerWithoutItsLogin)
{
    TPlanCourse course;
    THttpServer server(ServeFiles({{"a.bag", TContainerWriter().Add("A.WAV", "wave").Bytes()}}));
    course.Open(server.Url("/a.bag").replace("http://", "http://anna:geheim@"));
    ASSERT_EQ(course.ReadItem("a.wav"), "wave");
    EXPECT_EQ(server.TakeRequests().front().Header("authorization"), "Basic YW5uYTpnZWhlaW0=");

    const QStringList lines = InformationLines();
    EXPECT_TRUE(lines.contains(server.Url("/a.bag").replace("http://", "http://***@")))
        << lines.join(u'\n').toStdString();
    EXPECT_FALSE(lines.join(u'\n').contains("heim"));
}
