// A learner at the real Player, with mouse and keyboard. The results are read from what the Player has stored.

#include "base/program/Commands.h"
#include "base/stores/ChunkStore.h"
#include "base/stores/IniFileRegistry.h"
#include "coursedata/course/UnitList.h"
#include "e2e/frame/SessionManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "platform/core/Zip.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/Printers.h"
#include "support/common/WaitFor.h"
#include "support/plan/PlanCourse.h"
#include "support/player/PlayerRun.h"
#include "support/sound/SoundServer.h"
#include "support/speech/SpeechData.h"

#include <QDir>
#include <QImage>
#include <QThread>

#include <gmock/gmock.h>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <iostream>

using namespace TinyCourse;
using testing::HasSubstr;
using testing::Not;

namespace {

enum class Store
{
    Registry,
    Folder,
    Portable,
    Zipped
};

enum class Layout
{
    Classic,
    FaceLift
};

void PrintTo(Store store, std::ostream* out)
{
    *out << std::array{"Registry", "Folder", "Portable", "Zipped"}[int(store)];
}

void PrintTo(Layout layout, std::ostream* out)
{
    *out << (layout == Layout::Classic ? "Classic" : "FaceLift");
}

struct TSpot
{
    TPoint Classic;
    TPoint FaceLift;
};

constexpr TSpot FirstItem{{170, 290}, {540, 360}};
constexpr TSpot Gap{{94, 207}, {538, 207}};
constexpr TSpot CheckButton{{420, 9}, {783, 22}};
// Within the plan, below its rows, in both layouts.
constexpr TPoint PlanTree{100, 550};

constexpr char ProjectKey[] = "ABC_0_17";
constexpr int FullScore = 100;

// As a window manager or a task bar passes on the learner's close: a request that the window's program answers.
void AskToClose(const QString& window)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const TScopeExit disconnect([connection] { xcb_disconnect(connection); });
    const auto atom = [connection](const char* name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
            std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window.toUInt(nullptr, 0);
    request.type = atom("WM_PROTOCOLS");
    request.data.data32[0] = atom("WM_DELETE_WINDOW");
    request.data.data32[1] = XCB_CURRENT_TIME;
    // Sent without a wait for the server, the request may be lost with the connection.
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(connection, xcb_send_event_checked(connection, 0, request.window, XCB_EVENT_MASK_NO_EVENT,
                                                             reinterpret_cast<const char*>(&request))),
        std::free);
    EXPECT_FALSE(error) << "X error " << int(error->error_code);
}

class Player : public testing::Test
{
protected:
    explicit Player(const TScreen& screen = UsualScreen) : Desktop(screen) {}

    void Install(Store store, Layout layout = Layout::Classic, QString settings = {}, int projectID = 17)
    {
        store_ = store;
        layout_ = layout;
        settings += Format("\nTransportable = \"%s\"\nFaceLiftStyle = \"%s\"",
                           store == Store::Portable ? "True" : "False", layout == Layout::FaceLift ? "True" : "False");
        Disk.Write("Course.exe", Items(settings, projectID).Bytes({}, ExecutableStub()));
        if (store == Store::Zipped) {
            Disk.Write("Config.ini", "[System]\r\nProfileDir=.\\Profiles\r\n");
            Disk.Write("Profiles/SagiPlan.xml", Structure("<?params Baggage=\"Course.exe\"?>\n"));
            RunTool({"7z", "a", "-tzip", "-sdel", "Blank.zip", "SagiPlan.xml"}, Disk.Path("Profiles"));
        }
    }

    void Launch()
    {
        QStringList parameters{"/EXE=" + Disk.Path("Course.exe"), "/tagged"};
        if (store_ == Store::Folder)
            parameters << "/FILE";
        if (store_ == Store::Zipped)
            parameters << "/EXTERNALPROFILE";
        Run.emplace(parameters);
    }

    // Returns the first node.
    int Start()
    {
        Launch();
        if (store_ == Store::Zipped) {
            ChooseFirstProfile();
            if (FileExists(PlanPath()))
                LogIn("secret");
        }
        return Run->NextNode();
    }

    void Activate(const QString& title)
    {
        Desktop.Xdotool({"windowactivate", "--sync", Desktop.WaitForWindow('^' + title + '$')});
    }

    void LogIn(const QString& keys)
    {
        Activate("AppCaptionLogin");
        Desktop.Type(keys);
        Desktop.Key("Return");
    }

    void ChooseFirstProfile()
    {
        Activate("AppOpenButton");
        Desktop.Key("Home");
        Desktop.Key("Return");
    }

    // The only window that is as wide as a screen.
    QString Frame()
    {
        QString frame;
        const auto find = [&] {
            TChildProcess list({"wmctrl", "-lG"});
            list.WaitForExit();
            for (const QString& line : QString::fromStdString(list.Output()).split(u'\n'))
                if (const QStringList fields = line.simplified().split(u' '); fields.value(4).toInt() >= 800)
                    frame = fields.first();
            return !frame.isEmpty();
        };
        EXPECT_TRUE(WaitFor(find));
        return frame;
    }

    void Click(const TSpot& spot) { Desktop.Click(Frame(), layout_ == Layout::Classic ? spot.Classic : spot.FaceLift); }

    void OpenFirstItem(int expected)
    {
        Click(FirstItem);
        ASSERT_EQ(Run->NextNode(), expected);
    }

    void SolveFirstExercise()
    {
        OpenFirstItem(FirstUnit);
        OpenFirstItem(FirstExercise);
        Click(Gap);
        Desktop.Type(RightAnswer);
        Click(CheckButton);
    }

    // From the options menu of the face-lift layout.
    void ChooseGerman()
    {
        const std::size_t said = Run->Said();
        Desktop.Click(Frame(), Run->Place(Format("item %d", int(Command::Options))).Center());
        const TRect german = Run->WaitForMenuItem("Deutsch", said);
        const std::size_t opened = Run->Said();
        Desktop.ClickOnScreen(german.Center());
        // The screen, shown anew in German, tells its places again.
        ASSERT_TRUE(WaitFor([&] { return Run->Said() > opened; }));
    }

    // The learner presses the close box of that window while the Player goes from the screen that the first item's
    // click leaves to the next. A debugger holds the Player just after the screen it leaves is gone, so that the close
    // request reaches it before the next screen is made.
    void CloseBetweenScreens(const QString& window)
    {
        TChildProcess debugger({"gdb", "-p", QString::number(Run->Id()), "-batch", "-nx", "-ex", "set pagination off",
                                "-ex", "break TStateMachineForm::HandleOnDestroy", "-ex", "echo Waiting\\n", "-ex",
                                "continue", "-ex", "shell wmctrl -i -c " + window + " && sleep 0.5", "-ex", "delete",
                                "-ex", "detach"});
        ASSERT_TRUE(WaitFor([&] { return debugger.Output().find("Waiting") != std::string::npos; }))
            << debugger.Output() << debugger.Errors();
        Click(FirstItem);
        ASSERT_TRUE(debugger.WaitForExit()) << debugger.Output() << debugger.Errors();
        ASSERT_THAT(debugger.Output(), HasSubstr("Breakpoint 1, ")) << debugger.Errors();
    }

    // The learner closes the start picture while the Player starts, after choosing the zipped profile: a debugger
    // holds the Player before it loads the learner's data, so that the request reaches it while it starts.
    void CloseWhileStarting()
    {
        const QString released = Disk.Path("released");
        Launch();
        Desktop.WaitForWindow("^AppOpenButton$");
        TChildProcess debugger({"gdb", "-p", QString::number(Run->Id()), "-batch", "-nx", "-ex", "set pagination off",
                                "-ex", "break TStateMachineForm::LoadUserProfile", "-ex", "echo Waiting\\n", "-ex",
                                "continue", "-ex", "shell until [ -e " + released + " ]; do sleep 0.05; done", "-ex",
                                "delete", "-ex", "detach"});
        ASSERT_TRUE(WaitFor([&] { return debugger.Output().find("Waiting") != std::string::npos; }))
            << debugger.Output() << debugger.Errors();
        ChooseFirstProfile();
        if (FileExists(PlanPath()))
            LogIn("secret");
        ASSERT_TRUE(WaitFor([&] { return debugger.Output().find("Breakpoint 1, ") != std::string::npos; }))
            << debugger.Output() << debugger.Errors();
        AskToClose(StartPicture());
        Disk.Write("released", "");
        ASSERT_TRUE(debugger.WaitForExit()) << debugger.Output() << debugger.Errors();
    }

    static QString StartPicture()
    {
        TChildProcess list({"wmctrl", "-l"});
        list.WaitForExit();
        for (const QString& line : QString::fromStdString(list.Output()).split(u'\n', Qt::SkipEmptyParts)) {
            const QString window = line.section(u' ', 0, 0);
            if (RunTool({"xprop", "-id", window, "_NET_WM_WINDOW_TYPE"}).find("SPLASH") != std::string::npos)
                return window;
        }
        ADD_FAILURE() << "No start picture is shown";
        return {};
    }

