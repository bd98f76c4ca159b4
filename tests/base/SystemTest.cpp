#include "base/CommandLine.h"
#include "base/DebugIF.h"
#include "base/Folders.h"
#include "base/SystemHelpers.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Streams.h"
#include "platform/core/Trailer.h"
#include "support/common/Folders.h"
#include "support/common/Printers.h"

#include <QFile>
#include <QTimer>

#include <gmock/gmock.h>

#include <ctime>

namespace {

const QString DebugKey = "\\Software\\Brightfold\\Debug";

QString LogPath()
{
    return GetDesktopFolder() + "Debugger.log";
}

// Check points stay on and the log stays open until a process ends, so each run is a child process.
void RunWithCheckPoints(const char* errorOutput, std::vector<std::string> lines = {"Test.Run #1", "Test.Run #2"})
{
    const auto run = [&] {
        SwitchOnDebugCheckPoints();
        for (const std::string& line : lines)
            TracePoint(line);
        std::_Exit(0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), testing::Eq(std::string(errorOutput)));
}

constexpr auto BothCheckPoints = "Test.Run #1\nTest.Run #2\n";

} // namespace

TEST(DebugLog, AppearsOnlyWhenSwitchedOn)
{
    const TTempHome home;
    RunWithCheckPoints("");
    Registry::Write(DebugKey, "GenericCheckPoint", QString("1"));
    RunWithCheckPoints("");
    Registry::Write(DebugKey, "GenericCheckPoint", 1);
    RunWithCheckPoints(BothCheckPoints);
    EXPECT_FALSE(FileExists(LogPath()));

    Registry::Write(DebugKey, "Direct Logging", 1);
    RunWithCheckPoints(BothCheckPoints);
    RunWithCheckPoints(BothCheckPoints);
    EXPECT_EQ(ReadFileBytes(LogPath()), BothCheckPoints);
    EXPECT_FALSE(QFile::permissions(LogPath()).testAnyFlags(QFile::ReadGroup | QFile::ReadOther));
}

TEST(DebugLog, OneThatCannotBeWrittenStopsNothing)
{
    const TTempHome home;
    ForceDirectories(LogPath());
    Registry::Write(DebugKey, "GenericCheckPoint", 1);
    Registry::Write(DebugKey, "Direct Logging", 1);
    RunWithCheckPoints(BothCheckPoints);
}

TEST(DebugLog, GoesToThePortalOnlyWhenForcedAndIgnoresFailure)
{
    std::vector<std::string> posts;
    SetDebugLogPoster([&](const std::string& path, const std::string& body) {
        posts.push_back(path + ' ' + body);
        throw Exception("offline");
    });
    const TScopeExit removePoster([] { SetDebugLogPoster({}); });
    LogToPortal("quiet");
    LogToPortal("loud & data=x+y", true, true);
    ASSERT_EQ(posts.size(), 1);
    const std::string prefix = "/lmsutils/lmslog dir=debug&data=";
    ASSERT_TRUE(posts[0].starts_with(prefix));
    const std::string data = posts[0].substr(prefix.size());
    EXPECT_THAT(data, testing::Not(testing::ContainsRegex("[ &=+\n]")));
    EXPECT_THAT(QByteArray::fromPercentEncoding(QByteArray::fromStdString(data)).toStdString(),
                testing::MatchesRegex(R"(\[\] \[.+\|.*\] \[.*\|\$[0-9A-F]+\])"
                                      "\nloud & data=x\\+y"));
}

