// Starting a course's programs: small shell scripts stand in for guided tours.

#include "base/Folders.h"
#include "base/program/FrameState.h"
#include "base/program/RunOptions.h"
#include "frame/launcher/LaunchControl.h"
#include "platform/core/Files.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Process.h"
#include "platform/core/ScopeExit.h"
#include "platform/gui/ProcessWindows.h"
#include "support/common/Desktop.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <cstring>
#include <thread>

#include <gmock/gmock.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// How a program answers the window manager's ping: as the desktop's specification asks, as Qt 6 does, or not at all,
// as one that hangs.
enum class PingAnswer : std::uint32_t
{
    None = 0,
    BySpecification = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
    AsQt = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
};

// Whether the process has the file open, as its descriptors in /proc show.
bool HasOpen(qint64 pid, const QString& path)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    const QDir descriptors(QString("/proc/%1/fd").arg(pid));
    for (const QFileInfo& descriptor :
         descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (descriptor.symLinkTarget() == file)
            return true;
    }
    return false;
}

// A window on the desktop that passes for one of the program's.
class TStandInWindow
{
public:
    TStandInWindow(qint64 pid, PingAnswer answer) : connection_(xcb_connect(nullptr, nullptr)), answer_(answer)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const std::uint32_t owner = std::uint32_t(pid);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &owner);
        ping_ = Atom("_NET_WM_PING");
        protocols_ = Atom("WM_PROTOCOLS");
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, protocols_, XCB_ATOM_ATOM, 32, 1, &ping_);
        xcb_map_window(connection_, window);
        xcb_flush(connection_);
        if (answer != PingAnswer::None)
            answering_ = std::thread([this] { Answer(); });
    }

    ~TStandInWindow()
    {
        stop_ = true;
        if (answering_.joinable())
            answering_.join();
        xcb_disconnect(connection_);
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }

    void Answer()
    {
        while (!stop_) {
            pollfd ready{.fd = xcb_get_file_descriptor(connection_), .events = POLLIN, .revents = 0};
            ::poll(&ready, 1, 20);
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                auto& message = *reinterpret_cast<xcb_client_message_event_t*>(event);
                if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE && message.type == protocols_ &&
                    message.data.data32[0] == ping_) {
                    message.response_type = XCB_CLIENT_MESSAGE;
                    message.window = root_;
                    xcb_send_event(connection_, 0, root_, std::uint32_t(answer_),
                                   reinterpret_cast<const char*>(&message));
                    xcb_flush(connection_);
                }
                std::free(event);
            }
        }
    }

    xcb_connection_t* connection_;
    PingAnswer answer_;
    xcb_window_t root_ = 0;
    xcb_atom_t ping_ = 0;
    xcb_atom_t protocols_ = 0;
    std::atomic<bool> stop_ = false;
    std::thread answering_;
};

// Writes its arguments beside itself, one a line, and notes when it is asked to end. The shell takes SIGTERM as the
// end until its trap is set, so the arguments are written after it: once they are there, the tour may be asked. They
// take the place of the last tour's whole, as the test reads them meanwhile.
constexpr char Tour[] = "#!/bin/sh\n"
                        "here=$(dirname \"$0\")\n"
                        "trap 'echo > \"$here/asked\"; exit 0' TERM\n"
                        "printf '%s\\n' \"$@\" > \"$here/argument.new\"\n"
                        "mv \"$here/argument.new\" \"$here/argument\"\n"
                        "while :; do sleep 0.05; done\n";

// Ignores SIGTERM, and then adds its process number to "stubborn" beside itself.
constexpr char StubbornTour[] = "#!/bin/sh\n"
                                "trap '' TERM\n"
                                "echo $$ >> \"$(dirname \"$0\")/stubborn\"\n"
                                "while :; do sleep 0.05; done\n";

class Launcher : public testing::Test
{
protected:
    // Tests run side by side, in this suite and in others on the same machine, and a tour of the same name would
    // count as running: each has a name of its own, and the test process's number.
    QString WriteTour(const QString& name, const char* script = Tour)
    {
        const QFileInfo file(name);
        const QString path =
            Disk.Write(QString("%1 %2.%3").arg(file.completeBaseName()).arg(getpid()).arg(file.suffix()), script);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        tours_ << QFileInfo(path).fileName();
        return path;
    }