    void Close()
    {
        const bool isTemplate = store_ == Store::Zipped && !FileExists(PlanPath());
        Desktop.PressCloseBox(Frame());
        if (isTemplate) {
            LogIn("Ann\tsecret\tsecret");
            // The plan's window has the same title as the file dialog.
            ASSERT_TRUE(WaitFor([&] { return IsDialogActive("SagiPlan"); }));
            Desktop.Key("Return");
        }
        ASSERT_EQ(Run->WaitForExit(), 0) << Run->Errors();
    }

    void End(int signal)
    {
        Run->Signal(signal);
        ASSERT_EQ(Run->WaitForExit(), signal == SIGKILL ? -1 : 0) << Run->Errors();
    }

    void DismissBox(const QString& title)
    {
        Activate(title);
        Desktop.Key("Escape");
    }

    // Moves the mouse there without a click.
    void PointAt(const QString& window, TPoint spot) const
    {
        const TPoint target = Desktop.WindowBounds(window).TopLeft() + spot;
        Desktop.Xdotool({"mousemove", QString::number(target.X), QString::number(target.Y)});
    }

    bool IsActive(const QString& window) const
    {
        const QString active = Desktop.ActiveWindow();
        return !active.isEmpty() && active.toULongLong(nullptr, 0) == window.toULongLong(nullptr, 0);
    }

    // In the window manager's order from the bottom up.
    static bool IsAbove(const QString& upper, const QString& lower)
    {
        const QStringList stack = QString::fromStdString(RunTool({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}))
                                      .section(u'#', 1)
                                      .split(u',');
        const auto at = [&](const QString& window) {
            for (qsizetype i = 0; i < stack.size(); ++i)
                if (stack[i].trimmed().toULongLong(nullptr, 0) == window.toULongLong(nullptr, 0))
                    return i;
            return qsizetype(-1);
        };
        return at(lower) >= 0 && at(upper) > at(lower);
    }

    static bool IsDialogActive(const std::string& title)
    {
        TChildProcess query({"sh", "-c", "xprop -id $(xdotool getactivewindow) _NET_WM_NAME _NET_WM_STATE"});
        query.WaitForExit();
        const std::string properties = query.Output();
        return properties.find(title) != std::string::npos && properties.find("MODAL") != std::string::npos;
    }

    // Presses the key until the active dialog of that title is gone. Under load a key sent as the box takes the
    // focus can be lost, and the box then waits for ever; a box that stays after ten presses fails the test.
    bool AnswerDialog(const std::string& title, const QString& key) const
    {
        for (int press = 0; press < 10; ++press) {
            Desktop.Key(key);
            if (WaitFor([&] { return !IsDialogActive(title); }, 2'000))
                return true;
        }
        return false;
    }

    QString PlanPath() const
    {
        switch (store_) {
        case Store::Folder:
            return DesktopPlanFolder() + "/SagiPlan.xml";
        case Store::Portable:
            return Disk.Path(Format("SagiPlan/%s/SagiPlan.zip", ProjectKey));
        case Store::Zipped:
            return Disk.Path("Profiles/Ann@Blank.zip");
        default:
            return Registry::FileName();
        }
    }

    std::string StoredPlan() const
    {
        if (store_ == Store::Registry)
            return ReadChunkedValue(QString("\\Software\\Brightfold\\") + ProjectKey, "SagiPlan");
        const std::string bytes = ReadFileBytes(PlanPath());
        return store_ == Store::Folder ? bytes : *TZipArchive::Read(bytes).Find("SagiPlan.xml");
    }

    // -1 when the store has no such option.
    int StoredOption(const char* name)
    {
        QString file = PlanPath();
        switch (store_) {
        case Store::Registry: {
            const auto value = Registry::Read(QString("\\Software\\Brightfold\\") + ProjectKey, name);
            return value && std::holds_alternative<std::int32_t>(*value) ? std::get<std::int32_t>(*value) : -1;
        }
        case Store::Zipped:
            Disk.Write("Options.ini", *TZipArchive::Read(ReadFileBytes(file)).Find("Registry.ini"));
            file = Disk.Path("Options.ini");
            break;
        default:
            file = ExtractFilePath(file) + "Registry.ini";
        }
        return TIniFileRegistry(file).ReadInteger(ProjectKey, name, -1);
    }

    int StoredScore() const
    {
        TUnitList plan;
        plan.LoadFromBytes(StoredPlan());
        const TUnitList* exercise =
            plan.ForEachUnit([](TUnitList&, TUnitList& unit) { return unit.GetID() == FirstExercise; });
        return exercise ? std::atoi(exercise->Properties.ReadValue("ContentResultSum").c_str()) : -1;
    }

    TDesktop Desktop;
    TTempFolder Disk;
    std::optional<TPlayerRun> Run;

private:
    Store store_{};
    Layout layout_{};
};

class EveryStoreAndLayout : public Player, public testing::WithParamInterface<std::tuple<Store, Layout>>
{
};

class EveryStore : public Player, public testing::WithParamInterface<Store>
{
};

const auto AllStores = testing::Values(Store::Registry, Store::Folder, Store::Portable, Store::Zipped);

class PlayerOnASmallScreen : public Player
{
protected:
    PlayerOnASmallScreen() : Player(SmallScreen) {}
};

// Narrower than the classic frame without its plan.
class PlayerOnATinyScreen : public Player
{
protected:
    PlayerOnATinyScreen() : Player({"OnATinyScreen", {800, 700}}) {}
};

// Narrower than the classic frame with its docked plan.
class PlayerOnANarrowScreen : public Player, public testing::WithParamInterface<TScreen>
{
protected:
    PlayerOnANarrowScreen() : Player(GetParam()) {}
};

// A screen too small for the frame, which then scrolls; sideways too where it is narrower than the frame.
struct TScrollingFrame
{
    const char* Name;
    Layout FrameLayout;
    const char* Settings;
    TScreen Screen;
    bool Sideways;
};

class PlayerInAScrollingFrame : public Player, public testing::WithParamInterface<TScrollingFrame>
{
protected:
    PlayerInAScrollingFrame() : Player(GetParam().Screen) {}

    // Turns the wheel over the spot, and scrolls a step to the right where the frame can. Returns once the Player has
    // told its places again.
    void ScrollAway(const QString& frame, TPoint spot)
    {
        constexpr int notches = 10;
        const TPoint corner = Desktop.WindowBounds(frame).TopLeft();
        const auto pointAt = [&](TPoint at) {
            Desktop.Xdotool({"mousemove", QString::number(corner.X + at.X), QString::number(corner.Y + at.Y)});
        };
        pointAt(spot);
        Desktop.Xdotool({"click", "--repeat", QString::number(notches), "5"});
        if (GetParam().Sideways) {
            // On the sideways bar's right arrow, which lies left of the corner below the upright bar.
            const TRect bounds = Desktop.WindowBounds(frame);
            pointAt({bounds.Width() - 24, bounds.Height() - 6});
            Desktop.Xdotool({"click", "1"});
        }
        const std::size_t said = Run->Said();
        Desktop.Key("shift");
        ASSERT_TRUE(WaitFor([&] { return Run->Errors().find("Places again", said) != std::string::npos; }));
    }
};

void PrintTo(const TScrollingFrame& frame, std::ostream* out)
{
    *out << frame.Name;
}

} // namespace

TEST_P(EveryStoreAndLayout, KeepsPlaceAndScoreAndWindow)
{
    Install(std::get<Store>(GetParam()), std::get<Layout>(GetParam()));
    ASSERT_EQ(Start(), Root);
    ASSERT_NO_FATAL_FAILURE(SolveFirstExercise());
    const TRect window = Desktop.WindowBounds(Frame());
    ASSERT_NO_FATAL_FAILURE(Close());
    EXPECT_EQ(StoredScore(), FullScore);

    EXPECT_EQ(Start(), FirstExercise);
    EXPECT_EQ(Desktop.WindowBounds(Frame()), window);
    Close();
    EXPECT_EQ(StoredScore(), FullScore);
}

INSTANTIATE_TEST_SUITE_P(Player, EveryStoreAndLayout,
                         testing::Combine(AllStores, testing::Values(Layout::Classic, Layout::FaceLift)));

// When the test fails while a Player runs, says what the Player's threads are doing before the Player is ended.
class TThreadsOnFailure
{
public:
    explicit TThreadsOnFailure(std::optional<TPlayerRun>& run) : run_(run) {}
    ~TThreadsOnFailure()
    {
        if ((std::uncaught_exceptions() > exceptions_ || testing::Test::HasFailure()) && run_ && run_->IsRunning())
            std::cerr << "The Player's threads:\n" << Threads() << std::flush;
    }

private:
    std::string Threads() const
    {
        try {
            return RunTool({"gdb", "--batch", "--nx", "-p", QString::number(run_->Id()), "-ex", "thread apply all bt"});
        } catch (const std::exception& error) {
            return error.what();
        }
    }