TEST(DebugLog, LeavesCredentialsOutOfEveryLine)
{
    const struct
    {
        std::string line;
        std::string logged;
    } cases[] = {
        {"THttpStream.Create: https://anna:Geheim1@host/x.bag", "THttpStream.Create: https://***@host/x.bag"},
        {"THttpStream.Destroy (http://anna:Ge@heim1@host/x.bag): 0 bytes",
         "THttpStream.Destroy (http://***@host/x.bag): 0 bytes"},
        {"Shown: http://host/x?to=anna@host and http://host/#a@b",
         "Shown: http://host/x?to=anna@host and http://host/#a@b"},
        {"GET /lmsutils/lmsapi?m=login&u='anna'&pw='Geheim%201'", "GET /lmsutils/lmsapi?m=login&u=***&pw=***"},
        {"> Authorization: Basic YW5uYTpHZWhlaW0x\r\n> Accept: */*", "> Authorization: ***\r\n> Accept: */*"},
        {"Password=Geheim1;USER=anna", "Password=***;USER=***"},
        {"TBaggage.OpenInternalStream #2", "TBaggage.OpenInternalStream #2"},
    };
    for (const auto& [line, logged] : cases)
        EXPECT_EQ(WithoutCredentials(line), logged);

    std::vector<std::string> posts;
    SetDebugLogPoster([&](const std::string&, const std::string& body) { posts.push_back(body); });
    const TScopeExit removePoster([] { SetDebugLogPoster({}); });
    LogToPortal(cases[0].line, true);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_THAT(posts[0], testing::Not(testing::HasSubstr("Geheim1")));

    const TTempHome home;
    Registry::Write(DebugKey, "GenericCheckPoint", 1);
    Registry::Write(DebugKey, "Direct Logging", 1);
    RunWithCheckPoints("THttpStream.Create: https://***@host/x.bag\n", {cases[0].line});
    EXPECT_EQ(ReadFileBytes(LogPath()), cases[0].logged + '\n');
}

TEST(DebugLog, ShowsAnAddressWithoutItsUserInfo)
{
    const struct
    {
        QString address;
        QString shown;
    } cases[] = {
        {"http://user:secret@host/course.bag", "http://***@host/course.bag"},
        {"HTTPS://anna@host:8443/course.bag", "HTTPS://***@host:8443/course.bag"},
        {"httpbag://u:pa:ss@host/course", "httpbag://***@host/course"},
        {"http://u:p@ss@host/course.bag", "http://***@host/course.bag"},
        {"http://u:p%40ss@host?x.bag", "http://***@host?x.bag"},
        {"http://u:p ss@host/course.bag", "http://***@host/course.bag"},
        {"http://host/courses/anna@home.bag", "http://host/courses/anna@home.bag"},
        {"http://host/course.bag", "http://host/course.bag"},
        // Without a scheme the Player opens a path from disk, and the message must name that file.
        {"user:secret@host/course.bag", "user:secret@host/course.bag"},
        {"/home/anna/mail@home/course.bag", "/home/anna/mail@home/course.bag"},
        {"C:\\Kurse\\a@b.bag", "C:\\Kurse\\a@b.bag"},
        {"", ""},
    };
    for (const auto& [address, shown] : cases)
        EXPECT_EQ(WithoutUserInfo(address), shown);
}

TEST(HexDump, ShowsDigitsCharactersAndTheCount)
{
    TMemoryStream stream(std::string("A\0B", 3));
    EXPECT_EQ(HexDumpStream(stream, 16, 32, false, 32), "41 00 42  A . B  (3 bytes)");
    EXPECT_EQ(HexDump(" \x7F\x80xyz", 3, true, 2), "20 7F  . \x7F \r\n80  . \r\n(6 bytes)");
    EXPECT_EQ(HexDump("", 32, false, 32), "");
    EXPECT_EQ(HexDump("ABCDEF", 4, false, 32), "41 42 43 44  A B C D  (6 bytes)");
    EXPECT_EQ(HexDump("ABC", 0, false, 32), " (3 bytes)");
}