    void TearDown() override
    {
        control_.TerminateProgram();
        EndTours();
        SetMessageBoxHandler(nullptr);
    }

    TTempFolder Disk;
    TLaunchControl control_;

private:
    // Tours outlive their controls, and one that a failed test leaves, or that ignores SIGTERM, would run on: it would
    // hold the test's output open, so that the test never seems to end, and write into a folder that is gone.
    void EndTours()
    {
        for (const QString& name : tours_) {
            const auto ended = [&] {
                const qint64 pid = FindRunningProgram(name);
                if (pid != 0)
                    kill(pid_t(pid), SIGKILL);
                return pid == 0;
            };
            EXPECT_TRUE(WaitFor(ended)) << name.toStdString() << " runs on";
        }
    }

    QStringList tours_;
};

TEST_F(Launcher, StartsTheProgramWithEachParameterAsOneArgumentAndForgetsItWhenItEnds)
{
    control_.SetExecutable(WriteTour("Argument tour.sh"));
    control_.Params[0] = "Tour \"one\".swf <TempDir>";
    control_.Params[8] = "last";
    control_.Execute();
    ASSERT_NE(control_.ProgramId(), 0);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(Disk.Path("argument")); }));
    EXPECT_TRUE(WaitFor([&] {
        return ReadFileBytes(Disk.Path("argument")) ==
               ExpandDirMacros("Tour \"one\".swf <TempDir>").toStdString() + "\nlast\n";
    }));
    EXPECT_THAT(ReadFileBytes(Disk.Path("argument")), testing::Not(testing::HasSubstr("<TempDir>")));

    control_.CloseProgram();
    control_.WaitForProgram();
    EXPECT_TRUE(QFile::exists(Disk.Path("asked")));
    EXPECT_TRUE(WaitFor([&] { return control_.ProgramId() == 0; }));
}

TEST_F(Launcher, ASynchronousStartReturnsWhenTheProgramHasEnded)
{
    control_.SetExecutable(WriteTour("Short tour.sh", "#!/bin/sh\nsleep 0.3\necho > \"$(dirname \"$0\")/done\"\n"));
    control_.ExecuteEx(true);
    EXPECT_TRUE(QFile::exists(Disk.Path("done")));
    EXPECT_EQ(control_.ProgramId(), 0);
}

TEST_F(Launcher, AsksBeforeEndingAProgramThatRunsAlready)
{
    int asked = 0;
    MessageButton answer = MessageButton::No;
    SetMessageBoxHandler([&](const TMessageBox& box) {
        ++asked;
        EXPECT_EQ(box.Text, "Already executing!\r\n\r\nTerminate Process?");
        // Before the course has given a title, the application's.
        EXPECT_EQ(box.Title, asked == 1 ? QCoreApplication::applicationName() : "London");
        return answer;
    });
    control_.SetExecutable(WriteTour("Second tour.sh"));
    control_.Execute();
    const qint64 first = control_.ProgramId();
    ASSERT_NE(first, 0);

    control_.Execute();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(control_.ProgramId(), first);
    EXPECT_TRUE(IsProcessAlive(first));

    FrameState().AppTitle = "London";

    answer = MessageButton::Yes;
    control_.Execute();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(WaitFor([&] { return !IsProcessAlive(first); }));

    control_.ActivateRunning = true;
    control_.Execute();
    const qint64 second = control_.ProgramId();
    ASSERT_NE(second, 0);
    control_.Execute();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(control_.ProgramId(), second);
}