    std::optional<TPlayerRun>& run_;
    int exceptions_ = std::uncaught_exceptions();
};

// tools/kill-player sets PLAYER_KILLS for a long run.
TEST_P(EveryStore, SurvivesKillsAtRandomMoments)
{
    const TThreadsOnFailure threads(Run);
    Install(GetParam());
    const std::int64_t launched = GetTickCount();
    Start();
    const int startUpMs = int(GetTickCount() - launched);
    ASSERT_NO_FATAL_FAILURE(SolveFirstExercise());
    ASSERT_NO_FATAL_FAILURE(Close());
    for (int kills = std::max(qEnvironmentVariableIntValue("PLAYER_KILLS"), 4); kills > 0; --kills) {
        // Every other kill falls into start-up, and the rest into the save at the end.
        if (kills % 2 == 0) {
            Launch();
            QThread::msleep(Random(startUpMs));
        } else {
            ASSERT_EQ(Start(), FirstExercise);
            Run->Signal(SIGTERM);
            ASSERT_TRUE(Run->WaitForMessage("TVekForm.WMModalResult #1"));
            QThread::usleep(Random(20'000));
        }
        Run->Signal(SIGKILL);
        ASSERT_TRUE(Run->WaitForExit());
        ASSERT_EQ(StoredScore(), FullScore);
        // Also so that the next Player does not find the killed one's profile dialog.
        Desktop.WaitUntilNoWindowIsListed();
    }
    EXPECT_EQ(Start(), FirstExercise);
    // What the killed saves left beside the profile goes with the next save.
    ASSERT_NO_FATAL_FAILURE(Close());
    EXPECT_EQ(QDir(ExtractFilePath(PlanPath())).entryList({".saving-*"}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}

TEST_P(EveryStore, ReportsAFullDiskAndKeepsTheOldProfile)
{
    Install(GetParam());
    Start();
    ASSERT_NO_FATAL_FAILURE(Close());
    const std::string before = ReadFileBytes(PlanPath());

    Start();
    // Its own output file is beyond the limit too, so the message is seen on the desktop.
    RunTool({"prlimit", "--pid", QString::number(Run->Id()), "--fsize=100"});
    Desktop.PressCloseBox(Frame());
    DismissBox("App.*Error.*");
    if (GetParam() == Store::Zipped)
        DismissBox("AppCaptionLogin"); // which would save it under another name
    // Back in the course, which the end of the session then leaves without a person to answer.
    Run->Signal(SIGTERM);
    EXPECT_EQ(Run->WaitForExit(), EXIT_FAILURE);
    EXPECT_EQ(ReadFileBytes(PlanPath()), before);
}

// The course starts in French, its first translation language; the learner picks German and the session ends.
TEST_P(EveryStore, KeepsTheLanguageChosenBeforeASigterm)
{
    Install(GetParam(), Layout::FaceLift);
    Start();
    // A zipped profile has its file once the learner has named it at a close.
    if (GetParam() == Store::Zipped) {
        ASSERT_NO_FATAL_FAILURE(Close());
        Start();
    }
    ASSERT_NO_FATAL_FAILURE(ChooseGerman());
    End(SIGTERM);
    EXPECT_EQ(StoredOption("TranslationLanguage"), LANG_GERMAN);
}

// A desktop's session manager has the Player save when the session is saved, which need not be at a logout: the Player
// saves and goes on. At a logout it saves again, and ends when the session manager says so.
TEST_F(Player, SavesWhenTheSessionIsSavedAndEndsOnlyWithTheSession)
{
    TSessionManager session;
    Install(Store::Registry, Layout::FaceLift);
    Start();
    ASSERT_TRUE(session.WaitForClient());
    ASSERT_NO_FATAL_FAILURE(SolveFirstExercise());
    const std::size_t checked = Run->Said();
    Desktop.Key("shift");
    ASSERT_TRUE(WaitFor([&] { return Run->Errors().find("Places again", checked) != std::string::npos; }));

    ASSERT_TRUE(session.SaveYourself(false));
    EXPECT_EQ(StoredScore(), FullScore);

    // The learner goes on.
    ASSERT_NO_FATAL_FAILURE(ChooseGerman());

    ASSERT_TRUE(session.SaveYourself(true));
    EXPECT_EQ(StoredOption("TranslationLanguage"), LANG_GERMAN);
    session.Die();
    EXPECT_EQ(Run->WaitForExit(), 0) << Run->Errors();
    EXPECT_EQ(StoredScore(), FullScore);
}

INSTANTIATE_TEST_SUITE_P(Player, EveryStore, AllStores);

// The end of a session may take the X server away before the Player has its SIGTERM, at the same moment, or while it
// closes, and the Player has then no display left to close with.
struct TDisplayLoss
{
    const char* Name;
    void (*End)(TDesktop& desktop, TPlayerRun& run);
};

void PrintTo(const TDisplayLoss& loss, std::ostream* out)
{
    *out << loss.Name;
}

class PlayerLosingItsDisplay : public Player, public testing::WithParamInterface<TDisplayLoss>
{
};

TEST_P(PlayerLosingItsDisplay, KeepsTheScore)
{
    Install(Store::Registry);
    Start();
    ASSERT_NO_FATAL_FAILURE(Close());
    ASSERT_EQ(Start(), Root);
    ASSERT_NO_FATAL_FAILURE(SolveFirstExercise());
    // Once the Player has handled the release of the button, the score is in its plan.
    const std::size_t said = Run->Said();
    Desktop.Key("shift");
    ASSERT_TRUE(WaitFor([&] { return Run->Errors().find("Places again", said) != std::string::npos; }));

    GetParam().End(Desktop, *Run);
    ASSERT_TRUE(Run->WaitForExit()) << Run->Errors();
    EXPECT_EQ(StoredScore(), FullScore) << Run->Errors();
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerLosingItsDisplay,
                         testing::Values(TDisplayLoss{"Alone",
                                                      [](TDesktop& desktop, TPlayerRun&) { desktop.EndServer(); }},
                                         TDisplayLoss{"BeforeTheSigterm",
                                                      [](TDesktop& desktop, TPlayerRun& run) {
                                                          desktop.EndServer();
                                                          run.Signal(SIGTERM);
                                                      }},
                                         TDisplayLoss{"AfterTheSigterm",
                                                      [](TDesktop& desktop, TPlayerRun& run) {
                                                          run.Signal(SIGTERM);
                                                          desktop.EndServer();
                                                      }},
                                         TDisplayLoss{"WhileTheScreenCloses",
                                                      [](TDesktop& desktop, TPlayerRun& run) {
                                                          run.Signal(SIGTERM);
                                                          ASSERT_TRUE(run.WaitForMessage("TVekForm.WMModalResult #1"));
                                                          desktop.EndServer();
                                                      }}),
                         [](const auto& info) { return std::string(info.param.Name); });

class StoreInAFolder : public Player, public testing::WithParamInterface<Store>
{
};

// The learner cancels a save that the store refuses, goes on where they were with the score, and saves it with a retry
// once the store takes it again.
TEST_P(StoreInAFolder, GoesOnAfterACancelledSaveAndSavesTheScoreOnARetry)
{
    Install(GetParam());
    Start();
    ASSERT_NO_FATAL_FAILURE(Close());
    ASSERT_EQ(Start(), Root);
    ASSERT_NO_FATAL_FAILURE(SolveFirstExercise());
    const QString folder = ExtractFilePath(PlanPath());
    const auto setWritable = [&](bool on) { RunTool({"chattr", on ? "-i" : "+i", folder}); };
    setWritable(false);
    const TScopeExit thaw([&] { setWritable(true); });

    Desktop.PressCloseBox(Frame());
    DismissBox("App.*Error.*");
    EXPECT_EQ(Run->NextNode(), FirstExercise);

    Desktop.PressCloseBox(Frame());
    Activate("App.*Error.*");
    setWritable(true);
    Desktop.Key("Return");
    ASSERT_EQ(Run->WaitForExit(), 0) << Run->Errors();
    EXPECT_EQ(StoredScore(), FullScore);
}

INSTANTIATE_TEST_SUITE_P(Player, StoreInAFolder, testing::Values(Store::Registry, Store::Portable));

// A learner on a template who does not want to log in at the end goes on with the course. The end of the session
// then does not wait for a login either, and ends the Player as it ends any other: a template's run is kept only once
// the learner names a file for it, and the template itself stays as it was.
TEST_F(Player, LetsTheLoginOfATemplateBeCancelled)
{
    Install(Store::Zipped);
    const std::string blank = ReadFileBytes(Disk.Path("Profiles/Blank.zip"));
    for (const bool cancelled : {false, true}) {
        ASSERT_EQ(Start(), Root);
        if (cancelled) {
            Desktop.PressCloseBox(Frame());
            DismissBox("AppCaptionLogin");
            EXPECT_EQ(Run->NextNode(), Root);
        }
        ASSERT_NO_FATAL_FAILURE(OpenFirstItem(FirstUnit));
        End(SIGTERM);
        Desktop.WaitUntilNoWindowIsListed();
        EXPECT_FALSE(FileExists(PlanPath())) << cancelled;
        EXPECT_EQ(ReadFileBytes(Disk.Path("Profiles/Blank.zip")), blank) << cancelled;
    }
}

// A course whose plan has no header hands on the learner's column layout from a course with one on the same profile,
// rather than store the columns that it hides for want of a header as hidden.
TEST_F(Player, APlanWithoutAHeaderHandsOnTheColumnLayout)
{
    const QString key = QString("\\Software\\Brightfold\\") + ProjectKey;
    Install(Store::Registry);
    ASSERT_EQ(Start(), Root);
    ASSERT_NO_FATAL_FAILURE(Close());
    const std::string withHeader = ReadChunkedValue(key, "SagiHeader");
    ASSERT_THAT(withHeader, HasSubstr("<column"));

    Install(Store::Registry, Layout::Classic, "ReducedSP = \"True\"");
    ASSERT_EQ(Start(), Root);
    ASSERT_NO_FATAL_FAILURE(Close());
    EXPECT_EQ(ReadChunkedValue(key, "SagiHeader"), withHeader);
}

// A column layout that the store reads whole and the plan cannot, as one without its XML declaration, is told and kept
// in both layouts; the close writes the columns that the plan shows beside it.
TEST_F(Player, KeepsAColumnLayoutThatThePlanCannotRead)
{
    const QString key = QString("\\Software\\Brightfold\\") + ProjectKey;
    int asides = 0;
    for (const Layout layout : {Layout::Classic, Layout::FaceLift}) {
        SCOPED_TRACE(int(layout));
        Install(Store::Registry, layout);
        ASSERT_EQ(Start(), Root);
        ASSERT_NO_FATAL_FAILURE(Close());
        const std::string stored = ReadChunkedValue(key, "SagiHeader");
        ASSERT_TRUE(stored.starts_with("<?xml")) << stored;
        const std::string undeclared = stored.substr(stored.find('\n') + 1);
        WriteChunkedValue(key, "SagiHeader", undeclared);

        Launch();
        ASSERT_TRUE(Run->WaitForMessage("\\SagiHeader cannot be read, and is kept in ")) << Run->Errors();
        DismissBox(Title);
        EXPECT_EQ(Run->NextNode(), Root);
        ASSERT_NO_FATAL_FAILURE(Close());
        EXPECT_EQ(ReadChunkedValue(key + Format(".aside%d", ++asides), "SagiHeader"), undeclared);
        EXPECT_THAT(ReadChunkedValue(key, "SagiHeader"),
                    testing::AllOf(testing::StartsWith("<?xml"), HasSubstr("<column")));
    }
}

TEST_F(Player, FolderStoreKeepsAScoreThroughKillsFromTheFirstRunOn)
{
    Install(Store::Folder);
    Start();
    ASSERT_NO_FATAL_FAILURE(SolveFirstExercise());
    ASSERT_TRUE(WaitFor([&] {
        return TChildProcess({"grep", "-rqi", "--include=*.xml", "ContentResultSum=\"100", ExtractFilePath(PlanPath())})
                   .WaitForExit() == 0;
    }));
    for (int kills = 0; kills < 2; ++kills) {
        End(SIGKILL);
        EXPECT_EQ(Start(), FirstExercise);
        EXPECT_EQ(StoredScore(), FullScore);
    }
}

TEST_F(Player, SetsACutPlanAsideAndKeepsAnotherCoursesPlanForIt)
{
    Install(Store::Folder);
    Start();
    End(SIGTERM);
    const std::string cut = StoredPlan().substr(0, StoredPlan().size() / 2);
    SafeSave(PlanPath(), cut);
    Launch();
    DismissBox(Title);
    EXPECT_EQ(Run->NextNode(), Root);
    End(SIGTERM);
    EXPECT_EQ(ReadFileBytes(PlanPath() + ".unread"), cut);

    const auto reread = [](const std::string& bytes) {
        TUnitList plan;
        plan.LoadFromBytes(bytes);
        return plan.SaveToBytes();
    };
    const std::string firstCoursesPlan = reread(StoredPlan());
    Install(Store::Folder, Layout::Classic, {}, 18);
    Launch();
    EXPECT_EQ(Run->NextNode(), Root);
    End(SIGTERM);
    EXPECT_THAT(Run->Errors(), Not(HasSubstr("AppMsgIncompatibleSagiPlan")));
    EXPECT_EQ(reread(ReadFileBytes(DesktopPlanFolder() + "/SagiPlan.ABC_0_17.xml")), firstCoursesPlan);
}

// The first run is killed once its plan is there: the next start has the plan and asks for no branch again.
TEST_F(Player, AsksForTheBranchOnceAlsoWhenTheFirstRunIsKilled)
{
    Install(Store::Folder, Layout::Classic, "BranchSelectionItems = \"Greetings,1100|Travel,1200\"");
    Launch();
    ASSERT_TRUE(WaitFor([&] { return IsDialogActive(Title); }));
    Desktop.Key("space");
    Desktop.Key("Return");
    ASSERT_EQ(Run->NextNode(), Root);
    ASSERT_TRUE(WaitFor([&] { return FileExists(PlanPath()); }));
    End(SIGKILL);

    Launch();
    EXPECT_EQ(Run->NextNode(), Root);
    EXPECT_THAT(StoredPlan(), Not(HasSubstr("Travel")));
    End(SIGTERM);
}

// A learner who takes turns with two courses on the same "/FILE" folder finds each where they left it.
TEST_F(Player, TwoCoursesInOneFolderEachKeepTheirPlan)
{
    const auto open = [&](int projectID) {
        Install(Store::Folder, Layout::Classic, {}, projectID);
        return Start();
    };
    ASSERT_EQ(open(17), Root);
    ASSERT_NO_FATAL_FAILURE(SolveFirstExercise());
    ASSERT_NO_FATAL_FAILURE(Close());
    ASSERT_EQ(open(18), Root);
    ASSERT_NO_FATAL_FAILURE(OpenFirstItem(FirstUnit));
    ASSERT_NO_FATAL_FAILURE(Close());
    for (int turn = 2; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        EXPECT_EQ(open(17), FirstExercise);
        EXPECT_EQ(StoredScore(), FullScore);
        ASSERT_NO_FATAL_FAILURE(Close());
        EXPECT_EQ(open(18), FirstUnit);
        EXPECT_EQ(StoredScore(), 0);
        ASSERT_NO_FATAL_FAILURE(Close());
        EXPECT_THAT(ReadFileBytes(DesktopPlanFolder() + "/SagiPlan.ABC_0_17.xml"), HasSubstr("ContentResultSum=\"100"));
    }
    EXPECT_THAT(Run->Errors(), Not(HasSubstr("AppMsgIncompatibleSagiPlan")));
}

TEST_F(Player, ZippedProfileRefusesAWrongPassword)
{
    Install(Store::Zipped);
    Start();
    ASSERT_NO_FATAL_FAILURE(Close());
    const std::string saved = ReadFileBytes(PlanPath());

    Launch();
    ChooseFirstProfile();
    LogIn("guess");
    EXPECT_TRUE(Run->WaitForMessage("AppMsgWrongCredentials"));
    End(SIGTERM);
    EXPECT_TRUE(Run->ShownNodes().empty());
    EXPECT_EQ(ReadFileBytes(PlanPath()), saved);
}

TEST_F(Player, TestModeAsksBeforeClosingButNotAtSigterm)
{
    Install(Store::Registry, Layout::FaceLift, "TestMode = \"True\"\nExitPage = \"BYE.HTM\"");
    Start();
    OpenFirstItem(FirstUnit);
    Desktop.PressCloseBox(Frame());
    ASSERT_TRUE(Run->WaitForMessage("AppMsgWarnOnClose"));
    DismissBox("App.*");
    OpenFirstItem(FirstExercise);
    Desktop.PressCloseBox(Frame());
    Desktop.WaitForWindow("^App");
    End(SIGTERM);
    EXPECT_EQ(Start(), FirstExercise);
}

struct TCloseBetweenScreens
{
    const char* Name;
    Layout Style;
    bool ThroughThePlan;
};

void PrintTo(const TCloseBetweenScreens& close, std::ostream* out)
{
    *out << close.Name;
}

class PlayerClosedBetweenScreens : public Player, public testing::WithParamInterface<TCloseBetweenScreens>
{
};

TEST_P(PlayerClosedBetweenScreens, EndsAndStartsAgainWhereTheLearnerWasGoing)
{
    Install(Store::Registry, GetParam().Style);
    Start();
    ASSERT_NO_FATAL_FAILURE(
        CloseBetweenScreens(GetParam().ThroughThePlan ? Desktop.WaitForWindow("^SagiPlan$") : Frame()));
    const std::optional<int> exit = Run->WaitForExit(15'000);
    if (!exit)
        End(SIGKILL);
    ASSERT_EQ(exit, 0) << Run->Errors();
    EXPECT_THAT(Run->ShownNodes(), Not(testing::Contains(FirstUnit)));
    EXPECT_EQ(Start(), FirstUnit);
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerClosedBetweenScreens,
                         testing::Values(TCloseBetweenScreens{"ClassicFrameClosedByThePlan", Layout::Classic, true},
                                         TCloseBetweenScreens{"FaceLiftFrame", Layout::FaceLift, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The question comes when the next screen would be made; a learner who stays gets that screen.
TEST_F(Player, TestModeAsksAlsoWhenClosedBetweenScreens)
{
    Install(Store::Registry, Layout::FaceLift, "TestMode = \"True\"");
    Start();
    ASSERT_NO_FATAL_FAILURE(CloseBetweenScreens(Frame()));
    ASSERT_TRUE(Run->WaitForMessage("AppMsgWarnOnClose"));
    DismissBox("App.*");
    EXPECT_EQ(Run->NextNode(), FirstUnit);
    End(SIGTERM);
}

// Closed while it starts, the Player ends before its first screen, without the exit page of a run, and leaves the
// learner's data as they were: a save would only put the defaults in place of what it has not loaded yet.
TEST_F(Player, EndsWhenClosedWhileItStartsAndKeepsTheLearnersData)
{
    Install(Store::Zipped, Layout::FaceLift);
    Start();
    OpenFirstItem(FirstUnit);
    ASSERT_NO_FATAL_FAILURE(Close());
    const std::string saved = ReadFileBytes(PlanPath());
    Install(Store::Zipped, Layout::FaceLift, "ExitPage = \"BYE.HTM\"");
    ASSERT_NO_FATAL_FAILURE(CloseWhileStarting());
    const std::optional<int> exit = Run->WaitForExit(15'000);
    if (!exit)
        End(SIGKILL);
    ASSERT_EQ(exit, 0) << Run->Errors();
    EXPECT_TRUE(Run->ShownNodes().empty());
    EXPECT_EQ(ReadFileBytes(PlanPath()), saved);
}

// The test mode asks then too; a learner who stays gets the course.
TEST_F(Player, TestModeAsksAlsoWhenClosedWhileItStarts)
{
    Install(Store::Zipped, Layout::Classic, "TestMode = \"True\"");
    ASSERT_NO_FATAL_FAILURE(CloseWhileStarting());
    ASSERT_TRUE(Run->WaitForMessage("AppMsgWarnOnClose")) << Run->Errors();
    DismissBox("App.*");
    EXPECT_EQ(Run->NextNode(), Root);
    End(SIGKILL);
}

TEST_F(Player, SavesBeforeTheExitPage)
{
    Install(Store::Registry, Layout::Classic, "ExitPage = \"BYE.HTM\"");
    Start();
    OpenFirstItem(FirstUnit);
    Desktop.PressCloseBox(Desktop.WaitForWindow("^SagiPlan$"));
    ASSERT_TRUE(WaitFor([&] { return IsDialogActive(Title); }));
    End(SIGKILL);
    EXPECT_EQ(Start(), FirstUnit);
}

TEST_F(Player, ShiftAndCtrlStartAfreshAndKeepTheOldPlan)
{
    Install(Store::Portable);
    Start();
    End(SIGTERM);
    const std::string oldPlan = ReadFileBytes(PlanPath());
    Desktop.Xdotool({"keydown", "shift", "keydown", "ctrl"});
    Start();
    EXPECT_EQ(ReadFileBytes(PlanPath() + ".unread"), oldPlan);
}

TEST_F(Player, SaysSoWhenItHasNoCourse)
{
    TPlayerRun run({});
    DismissBox("Baggage");
    EXPECT_EQ(run.WaitForExit(), EXIT_FAILURE);
    EXPECT_THAT(run.Errors(), HasSubstr("Baggage object list empty!"));
}

// Without all of its settings a course might keep the learner's data elsewhere or show another layout: it does not
// start, and says which line is wrong.
TEST_F(Player, TellsOfADamagedSettingsLineAndStopsWithoutTouchingTheProfile)
{
    Install(Store::Registry);
    Start();
    OpenFirstItem(FirstUnit);
    ASSERT_NO_FATAL_FAILURE(Close());
    const std::string saved = StoredPlan();
    const std::pair<const char*, const char*> cases[] = {
        {"VT = True", "\" expected but"},
        {"FolderItemLimit = \"many\"", "FolderItemLimit = \"many\": Could not convert"},
    };
    for (const auto& [line, message] : cases) {
        Install(Store::Registry, Layout::Classic, line);
        Launch();
        ASSERT_TRUE(Run->WaitForMessage(message)) << Run->Errors();
        DismissBox("Player");
        EXPECT_EQ(Run->WaitForExit(), EXIT_FAILURE);
        EXPECT_TRUE(Run->ShownNodes().empty());
        EXPECT_EQ(StoredPlan(), saved);
    }
}

TEST_F(Player, SaysOnceThatItHasNoMicrophoneAndRunsOn)
{
    Install(Store::Registry, Layout::Classic, "DisableRecognizer = \"False\"");
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + Disk.Path("no-sound-server").toUtf8());
    Launch();
    qputenv("PULSE_SERVER", server);
    ASSERT_TRUE(Run->WaitForMessage("AppMsgNoMicroPhone"));
    DismissBox("App.*");
    EXPECT_EQ(Run->NextNode(), Root);
    const std::string errors = Run->Errors();
    EXPECT_EQ(errors.find("AppMsgNoMicroPhone"), errors.rfind("AppMsgNoMicroPhone"));
    End(SIGTERM);
}

// The plan's full-duplex switch can be used only where the recognizer, when it was set up, found a sound card that
// records while it plays. Elsewhere it keeps its row, disabled: where nothing can play, and where the Player runs
// without a recognizer, having found no microphone.
TEST_F(Player, OffersFullDuplexOnlyWhereTheSoundCardRecordsWhileItPlays)
{
    // The options come first in the plan's tool bar.
    const QString settings =
        "DisableRecognizer = \"False\"\nGlobalDuplexHidden = \"False\"\nActionsToolButtonVisible = \"False\"";
    const struct
    {
        const char* Name;
        bool Microphone, Speaker;
    } cards[] = {{"records and plays", true, true}, {"records only", true, false}, {"no sound at all", false, false}};
    std::optional<TRect> calibrate;
    for (const auto& [name, microphone, speaker] : cards) {
        SCOPED_TRACE(name);
        Install(Store::Registry, Layout::Classic, settings);
        // The course with speech data that the recognizer can be set up with.
        TContainerWriter items = Items(settings);
        AddSpeechFiles(items, SourcePath("sample/speech"), BuildPath("sample/speech/MODEL.TAR"),
                       ReadFileBytes(SourcePath("sample/speech/dictionary.txt")));
        Disk.Write("Course.exe", items.Bytes({}, ExecutableStub()));
        std::optional<TSoundServer> sound;
        const QByteArray server = qgetenv("PULSE_SERVER");
        if (microphone)
            sound.emplace();
        else
            qputenv("PULSE_SERVER", "unix:" + Disk.Path("no-sound-server").toUtf8());
        if (!speaker)
            qputenv("PULSE_SINK", "no-speaker");
        Launch();
        qunsetenv("PULSE_SINK");
        qputenv("PULSE_SERVER", server);
        if (!microphone) {
            ASSERT_TRUE(Run->WaitForMessage("AppMsgNoMicroPhone"));
            DismissBox("App.*");
        }
        ASSERT_EQ(Run->NextNode(), Root) << Run->Errors();
        const std::size_t said = Run->Said();
        Desktop.Click(Desktop.WaitForWindow("^SagiPlan$"), {8, 8});
        // The item below it lies where it lies with the switch enabled.
        const TRect below = Run->WaitForMenuItem("AppCaptionCalibrate", said);
        EXPECT_EQ(below, calibrate.value_or(below));
        calibrate = below;
        const std::string menu = Run->Errors().substr(said);
        EXPECT_EQ(menu.find("Place menu AppCaptionDuplex ") != std::string::npos, microphone && speaker) << menu;
        Desktop.Key("Escape");
        End(SIGTERM);
    }
}

// Whatever fails in setting up the recognizer, an item of the container or the speech data themselves, the learner is
// told so and the Player ends at once: without its exit page, without a screen, and leaving the learner's plan as it
// was. A damaged dictionary is told by the line that the speech library could not read.
TEST_F(Player, EndsAfterTellingThatTheRecognizerCannotBeSetUp)
{
    const TSoundServer microphone;
    Install(Store::Registry);
    Start();
    OpenFirstItem(FirstUnit);
    ASSERT_NO_FATAL_FAILURE(Close());
    const std::string saved = StoredPlan();
    const auto withDictionary = [](std::string dictionary) {
        return [dictionary](TContainerWriter& items) {
            AddSpeechFiles(items, SourcePath("sample/speech"), BuildPath("sample/speech/MODEL.TAR"), dictionary);
        };
    };
    const struct
    {
        const char* Course;
        std::function<void(TContainerWriter&)> AddSpeechData;
        const char* Message;
    } courses[] = {
        {"without speech data", [](TContainerWriter&) {}, "TBaggageStream.Create failed"},
        {"with a damaged speech table", [](TContainerWriter& items) { items.Add("HAPIDATA.ADB", "not a table"); },
         "Stream read error"},
        {"with a damaged dictionary", withDictionary("<s> sil\n\x01\x02\xff ZZ sil\n"),
         "HAPI error: Line 2 of the dictionary has the unknown phone \"ZZ\""},
    };
    const QString settings = "DisableRecognizer = \"False\"\nExitPage = \"BYE.HTM\"";
    for (const auto& [course, addSpeechData, message] : courses) {
        SCOPED_TRACE(course);
        Install(Store::Registry, Layout::Classic, settings);
        TContainerWriter items = Items(settings);
        items.Add("BYE.HTM", "<html><body><a href='#' onclick='window.close()'>OK</a></body></html>");
        addSpeechData(items);
        Disk.Write("Course.exe", items.Bytes({}, ExecutableStub()));
        Launch();
        ASSERT_TRUE(WaitFor([&] { return IsDialogActive(Title); })) << Run->Errors();
        ASSERT_TRUE(AnswerDialog(Title, "Return")) << Run->Errors();
        EXPECT_EQ(Run->WaitForExit(), EXIT_FAILURE) << Run->Errors();
        EXPECT_THAT(Run->Errors(), HasSubstr(message));
        EXPECT_TRUE(Run->ShownNodes().empty());
        EXPECT_EQ(StoredPlan(), saved);
    }
}

// The screen is lower than the classic frame, which scrolls and is the wider by its scroll bar.
TEST_F(PlayerOnASmallScreen, ArrangingTheWindowsKeepsTheScrollingClassicFrameWithinTheScreen)
{
    Install(Store::Registry);
    ASSERT_EQ(Start(), Root);
    const QString frame = Frame();
    const QString plan = Desktop.WaitForWindow("^SagiPlan$");
    // Away from where the arrangement puts it, which may be where it began.
    Desktop.Xdotool({"windowmove", "--sync", plan, "100", "40"});
    const TRect planMoved = Desktop.WindowBounds(plan);
    Desktop.Xdotool({"windowactivate", "--sync", frame});
    Desktop.Key("ctrl+shift+w");
    ASSERT_TRUE(WaitFor([&] { return Desktop.WindowBounds(plan) != planMoved; }));
    EXPECT_LE(Desktop.WindowBounds(frame).Right, SmallScreen.Size.Width);
    End(SIGTERM);
}

// A docked plan and a screen are as wide as this screen before the frame's scroll bar is added. The plan makes room
// for the bar, so that the last button of the screen's navigation bar lies in sight, where the screen tells it is.
TEST_F(PlayerOnASmallScreen, KeepsTheClassicFrameWithItsDockedPlanWithinTheScreen)
{
    Install(Store::Registry, Layout::Classic, "SagiPlanDocked = \"True\"");
    ASSERT_EQ(Start(), Root);
    const QString frame = Frame();
    const TRect bounds = Desktop.WindowBounds(frame);
    EXPECT_GE(bounds.Left, 0);
    EXPECT_LE(bounds.Right, SmallScreen.Size.Width);
    Desktop.Click(frame, Run->Place("name Greetings").Center());
    ASSERT_EQ(Run->NextNode(), FirstUnit);
    Desktop.Click(frame, Run->Place(Format("item %d", int(Command::Next))).Center());
    EXPECT_EQ(Run->NextNode(), SecondUnit);
    End(SIGTERM);
}

// There is no room beside the frame: it keeps its left edge on the screen, and the plan its width.
TEST_F(PlayerOnATinyScreen, ArrangingTheWindowsKeepsTheFrameAndThePlanOnTheScreen)
{
    Install(Store::Registry);
    ASSERT_EQ(Start(), Root);
    const QString frame = Desktop.WaitForWindow(QString("^") + Title + "$");
    const QString plan = Desktop.WaitForWindow("^SagiPlan$");
    const TRect planBefore = Desktop.WindowBounds(plan);
    // Away from where the arrangement puts it, which may be where it began.
    Desktop.Xdotool({"windowmove", "--sync", plan, "100", "40"});
    const TRect planMoved = Desktop.WindowBounds(plan);
    Desktop.Xdotool({"windowactivate", "--sync", frame});
    Desktop.Key("ctrl+shift+w");
    ASSERT_TRUE(WaitFor([&] { return Desktop.WindowBounds(plan) != planMoved; }));
    const TRect planAfter = Desktop.WindowBounds(plan);
    EXPECT_EQ(planAfter.Width(), planBefore.Width());
    EXPECT_LE(planAfter.Bottom, 700 - 60);
    EXPECT_GE(Desktop.WindowBounds(frame).Left, 0);
    End(SIGTERM);
}

// Cut down to the screen's size, the frame scrolls. Moved partly off the screen by the learner, it comes back whole at
// the next start.
TEST_P(PlayerOnANarrowScreen, BringsTheClassicFrameWithItsDockedPlanBackOntoTheScreen)
{
    Install(Store::Registry, Layout::Classic, "SagiPlanDocked = \"True\"");
    ASSERT_EQ(Start(), Root);
    Desktop.Xdotool({"windowmove", "--sync", Frame(), "150", "100"});
    ASSERT_GT(Desktop.WindowBounds(Frame()).Left, 100);
    ASSERT_NO_FATAL_FAILURE(Close());

    ASSERT_EQ(Start(), Root);
    const TRect bounds = Desktop.WindowBounds(Frame());
    EXPECT_GE(bounds.Left, 0);
    EXPECT_LE(bounds.Right, GetParam().Size.Width);
    EXPECT_LE(bounds.Bottom, GetParam().Size.Height);
    End(SIGTERM);
}

// The first is high enough for the frame.
INSTANTIATE_TEST_SUITE_P(Player, PlayerOnANarrowScreen,
                         testing::Values(TScreen{"OnANarrowScreen", {1000, 800}}, SmallScreen),
                         [](const auto& info) { return ScreenTestName(info.param); });

// The dark styles cut a long tile caption. It shows whole over the tile while the mouse rests there, and not under the
// mouse alone: the window system tells the screen that the mouse has left it for what covers it.
TEST_F(Player, ShowsACutTileCaptionWholeWhileTheMouseRestsOnIt)
{
    const QString caption = "Greetings and small talk at the airport";
    Install(Store::Registry);
    Disk.Write("Course.exe", ItemsWithContent(Folder(FirstUnit, "NAME=\"" + caption.toStdString() + "\"",
                                                     Exercises(FirstExercise, 1)),
                                              "KellithStyle = \"True\"\nFaceLiftStyle = \"False\"")
                                 .Bytes({}, ExecutableStub()));
    ASSERT_EQ(Start(), Root);
    const QString frame = Frame();
    const auto shownWindows = [&] {
        TChildProcess search({"xdotool", "search", "--onlyvisible", "--name", ""});
        search.WaitForExit();
        return QString::fromStdString(search.Output()).count(u'\n');
    };
    const qsizetype before = shownWindows();
    // The style numbers the tiles.
    const TRect label = Run->Place("name 1. " + caption);
    const TPoint corner = Desktop.WindowBounds(frame).TopLeft();
    const auto pointAt = [&](TPoint spot) {
        Desktop.Xdotool({"mousemove", QString::number(corner.X + spot.X), QString::number(corner.Y + spot.Y)});
    };
    pointAt(label.Center() - TPoint{0, label.Height()});
    pointAt(label.Center());
    ASSERT_TRUE(WaitFor([&] { return shownWindows() == before + 1; }));
    // Long enough for one that the covered screen would hide.
    QThread::msleep(1000);
    EXPECT_EQ(shownWindows(), before + 1);
    pointAt(label.Center() + TPoint{0, 3 * label.Height()});
    EXPECT_TRUE(WaitFor([&] { return shownWindows() == before; }));
    End(SIGTERM);
}

// Beside the classic screen, a plan window that the learner has not placed yet is as high as the screen's window, with
// the decoration that the window manager really draws around each.
TEST_F(Player, PlacesThePlanWindowWithTheWindowManagersRealCaption)
{
    Install(Store::Registry);
    ASSERT_EQ(Start(), Root);
    const QString frame = Frame();
    const QString plan = Desktop.WaitForWindow("^SagiPlan$");
    // Left, right, top and bottom.
    const auto outerHeight = [&](const QString& window) {
        const QStringList extents = QString::fromStdString(RunTool({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}))
                                        .section(u'=', 1)
                                        .split(u',');
        return extents.size() == 4 ? Desktop.WindowBounds(window).Height() + extents[2].toInt() + extents[3].toInt()
                                   : -1;
    };
    ASSERT_GT(outerHeight(frame), Desktop.WindowBounds(frame).Height());
    EXPECT_TRUE(WaitFor([&] { return outerHeight(plan) == outerHeight(frame); }))
        << outerHeight(plan) << " " << outerHeight(frame);
    End(SIGTERM);
}

// The classic frame is as large as what it shows, its docked plan included: it asks the window manager for no maximise
// button and command. The face-lift frame grows with its window and asks for both.
TEST_F(Player, AsksForAMaximiseButtonForTheFaceLiftFrameOnly)
{
    // The window manager's hints: flags, functions, decorations and two more.
    constexpr int functionsField = 1;
    constexpr int decorationsField = 2;
    constexpr unsigned maximizeFunction = 0x10;
    constexpr unsigned maximizeButton = 0x40;
    const struct
    {
        const char* Name;
        Layout FrameLayout;
        const char* Settings;
        bool Maximizable;
    } cases[] = {
        {"classic", Layout::Classic, "", false},
        {"classic with its plan docked", Layout::Classic, "SagiPlanDocked = \"True\"", false},
        {"face-lift", Layout::FaceLift, "", true},
    };
    for (const auto& [name, layout, settings, maximizable] : cases) {
        SCOPED_TRACE(name);
        Install(Store::Registry, layout, settings);
        ASSERT_EQ(Start(), Root);
        const QStringList hints =
            QString::fromStdString(RunTool({"xprop", "-id", Frame(), "_MOTIF_WM_HINTS"})).section(u'=', 1).split(u',');
        ASSERT_EQ(hints.size(), 5) << hints.join(u',').toStdString();
        const auto has = [&](int field, unsigned bit) {
            return (hints[field].trimmed().toUInt(nullptr, 0) & bit) != 0;
        };
        EXPECT_EQ(has(decorationsField, maximizeButton), maximizable);
        EXPECT_EQ(has(functionsField, maximizeFunction), maximizable);
        End(SIGTERM);
    }
}

// A sound card that cuts the start of sounds is kept awake by an output that plays nothing: by default, and when the
// machine's preference asks for it; any other value of the preference leaves it closed.
TEST_F(Player, KeepsASilentOutputOpenUnlessTheMachinesPreferenceSaysNot)
{
    TSoundServer sound;
    Install(Store::Registry);
    const struct
    {
        std::optional<int> Preference;
        int Streams;
    } cases[] = {{std::nullopt, 1}, {1, 1}, {2, 0}};
    for (const auto& [preference, streams] : cases) {
        if (preference)
            Registry::Write("\\Software\\Brightfold", "DummyWaveOutOpen", *preference);
        ASSERT_EQ(Start(), Root);
        if (streams > 0)
            EXPECT_TRUE(WaitFor([&] { return sound.SpeakerStreams() == streams; })) << preference.value_or(-1);
        else
            EXPECT_EQ(sound.SpeakerStreams(), 0);
        End(SIGTERM);
    }
}

// A value edited by hand into another kind would end every start: it is reported and taken as missing, the start goes
// on with the stored plan, and the close writes the value anew.
TEST_F(Player, TakesAHandEditedOptionOfAnotherKindAsMissing)
{
    Install(Store::Registry);
    Start();
    ASSERT_NO_FATAL_FAILURE(SolveFirstExercise());
    ASSERT_NO_FATAL_FAILURE(Close());
    const QString key = QString("\\Software\\Brightfold\\") + ProjectKey;
    Registry::Write(key, "Item", QString("abc"));
    Registry::Write(key, "Gender", std::string("four"));
    Registry::Write(key, "Parent", QString("1000"));
    Registry::Write(key, "Backup", QString("yes"));

    Launch();
    // The machine's preference comes first, and then the learner's options.
    for (const char* name : {"Backup", "Item"}) {
        ASSERT_TRUE(Run->WaitForMessage(Format("%s\\%s: Could not convert", ProjectKey, name).toStdString()))
            << Run->Errors();
        DismissBox(Title);
    }
    EXPECT_THAT(Run->Errors(), HasSubstr(std::string(ProjectKey) + "\\Gender: Invalid data type"));
    EXPECT_THAT(Run->Errors(), Not(HasSubstr("\\Parent:")));
    EXPECT_EQ(Run->NextNode(), Root);
    ASSERT_NO_FATAL_FAILURE(Close());
    EXPECT_EQ(StoredOption("Item"), Root);
    EXPECT_EQ(StoredOption("Gender"), 2);
    EXPECT_EQ(StoredScore(), FullScore);
}

// Options saved in UTF-16 without the mark read as nothing. The learner is told, the file is kept as it was, and the
// close writes the options anew beside it; the plan and its score stay.
TEST_F(Player, KeepsAnOptionsFileThatItCannotReadWhole)
{
    Install(Store::Folder);
    Start();
    ASSERT_NO_FATAL_FAILURE(SolveFirstExercise());
    ASSERT_NO_FATAL_FAILURE(Close());
    const QString options = DesktopPlanFolder() + "/Registry.ini";
    const QString text = Utf8Decode(ReadFileBytes(options).substr(Utf8Bom.size()));
    const std::string unmarked(reinterpret_cast<const char*>(text.utf16()), text.size() * sizeof(char16_t));
    SafeSave(options, unmarked);

    Launch();
    ASSERT_TRUE(Run->WaitForMessage("Registry.ini cannot be read whole, and is kept as ")) << Run->Errors();
    DismissBox(Title);
    // The plan holds the node where the learner left.
    EXPECT_EQ(Run->NextNode(), FirstExercise);
    ASSERT_NO_FATAL_FAILURE(Close());
    EXPECT_EQ(ReadFileBytes(options + ".unread"), unmarked);
    EXPECT_EQ(StoredOption("Item"), FirstExercise);
    EXPECT_EQ(StoredScore(), FullScore);
}

// Damage in the registry's file, found at the start: a line edited by hand, a machine preference that is no Boolean,
// and a column layout whose chunk is no zlib stream. Each is told, the start goes on with the stored plan, and the
// close writes over nothing that could not be read.
TEST_F(Player, TellsOfDamageInTheRegistryAndKeepsWhatItCannotRead)
{
    Install(Store::Registry);
    Start();
    ASSERT_NO_FATAL_FAILURE(SolveFirstExercise());
    ASSERT_NO_FATAL_FAILURE(Close());
    const QString key = QString("\\Software\\Brightfold\\") + ProjectKey;
    Registry::Write(key + "\\SagiHeader000", "000", std::string("damaged"));
    Registry::Write("\\Software\\Brightfold", "DisableLooping", QString("yes"));
    const std::string registry = ReadFileBytes(Registry::FileName()) + "[\\Software\\Brightfold]\nBackup=integer:x\n";
    SafeSave(Registry::FileName(), registry);

    Launch();
    for (const char* message : {"/Brightfold/Registry.txt cannot be read, and are left out.",
                                "\\Software\\Brightfold\\DisableLooping: Could not convert",
                                "\\SagiHeader cannot be read, and is kept in "}) {
        ASSERT_TRUE(Run->WaitForMessage(message)) << Run->Errors();
        DismissBox(Title);
    }
    EXPECT_EQ(Run->NextNode(), FirstExercise);
    ASSERT_NO_FATAL_FAILURE(Close());
    EXPECT_EQ(ReadFileBytes(Registry::FileName() + ".unread"), registry);
    EXPECT_EQ(Registry::Read(key + ".aside1\\SagiHeader000", "000"), TRegistryValue(std::string("damaged")));
    EXPECT_FALSE(ReadChunkedValue(key, "SagiHeader").empty());
    EXPECT_EQ(StoredScore(), FullScore);
}

// With focus that follows the mouse, the plan and the screen take the keys as the mouse moves onto them.
TEST_F(Player, FocusFollowsTheMouseBetweenThePlanAndTheScreen)
{
    Registry::Write(QString("\\Software\\Brightfold\\") + ProjectKey, "FocusMouseWindow", 1);
    Install(Store::Registry);
    ASSERT_EQ(Start(), Root);
    const QString frame = Frame();
    const QString plan = Desktop.WaitForWindow("^SagiPlan$");
    PointAt(plan, PlanTree);
    EXPECT_TRUE(WaitFor([&] { return IsActive(plan); }));
    PointAt(frame, FirstItem.Classic);
    EXPECT_TRUE(WaitFor([&] { return IsActive(frame); }));
    End(SIGTERM);
}

// The mouse passing over the screen leaves the keys with the open calibration of the microphone, while the plan under
// the mouse still takes them.
TEST_F(Player, FocusFollowsTheMouseButNotAwayFromTheCalibration)
{
    Registry::Write(QString("\\Software\\Brightfold\\") + ProjectKey, "FocusMouseWindow", 1);
    Install(Store::Registry, Layout::FaceLift);
    ASSERT_EQ(Start(), Root);
    const QString frame = Frame();
    const std::size_t said = Run->Said();
    Desktop.Click(frame, Run->Place(Format("item %d", int(Command::Options))).Center());
    Desktop.ClickOnScreen(Run->WaitForMenuItem("AppMenuAudioSettings", said).Center());
    const QString calibration = Desktop.WaitForWindow("^SagiSpeech$");
    // Away from the screen's first entry and the plan, with the mouse over it.
    Desktop.Xdotool({"windowmove", "--sync", calibration, "900", "500"});
    PointAt(calibration, {10, 10});
    Desktop.Xdotool({"windowactivate", "--sync", calibration});
    ASSERT_TRUE(WaitFor([&] { return IsActive(calibration); }));

    PointAt(frame, FirstItem.FaceLift);
    EXPECT_FALSE(WaitFor([&] { return !IsActive(calibration); }, 2'000));
    PointAt(frame, PlanTree);
    EXPECT_TRUE(WaitFor([&] { return IsActive(frame); }));
    End(SIGTERM);
}

// The next screen leaves in front the window that the learner worked in: its own, when the learner went on from the
// screen, and the plan's, when the learner went on there. With the plan's search open above the plan, the screen comes
// in front of the plan, below the search.
TEST_F(Player, KeepsTheWindowThatTheLearnerWorkedInInFront)
{
    Install(Store::Registry);
    ASSERT_EQ(Start(), Root);
    const QString frame = Frame();
    const QString plan = Desktop.WaitForWindow("^SagiPlan$");
    ASSERT_NO_FATAL_FAILURE(OpenFirstItem(FirstUnit));
    EXPECT_TRUE(WaitFor([&] { return IsAbove(frame, plan) && IsActive(frame); }));

    Desktop.Xdotool({"windowactivate", "--sync", plan});
    Desktop.Key("Down");
    const int fromPlan = Run->NextNode();
    EXPECT_NE(fromPlan, FirstUnit);
    EXPECT_TRUE(WaitFor([&] { return IsAbove(plan, frame) && IsActive(plan); }));

    Desktop.Key("ctrl+f");
    const QString search = Desktop.WaitForWindow("AppSearchCaption");
    Desktop.Xdotool({"windowactivate", "--sync", plan});
    Desktop.Key("Up");
    EXPECT_NE(Run->NextNode(), fromPlan);
    EXPECT_TRUE(WaitFor([&] { return IsAbove(frame, plan) && IsAbove(search, frame) && IsActive(frame); }));
    End(SIGTERM);
}

// The plan's window goes with the minimised screen's and comes back with it, behind the screen, which has the keys.
TEST_F(Player, ThePlanComesBackBehindTheRestoredScreen)
{
    Install(Store::Registry);
    ASSERT_EQ(Start(), Root);
    const QString frame = Frame();
    const QString plan = Desktop.WaitForWindow("^SagiPlan$");
    Desktop.Xdotool({"windowminimize", "--sync", frame});
    ASSERT_TRUE(WaitFor([&] { return Desktop.FindWindow("^SagiPlan$").isEmpty(); }));
    Desktop.Xdotool({"windowactivate", "--sync", frame});
    ASSERT_FALSE(Desktop.WaitForWindow("^SagiPlan$").isEmpty());
    EXPECT_TRUE(WaitFor([&] { return IsAbove(frame, plan) && IsActive(frame); }));
    End(SIGTERM);
}

// Scrolled down, and sideways where it can, on one screen, the frame opens the next one at its top left, with its
// navigation bar in sight where it lay on the first screen before the learner scrolled.
TEST_P(PlayerInAScrollingFrame, OpensTheNextScreenAtItsTopLeft)
{
    const QString next = Format("item %d", int(Command::Next));
    Install(Store::Registry, GetParam().FrameLayout, GetParam().Settings);
    ASSERT_EQ(Start(), Root);
    const QString frame = Frame();
    const TRect unscrolled = Run->Place(next);
    ASSERT_GE(unscrolled.Top, 0);
    const TRect unit = Run->Place("name Greetings");
    ASSERT_NO_FATAL_FAILURE(ScrollAway(frame, unit.Center()));
    const TRect scrolled = Run->Place("name Greetings");
    ASSERT_LT(scrolled.Top, unit.Top);
    if (GetParam().Sideways) {
        ASSERT_LT(scrolled.Left, unit.Left);
    }

    Desktop.Click(frame, scrolled.Center());
    ASSERT_EQ(Run->NextNode(), FirstUnit);
    EXPECT_EQ(Run->Place(next), unscrolled);
    End(SIGTERM);
}

// Scrolled down, the frame holds its picture as the learner had scrolled it while the next screen is made, here while
// that screen tells that it could not be set up.
TEST_P(PlayerInAScrollingFrame, HoldsThePictureWhereTheLearnerHadScrolledWhileTheNextScreenIsMade)
{
    constexpr int missingExercise = 2099;
    Install(Store::Registry, GetParam().FrameLayout, GetParam().Settings);
    const std::string unit = Folder(FirstUnit, R"(NAME="Greetings")",
                                    Exercises(FirstExercise, 1) + "<exercise ID=\"" + std::to_string(missingExercise) +
                                        "\" NAME=\"Lost\"/>\n");
    Disk.Write("Course.exe",
               ItemsWithContent(unit, Format("FaceLiftStyle = \"%s\"\n",
                                             GetParam().FrameLayout == Layout::FaceLift ? "True" : "False") +
                                          GetParam().Settings)
                   .Bytes({}, ExecutableStub()));
    ASSERT_EQ(Start(), Root);
    const QString frame = Frame();
    Desktop.Click(frame, Run->Place("name Greetings").Center());
    ASSERT_EQ(Run->NextNode(), FirstUnit);
    ASSERT_NO_FATAL_FAILURE(ScrollAway(frame, Run->Place("name Lost").Center()));
    const TRect lost = Run->Place("name Lost");
    const QString before = Disk.Path("before.png"), during = Disk.Path("during.png");
    Desktop.SaveScreenshot(before);

    Desktop.Click(frame, lost.Center());
    ASSERT_TRUE(Run->WaitForMessage("Message box: ")) << Run->Errors();
    // The box has the frame's title.
    QString box;
    ASSERT_TRUE(WaitFor([&] {
        TChildProcess list({"wmctrl", "-l"});
        list.WaitForExit();
        for (const QString& line : QString::fromStdString(list.Output()).split(u'\n'))
            if (const QString window = line.section(u' ', 0, 0); line.endsWith(Title) && window != frame)
                box = window;
        return !box.isEmpty();
    }));
    // The box is more than one colour once the window system has drawn what the Player painted, the frame's cover
    // too.
    const TRect boxBounds = Desktop.WindowBounds(box);
    ASSERT_TRUE(WaitFor([&] {
        Desktop.SaveScreenshot(during);
        const QImage shot(during);
        for (int y = boxBounds.Top; y < boxBounds.Bottom; ++y)
            for (int x = boxBounds.Left; x < boxBounds.Right; ++x)
                if (shot.pixel(x, y) != shot.pixel(boxBounds.Left, boxBounds.Top))
                    return true;
        return false;
    }));
    const QImage was(before), is(during);
    const TRect bounds = Desktop.WindowBounds(frame);
    int differing = 0, compared = 0;
    for (int y = bounds.Top; y < bounds.Bottom; ++y)
        for (int x = bounds.Left; x < bounds.Right; ++x)
            if (!boxBounds.Contains({x, y})) {
                ++compared;
                differing += was.pixel(x, y) != is.pixel(x, y);
            }
    EXPECT_LT(differing, compared / 50) << differing << " of " << compared << " pixels changed";
    End(SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(
    Player, PlayerInAScrollingFrame,
    testing::Values(TScrollingFrame{"FaceLiftOnASmallScreen", Layout::FaceLift, "", SmallScreen, false},
                    TScrollingFrame{"ClassicOnASmallScreen", Layout::Classic, "", SmallScreen, false},
                    TScrollingFrame{"DockedClassicOnALowNarrowScreen",
                                    Layout::Classic,
                                    "SagiPlanDocked = \"True\"",
                                    {"OnALowNarrowScreen", {900, 600}},
                                    true}),
    [](const auto& info) { return std::string(info.param.Name); });
