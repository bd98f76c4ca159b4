// Starting a course's programs: small shell scripts stand in for guided tours.

#include "base/Folders.h"
#include "frame/launcher/LaunchControl.h"
#include "platform/core/Files.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ScopeExit.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>

#include <gmock/gmock.h>

namespace {

// Writes its argument beside itself, and notes when it is asked to end.
constexpr char Tour[] = "#!/bin/sh\n"
                        "here=$(dirname \"$0\")\n"
                        "printf '%s' \"$1\" > \"$here/argument\"\n"
                        "trap 'echo > \"$here/asked\"; exit 0' TERM\n"
                        "while :; do sleep 0.05; done\n";

class Launcher : public testing::Test
{
protected:
    // Tests run side by side, and a tour of the same name would count as running: each has a name of its own.
    QString WriteTour(const QString& name)
    {
        const QString path = Disk.Write(name, Tour);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    void TearDown() override
    {
        control_.TerminateProgram();
        SetMessageBoxHandler(nullptr);
    }

    TTempFolder Disk;
    TLaunchControl control_;
};

TEST_F(Launcher, StartsTheProgramWithItsParameterAsOneArgumentAndForgetsItWhenItEnds)
{
    control_.SetExecutable(WriteTour("Argument tour.sh"));
    control_.Param1 = "Tour \"one\".swf <TempDir>";
    control_.Execute();
    ASSERT_NE(control_.ProgramId(), 0);
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(Disk.Path("argument")); }));
    EXPECT_TRUE(WaitFor([&] {
        return ReadFileBytes(Disk.Path("argument")) == ExpandDirMacros("Tour \"one\".swf <TempDir>").toStdString();
    }));
    EXPECT_THAT(ReadFileBytes(Disk.Path("argument")), testing::Not(testing::HasSubstr("<TempDir>")));

    control_.CloseProgram();
    control_.WaitForProgram();
    EXPECT_TRUE(QFile::exists(Disk.Path("asked")));
    EXPECT_TRUE(WaitFor([&] { return control_.ProgramId() == 0; }));
}

TEST_F(Launcher, AsksBeforeEndingAProgramThatRunsAlready)
{
    int asked = 0;
    MessageButton answer = MessageButton::No;
    SetMessageBoxHandler([&](const TMessageBox& box) {
        ++asked;
        EXPECT_EQ(box.Text, "Already executing!\r\n\r\nTerminate Process?");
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
    qint64 pid = 0;
    ASSERT_TRUE(QProcess::startDetached(tour, {}, Disk.Path(), &pid));
    EXPECT_TRUE(WaitFor([&] { return FindRunningProgram("FOUND TOUR.SH") == pid; }));
    EXPECT_EQ(FindRunningProgram("Found tour.s"), 0);
    EXPECT_EQ(FindRunningProgram("ound tour.sh"), 0);
    // A program that only opens a file of that name is not the program.
    Disk.Write("Opened.exe", "no script");
    qint64 reader = 0;
    ASSERT_TRUE(QProcess::startDetached("tail", {Disk.Path("Opened.exe"), "-f"}, Disk.Path(), &reader));
    const TScopeExit endReader([&] { kill(pid_t(reader), SIGKILL); });
    QThread::msleep(200);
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

} // namespace