TEST_F(Launcher, FindsAProgramOfTheUserByItsWholeName)
{
    const QString tour = WriteTour("Found tour.sh");
    const QString name = QFileInfo(tour).fileName();
    const qint64 pid = TProgramStart({tour}).InFolder(Disk.Path()).StartDetached().value_or(0);
    ASSERT_NE(pid, 0);
    EXPECT_TRUE(WaitFor([&] { return FindRunningProgram(name.toUpper()) == pid; }));
    EXPECT_EQ(FindRunningProgram(name.chopped(1)), 0);
    EXPECT_EQ(FindRunningProgram(name.mid(1)), 0);
    // A program that only opens a file of that name is not the program.
    Disk.Write("Opened.exe", "no script");
    const qint64 reader =
        TProgramStart({"tail", Disk.Path("Opened.exe"), "-f"}).InFolder(Disk.Path()).StartDetached().value_or(0);
    ASSERT_NE(reader, 0);
    const TScopeExit endReader([&] { kill(pid_t(reader), SIGKILL); });
    ASSERT_TRUE(WaitFor([&] { return HasOpen(reader, Disk.Path("Opened.exe")); }));
    EXPECT_EQ(FindRunningProgram("Opened.exe"), 0);

    // Its control did not start it, so the learner is asked before a second one starts.
    int asked = 0;
    SetMessageBoxHandler([&](const TMessageBox&) {
        ++asked;
        return MessageButton::Yes;
    });
    control_.SetExecutable(tour);
    control_.Execute();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(control_.ProgramId(), 0);
    EXPECT_TRUE(WaitFor([&] { return !IsProcessAlive(pid); }));
}

TEST_F(Launcher, TellsOfAProgramWhoseWindowAnswersAndOffersToEndOneWhoseWindowDoesNot)
{
    const TDesktop desktop;
    const QString tour = WriteTour("Windowed tour.sh");
    const std::optional<qint64> pid = TProgramStart({tour}).InFolder(Disk.Path()).StartDetached();
    ASSERT_TRUE(pid);
    ASSERT_TRUE(WaitFor([&] { return FindRunningProgram(QFileInfo(tour).fileName()) == *pid; }));
    EXPECT_EQ(PingProcessWindow(*pid, std::chrono::milliseconds(100)), WindowAnswer::NoWindow);
    QStringList texts;
    MessageButton endIt = MessageButton::No;
    SetMessageBoxHandler([&](const TMessageBox& box) {
        texts << box.Text;
        return endIt;
    });
    control_.SetExecutable(tour);
    for (const PingAnswer answer : {PingAnswer::BySpecification, PingAnswer::AsQt}) {
        const TStandInWindow window(*pid, answer);
        ASSERT_TRUE(
            WaitFor([&] { return PingProcessWindow(*pid, std::chrono::milliseconds(100)) == WindowAnswer::Answered; }));
        // On a loaded machine the answer can come later than the second that the control waits for it: the learner
        // is then asked instead and says no, and the test tries again.
        const auto toldOfIt = [&] {
            texts.clear();
            control_.Execute();
            return texts == QStringList{"Already executing!"};
        };
        EXPECT_TRUE(WaitFor(toldOfIt)) << texts.join(" | ").toStdString();
        EXPECT_TRUE(IsProcessAlive(*pid));
    }
    texts.clear();
    endIt = MessageButton::Yes;
    {
        const TStandInWindow window(*pid, PingAnswer::None);
        ASSERT_TRUE(
            WaitFor([&] { return PingProcessWindow(*pid, std::chrono::milliseconds(100)) == WindowAnswer::Silent; }));
        const auto start = std::chrono::steady_clock::now();
        control_.Execute();
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
        EXPECT_EQ(texts, QStringList{"Already executing!\r\n\r\nTerminate Process?"});
        EXPECT_TRUE(WaitFor([&] { return !IsProcessAlive(*pid); }));
    }
    EXPECT_EQ(control_.ProgramId(), 0);
}

// Given another program, the control lets the one it started run on as no longer its own, and starts the new one
// without asking.
TEST_F(Launcher, ForgetsItsProgramWhenGivenAnotherOneThatRunsOn)
{
    int boxes = 0;
    SetMessageBoxHandler([&](const TMessageBox&) {
        ++boxes;
        return MessageButton::No;
    });
    control_.SetExecutable(WriteTour("Left tour.sh"));
    control_.Execute();
    const qint64 first = control_.ProgramId();
    ASSERT_NE(first, 0);

    control_.SetExecutable(QString(control_.Executable()));
    EXPECT_EQ(control_.ProgramId(), first);
    control_.SetExecutable(WriteTour("Next tour.sh"));
    EXPECT_EQ(control_.ProgramId(), 0);
    EXPECT_TRUE(IsProcessAlive(first));

    control_.Execute();
    EXPECT_NE(control_.ProgramId(), 0);
    EXPECT_NE(control_.ProgramId(), first);
    EXPECT_EQ(boxes, 0);
}