TEST(CommandLine, FindsSwitchesAndTheirValues)
{
    const QStringList line = ParseCmdLine(R"(  /BAG="My Courses\a.bag"  "" /fresh -x /bag=b /Empty=)");
    EXPECT_EQ(line, (QStringList{"/BAG=My Courses\\a.bag", "/fresh", "-x", "/bag=b", "/Empty="}));
    EXPECT_TRUE(FindCmdLineSwitchEx("FRESH", line));
    EXPECT_FALSE(FindCmdLineSwitchEx("FRESH", line, {.IgnoreCase = false}));
    EXPECT_FALSE(FindCmdLineSwitchEx("BAG", line));
    EXPECT_FALSE(FindCmdLineSwitchEx("x", line));
    EXPECT_TRUE(FindCmdLineSwitchEx("x", line, {.Chars = ""}));
    EXPECT_EQ(GetCmdLineSwitchValue("bag", line), "My Courses\\a.bag");
    EXPECT_EQ(GetCmdLineSwitchValue("Empty", line), "");
    EXPECT_EQ(GetCmdLineSwitchValue("fresh", line), std::nullopt);
    EXPECT_EQ(GetCmdLineSwitchValue("T", {R"(/T="a ""b""")"}), "a \"b\"");
}

TEST(Folders, MacrosAndEscapesAreExpanded)
{
    const TTempHome home;
    const QString maker = GetShellFolder(ShellFolder::AppData) + "/Brightfold";
    const std::pair<QString, QString> cases[] = {
        {"<appdir>\\x.exe", maker + "\\x.exe"},
        {"<LaunchDir>|<AppOrvLmsDir>|%3CAppDir>", maker + "/Launcher|" + maker + "/orvlms|" + maker},
        {"<MobileDir>a<Unknown>", "a<Unknown>"},
        {"%41%zz%80%", "A%zz€%"},
        {"%2541", "%41"},
        {"/BAG=My Courses=1", "/BAG=\"My Courses=1\""},
        {"/BAG=\"a\" b", "/BAG=\"a\" b"},
    };
    for (const auto& [text, expanded] : cases)
        EXPECT_EQ(ExpandDirMacros(text), expanded);
}

TEST(Folders, UnwritableApplicationDataGivesWayToTheLowFolder)
{
    const TTempHome home;
    const QString data = GetShellFolder(ShellFolder::AppData);
    ForceDirectories(ExtractFilePath(data));
    SafeSave(data, "a file in the folder's place");
    EXPECT_EQ(BuildLocalAppDataPath("A", "B"), GetShellFolder(ShellFolder::Cache) + "/A/B/");
}

TEST(SystemHelpers, MasksMatchWithoutCase)
{
    const TTempFolder folder;
    for (const char* name : {"Pro/delta2.XML", "Pro/Delta1.xml", "Pro/Delta.xml/inner", "Pro/bare", "Pro/[a].txt"})
        folder.Write(name, "12345");
    const QString path = folder.Path() + "\\pro\\";
    EXPECT_EQ(ListFilesOnly(path + "Delta*.xml"), (QStringList{"Delta1.xml", "delta2.XML"}));
    EXPECT_EQ(ListFolderEntries(path + "delta.???", true), QStringList{path + "Delta.xml"});
    EXPECT_EQ(ListFilesOnly(path + "[a].*"), QStringList{"[a].txt"});
    EXPECT_EQ(ListFolderEntries(path + "*.*").size(), 5);
    EXPECT_EQ(ListFolderEntries(path + "*", false, true).size(), 7);
    EXPECT_EQ(ListFilesOnly(path + "missing\\*"), QStringList());
    EXPECT_EQ(GetFileSize64(path + "BARE"), 5);
    EXPECT_EQ(GetFileSize64(path + "missing"), -1);
}

TEST(SystemHelpers, VersionsComeFromTheTrailer)
{
    const TTempFolder folder;
    const QString program = folder.Write("Player", "code" + TExecutableTrailer{{18, 2, 0, 41}}.ToBytes());
    EXPECT_EQ(GetFileVersionStr(program), "18.2.0.41");
    EXPECT_EQ(GetFileVersionStr(program, "%d.%.2d"), "18.02");
    EXPECT_EQ(GetFileVersionStr(folder.Write("plain", "a file without any trailer")), "");
}

TEST(SystemHelpers, PumpingHandlesEventsWithoutSpinning)
{
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    const std::int64_t start = GetMilliseconds();
    const std::clock_t processorStart = std::clock();
    PumpMessagesFor(300);
    EXPECT_TRUE(handled);
    EXPECT_GE(GetMilliseconds() - start, 290);
    EXPECT_LT(std::clock() - processorStart, CLOCKS_PER_SEC / 10);
}
