// The real Player's web pages, help topics and portal: the sample course, and small courses against a portal of our
// own on the loopback interface. What the pages show is read from the Player's check points.

#include "base/Folders.h"
#include "base/program/Commands.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Zip.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"
#include "support/http/HttpServer.h"
#include "support/player/PlayerRun.h"
#include "support/sound/SoundServer.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <regex>
#include <thread>

using testing::HasSubstr;

namespace {

constexpr char MagazineLink[] = "icon @MAG.HTM";
// Counted from the end of the options menu: "About", the two of the backup, then the upload.
constexpr int UploadFromTheEnd = 4;
constexpr int MagazineExercise = 1102;
constexpr int MagazineUnit = 1100;
constexpr int MyWordsFolder = 1810;
constexpr int FirstWord = 50001;

constexpr char TinyProjectKey[] = "ABC_0_17";
constexpr char UserName[] = "Ann Lee";
constexpr char Password[] = "p&ss w/rd";
constexpr char SessionID[] = "5a0c6f7e-1b2c-4d3e-8f90-a1b2c3d4e5f6";

std::string Png()
{
    QFile file(SourcePath("sample/artwork/sprites/taxi.svg"));
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

class WebPages : public testing::Test
{
protected:
    void Launch(const QStringList& parameters)
    {
        Run.emplace(parameters);
        ASSERT_NO_THROW(Run->NextNode());
    }

    void LaunchSample(const QString& bag, const QStringList& more = {})
    {
        Launch(QStringList{"/BAG=" + BuildPath("sample/" + bag)} + more);
    }

    void LaunchTiny(const QString& settings, const QStringList& more = {})
    {
        Disk.Write(
            "Course.exe",
            TinyCourse::Items(settings).Add("BYE.HTM", ExitPage).Add("DOT.SVG", Png()).Bytes({}, ExecutableStub()));
        Launch(QStringList{"/EXE=" + Disk.Path("Course.exe"), "/tagged"} + more);
    }

    // The plan of "/FILE" is a file on the desktop, with an element a line, which a test can change before a start.
    static void EditPlan(const std::function<std::string(std::string)>& change)
    {
        const QString path = DesktopPlanFolder() + "/SagiPlan.xml";
        SafeSave(path, change(ReadFileBytes(path)));
    }

    // Starts the sample in the face-lift layout at a node of the plan.
    void LaunchSampleAt(int parentID, int id, const QStringList& more = {})
    {
        LaunchSample("COURSE.BAG", QStringList{"/FILE"} + more);
        End();
        EditPlan([&](const std::string& plan) {
            return std::regex_replace(plan, std::regex(R"(CurrentID="\d+" CurrentParentID="\d+")"),
                                      Format("CurrentID=\"%d\" CurrentParentID=\"%d\"", id, parentID).toStdString());
        });
        Launch(QStringList{"/BAG=" + BuildPath("sample/COURSE.BAG"), "/FILE"} + more);
    }

    void ChooseUpload() const
    {
        ClickOn(Format("item %d", int(Command::Options)));
        for (int step = 0; step < UploadFromTheEnd; ++step)
            Desktop.Key("Up");
        Desktop.Key("Return");
        Desktop.Xdotool({"windowactivate", "--sync", Desktop.WaitForWindow("^Anmelden$")});
    }

    // A place that the Player's last screen says it has.
    void ClickOn(const QString& place) const { Desktop.Click(FrameWindow(), Run->Place(place).Center()); }

    QString FrameWindow() const { return Desktop.WaitForWindow("^English for beginners|^Tiny English"); }

    bool HasLoadedBrowser()
    {
        QFile maps(Format("/proc/%d/maps", int(Run->Id())));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
    }

    // The check point of a page that was loaded: the start of its address and how many of its pictures it shows.
    [[nodiscard]] bool WaitForPage(const std::string& window, const std::string& address, const std::string& pictures)
    {
        const std::regex line(window + " loaded " + RegexText(address) + "[^\n]* \\(pictures " + pictures + "\\)");
        return WaitFor([&] { return std::regex_search(Run->Errors(), line); });
    }

    static std::string RegexText(const std::string& text)
    {
        return std::regex_replace(text, std::regex(R"([.?*+^$()\[\]{}|\\])"), R"(\$&)");
    }

    static bool IsBoxActive()
    {
        TChildProcess query({"sh", "-c", "xprop -id $(xdotool getactivewindow) _NET_WM_STATE"});
        query.WaitForExit();
        return query.Output().find("MODAL") != std::string::npos;
    }

    // The message box is shown after its text went to standard error.
    void DismissBox() const
    {
        ASSERT_TRUE(WaitFor(IsBoxActive));
        Desktop.Key("Escape");
        ASSERT_TRUE(WaitFor([] { return !IsBoxActive(); }));
    }

    void End(int signal = SIGTERM)
    {
        Run->Signal(signal);
        ASSERT_EQ(Run->WaitForExit(), 0) << Run->Errors();
    }

    static constexpr char ExitPage[] = "<html><body><img src='DOT.SVG'><img src='bag:/etc/hostname'>"
                                       "<img src='bag:///etc/hostname'><img src='../../../../etc/hostname'>"
                                       "<img src='file:///etc/hostname'></body></html>";

    TDesktop Desktop;
    // The sample course listens: the learner has a microphone.
    TSoundServer Sound;
    TTempFolder Disk;
    std::optional<TPlayerRun> Run;
};

TEST_F(WebPages, ShowTheSamplesPortalPageMagazineAndExitPageWithTheirPictures)
{
    LaunchSampleAt(MagazineUnit, MagazineExercise);
    EXPECT_EQ(Run->ShownNodes(), std::vector{MagazineExercise});
    EXPECT_TRUE(WaitForPage("Portal", "file://", "1 of 1")) << Run->Errors();
    EXPECT_TRUE(HasLoadedBrowser());

    ClickOn(MagazineLink);
    // The page's fragment is the number of the learner's language, German, in which the sample opens.
    EXPECT_TRUE(WaitForPage("Netzine", "bag:/MAG.HTM#1", "1 of 1")) << Run->Errors();
    Desktop.WaitForWindow("^Am, is or are\\?$");

    Desktop.PressCloseBox(FrameWindow());
    EXPECT_TRUE(WaitForPage("Netzine", "bag:/BYE.HTM#1", "1 of 1")) << Run->Errors();
    Desktop.PressCloseBox(FrameWindow());
    ASSERT_EQ(Run->WaitForExit(), 0) << Run->Errors();
}

TEST_F(WebPages, F1ShowsAPageOfTheHelpOrATopicOfItsCompiledFile)
{
    const struct
    {
        const char* Bag;
        std::string Page;
    } cases[] = {
        {"COURSE.BAG", "chm:/start.htm"},
        {"CLASSIC.BAG", "file://" + BuildPath("share/player/sample/help/Help_D.htm").toStdString() + "#start"},
    };
    for (const auto& [bag, page] : cases) {
        LaunchSample(bag);
        Desktop.Xdotool({"windowactivate", "--sync", FrameWindow()});
        Desktop.Key("F1");
        EXPECT_TRUE(WaitForPage("Browser", page, "0 of 0")) << bag << Run->Errors();

        // The help takes the focus from the frame, which may keep it, or leave it with no window, for a moment.
        const QString frame = FrameWindow();
        QString help;
        ASSERT_TRUE(WaitFor([&] {
            help = Desktop.ActiveWindow();
            return !help.isEmpty() && help != frame;
        })) << bag;

        // Escape puts the help away, and leaves the course open.
        const auto helpShown = [&] {
            return Desktop.Xdotool({"search", "--onlyvisible", "--name", "."}).split(u'\n').contains(help);
        };
        ASSERT_TRUE(WaitFor(helpShown)) << bag;
        Desktop.Key("Escape");
        EXPECT_TRUE(WaitFor([&] { return !helpShown(); })) << bag;
        EXPECT_FALSE(FrameWindow().isEmpty()) << bag;
        End();
    }
}

// The help stays above the course's windows while the course runs, but not above its exit page.
TEST_F(WebPages, TheHelpMakesWayForTheExitPage)
{
    LaunchSample("COURSE.BAG");
    Desktop.Xdotool({"windowactivate", "--sync", FrameWindow()});
    Desktop.Key("F1");
    ASSERT_TRUE(WaitForPage("Browser", "chm:/start.htm", "0 of 0")) << Run->Errors();
    const QString help = Desktop.WaitForWindow("^A Weekend in London - Hilfe$");
    const auto helpShown = [&] {
        return Desktop.Xdotool({"search", "--onlyvisible", "--name", "."}).split(u'\n').contains(help);
    };
    ASSERT_TRUE(WaitFor(helpShown));

    Desktop.PressCloseBox(FrameWindow());
    ASSERT_TRUE(WaitForPage("Netzine", "bag:/BYE.HTM#1", "1 of 1")) << Run->Errors();
    EXPECT_FALSE(helpShown());
    Desktop.PressCloseBox(FrameWindow());
    ASSERT_EQ(Run->WaitForExit(), 0) << Run->Errors();
}

// The "?" of the microphone's settings opens the sample's help on them, in the language that the learner chose.
TEST_F(WebPages, TheMicrophonesSettingsOpenTheirTopicOfTheHelp)
{
    LaunchSample("COURSE.BAG");
    const std::size_t said = Run->Said();
    ClickOn(Format("item %d", int(Command::Options)));
    Desktop.ClickOnScreen(Run->WaitForMenuItem("Audio-Einstellungen", said).Center());
    Desktop.Click(Desktop.WaitForWindow("^SagiSpeech$"), {16, 12});
    EXPECT_TRUE(WaitForPage("Browser", "chm:/Calibrate.htm", "0 of 0")) << Run->Errors();
    Desktop.WaitForWindow("^A Weekend in London - Hilfe$");
    End();
    EXPECT_THAT(Run->Errors(), testing::Not(HasSubstr("Message box: Help")));
}

TEST_F(WebPages, WithoutTheBrowserModuleHelpAndPagesAreLeftOutAndTheLearnerIsToldOnce)
{
    // A library of the module that the system cannot load.
    Disk.Write("libs/libQt6WebEngineCore.so.6", "");
    const QByteArray before = qgetenv("LD_LIBRARY_PATH");
    qputenv("LD_LIBRARY_PATH", Disk.Path("libs").toUtf8());
    LaunchSample("CLASSIC.BAG");
    qputenv("LD_LIBRARY_PATH", before);

    const QString frame = FrameWindow();
    Desktop.Xdotool({"windowactivate", "--sync", frame});
    Desktop.Key("F1");
    ASSERT_TRUE(Run->WaitForMessage("Help system not initialized!")) << Run->Errors();
    DismissBox();
    Desktop.Xdotool({"windowactivate", "--sync", frame});
    Desktop.Key("F1");
    // The exit page is left out too, and the Player ends after the second topic was asked for.
    Desktop.PressCloseBox(frame);
    ASSERT_EQ(Run->WaitForExit(), 0) << Run->Errors();
    EXPECT_EQ(QString::fromStdString(Run->Errors()).count("Help system not initialized!"), 1) << Run->Errors();
    EXPECT_THAT(Run->Errors(), testing::Not(HasSubstr(" loaded ")));
}

TEST_F(WebPages, ACourseThatShowsNoPageNeverLoadsTheBrowser)
{
    // Without a page in the course or on the portal, the face-lift layout has nothing to show either.
    THttpServer portal([](const TServerRequest&) { return TServerReply{.Status = 404}; });
    std::size_t requests = 0;
    for (const bool faceLift : {false, true}) {
        LaunchTiny(Format("FaceLiftStyle = \"%s\"", faceLift ? "True" : "False"), {"/PORTALHOST=" + portal.Url()});
        // The portal is asked beside the first screen.
        if (faceLift) {
            EXPECT_TRUE(WaitFor([&] { return (requests += portal.TakeRequests().size()) > 0; }));
        }
        EXPECT_FALSE(HasLoadedBrowser()) << faceLift;
        End();
    }
    EXPECT_EQ(requests + portal.TakeRequests().size(), 1u);
}

// While the frame shows the portal page with only a thumbnail of the screen, the screen does not listen: the microphone
// is closed, and stays closed when the learner comes back to the program, until the screen itself is shown again.
TEST_F(WebPages, TheThumbnailOfTheScreenDoesNotListen)
{
    LaunchSample("COURSE.BAG");
    const auto listens = [&] { return Sound.MicrophoneStreams() == 1; };
    ASSERT_TRUE(WaitFor(listens)) << Run->Errors();

    // The item that ends the thumbnail's display takes the place of the one that began it.
    const TPoint thumbnailItem = Run->Place(Format("item %d", int(Command::ThumbnailModeOn))).Center();
    const QString frame = FrameWindow();
    Desktop.Click(frame, thumbnailItem);
    EXPECT_TRUE(WaitFor([&] { return Sound.MicrophoneStreams() == 0; }));
    Desktop.Xdotool({"windowminimize", "--sync", frame});
    Desktop.Xdotool({"windowactivate", "--sync", frame});
    ASSERT_TRUE(WaitFor([&] { return Desktop.ActiveWindow() == frame; }));
    EXPECT_FALSE(WaitFor(listens, 2'000));

    Desktop.Click(frame, thumbnailItem);
    EXPECT_TRUE(WaitFor(listens));
    End();
}

TEST_F(WebPages, TheFirstScreenDoesNotWaitForThePortal)
{
    TZipArchive page;
    page.Put("Portal.htm", "<html><body><table height='150'><tr><td>News</td></tr></table></body></html>");
    std::atomic<bool> held = true;
    THttpServer portal([&, archive = page.Write()](const TServerRequest&) {
        while (held)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TServerReply{.Body = archive};
    });
    const TScopeExit release([&] { held = false; });

    LaunchTiny("FaceLiftStyle = \"True\"", {"/PORTALHOST=" + portal.Url()});
    EXPECT_EQ(Run->ShownNodes().size(), 1u);
    // The request leaves beside the first screen, once the network module has loaded; its answer is still held.
    EXPECT_TRUE(WaitFor([&] { return portal.ConnectionCount() == 1; }));
    EXPECT_FALSE(HasLoadedBrowser());
    held = false;
    EXPECT_TRUE(WaitForPage("Portal", "file://", "0 of 0")) << Run->Errors();
    End();
}

TEST_F(WebPages, GiveNothingOutsideThePortalFolderOrTheContainers)
{
    TZipArchive page;
    page.Put("Portal.htm", "<html><body><table height='150'><tr><td><img src='pics/dot.svg'>"
                           "<img src='bag:/etc/hostname'><img src='file:///etc/hostname'>"
                           "<img src='../x'></td></tr></table></body></html>");
    page.Put("pics/dot.svg", Png());
    page.Put("../x", "escaped");
    THttpServer portal([archive = page.Write()](const TServerRequest&) { return TServerReply{.Body = archive}; });

    LaunchTiny("FaceLiftStyle = \"True\"\nExitPage = \"BYE.HTM\"", {"/PORTALHOST=" + portal.Url()});
    EXPECT_TRUE(WaitForPage("Portal", "file://", "1 of 4")) << Run->Errors();
    const QString folder = BuildLocalAppDataPath("Brightfold", TinyProjectKey);
    EXPECT_TRUE(FileExists(folder + "Portal/Portal.htm"));
    EXPECT_FALSE(FileExists(folder + "x"));
    const std::vector<TServerRequest> requests = portal.TakeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_THAT(requests[0].Target,
                testing::MatchesRegex(
                    "/lmsutils/lmsapi\\?m=request&REG=ABC_0_17&LANG=[0-9]+&CRS=[0-9]+&EL=[0-9]+&RC=[0-9]+&RS=[0-9]+"));

    Desktop.PressCloseBox(FrameWindow());
    EXPECT_TRUE(WaitForPage("Netzine", "bag:/BYE.HTM#", "1 of 5")) << Run->Errors();
    Desktop.PressCloseBox(FrameWindow());
    ASSERT_EQ(Run->WaitForExit(), 0) << Run->Errors();
}

TEST_F(WebPages, UploadThePlanWithTheDetailsOfOwnWordsAndOutliveAPortalThatIsGone)
{
    auto portal = std::make_optional<THttpServer>([](const TServerRequest& request) {
        if (request.Target.find("m=login") != std::string::npos)
            return TServerReply{
                .Body = Format(R"({"SESSION_ID":"%s","USER_ID":"41","USAGE_OWNER_ID":"7"})", SessionID).toStdString()};
        return TServerReply{.Body = "stored"};
    });
    const QStringList switches{"/FILE", "/PORTALHOST=" + portal->Url()};
    LaunchSample("COURSE.BAG", switches);
    End();
    EditPlan([](const std::string& plan) {
        const std::regex myWords(Format(R"((<wordfolder [^>]*ID="%d"[^>]*)/>)", MyWordsFolder).toStdString());
        EXPECT_TRUE(std::regex_search(plan, myWords));
        return std::regex_replace(plan, myWords,
                                  Format("$1>\n<word ID=\"%d\"/>\n</wordfolder>", FirstWord).toStdString());
    });

    LaunchSample("COURSE.BAG", switches);
    ChooseUpload();
    Desktop.Type(UserName);
    Desktop.Key("Tab");
    Desktop.Type(Password);
    Desktop.Key("Tab");
    Desktop.Key("space");
    Desktop.Key("Return");
    ASSERT_TRUE(Run->WaitForMessage("Ihre Ergebnisse wurden hochgeladen.")) << Run->Errors();
    DismissBox();

    const std::vector<TServerRequest> requests = portal->TakeRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Verb, "GET");
    EXPECT_EQ(requests[0].Target, "/lmsutils/lmsapi?m=login&u='Ann%20Lee'&pw='p%26ss%20w%2frd'");
    EXPECT_EQ(requests[1].Verb, "POST");
    EXPECT_EQ(requests[1].Target, "/lmsutils/lmsapi?m=upload&sid=5A0C6F7E-1B2C-4D3E-8F90-A1B2C3D4E5F6&u=41&uo=7");
    const TZipArchive upload = TZipArchive::Read(requests[1].Body);
    ASSERT_EQ(upload.Members().size(), 1u);
    const std::string& plan = upload.Members()[0].Bytes;
    EXPECT_EQ(upload.Members()[0].Name, "SagiPlan.xml");
    EXPECT_THAT(plan, HasSubstr(R"(PrimaryTranslation="Flughafen")"));
    EXPECT_THAT(plan, HasSubstr(R"(Word="airport" WordSentences="Tom is at the airport.")"));

    portal.reset();
    ChooseUpload();
    Desktop.Key("Return");
    ASSERT_TRUE(Run->WaitForMessage("Die Anmeldung ist fehlgeschlagen.")) << Run->Errors();
    DismissBox();
    EXPECT_TRUE(Run->IsRunning());
    End();

    for (QDirIterator file(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); file.hasNext();)
        EXPECT_THAT(ReadFileBytes(file.next()), testing::Not(HasSubstr(Password))) << file.filePath().toStdString();
    EXPECT_THAT(Run->Errors(), testing::Not(HasSubstr("w%2frd")));
}

} // namespace