TEST_F(Launcher, StartsNothingThatIsMissingOrCannotRun)
{
    const QString script = Disk.Write("plain.sh", Tour);
    for (const QString& executable : {QString(), Disk.Path("missing.sh"), script, Disk.Path()}) {
        control_.SetExecutable(executable);
        control_.Execute();
        EXPECT_EQ(control_.ProgramId(), 0) << executable.toStdString();
    }
    control_.SetExecutable(Disk.Path("Demo%20tour.sh"));
    EXPECT_EQ(control_.ExecutableName(), "Demo tour.sh");
}

// The frame's programs: the one before is asked to end, waited for and forgotten, and a second later the next one
// starts. One that does not end is then found by its name and brought to the front, never started twice.
TEST_F(Launcher, TheFrameBringsAProgramThatWouldNotEndToTheFrontInsteadOfStartingItAgain)
{
    RunOptions().CourseExecutable = Disk.Path("Course.exe");
    const TScopeExit restore([] {
        CloseLaunchers();
        RunOptions().CourseExecutable.clear();
    });
    int boxes = 0;
    SetMessageBoxHandler([&](const TMessageBox&) {
        ++boxes;
        return MessageButton::No;
    });
    const QString name = QFileInfo(WriteTour("Stubborn.sh", StubbornTour)).fileName();
    const auto stubborn = [&] {
        return QFile::exists(Disk.Path("stubborn")) ? ReadFileBytes(Disk.Path("stubborn")) : "";
    };
    ASSERT_TRUE(LaunchExternalProgram(name));
    ASSERT_TRUE(WaitFor([] { return ProgramLauncher().ProgramId() != 0; }));
    const qint64 first = ProgramLauncher().ProgramId();
    const std::string startedOnce = std::to_string(first) + "\n";
    ASSERT_TRUE(WaitFor([&] { return stubborn() == startedOnce; }));

    ASSERT_TRUE(LaunchExternalProgram(name));
    EXPECT_EQ(ProgramLauncher().ProgramId(), 0);
    EXPECT_TRUE(IsProcessAlive(first));
    // A second later the frame sets its control up anew, the parameter too, and starts the program or brings it to
    // the front: until then this mark stays.
    ProgramLauncher().Params[0] = "not come yet";
    ASSERT_TRUE(WaitFor([] { return ProgramLauncher().Params[0].isEmpty(); }));
    EXPECT_EQ(ProgramLauncher().ProgramId(), 0);
    EXPECT_EQ(boxes, 0);
    EXPECT_TRUE(IsProcessAlive(first));

    // A tour that ends when asked makes way for the next one.
    const QString tour = QFileInfo(WriteTour("Polite tour.sh")).fileName();
    ASSERT_TRUE(StartGuidedTourProgram(tour, "one"));
    ASSERT_TRUE(WaitFor([] { return TourLauncher().ProgramId() != 0; }));
    const qint64 polite = TourLauncher().ProgramId();
    const auto argument = [&] {
        return QFile::exists(Disk.Path("argument")) ? ReadFileBytes(Disk.Path("argument")) : "";
    };
    ASSERT_TRUE(WaitFor([&] { return argument() == "one\n"; }));
    ASSERT_TRUE(StartGuidedTourProgram(tour, "two"));
    EXPECT_TRUE(QFile::exists(Disk.Path("asked")));
    EXPECT_FALSE(IsProcessAlive(polite));
    ASSERT_TRUE(WaitFor([&] { return TourLauncher().ProgramId() != 0 && TourLauncher().ProgramId() != polite; }));
    EXPECT_TRUE(WaitFor([&] { return argument() == "two\n"; }));
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(stubborn(), startedOnce);
}

} // namespace
