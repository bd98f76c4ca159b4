#include "platform/core/Process.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "support/common/Folders.h"
#include "support/common/WaitFor.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <csignal>

#include <sys/wait.h>

using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

int ExitCodeOf(qint64 pid)
{
    int status = 0;
    EXPECT_EQ(::waitpid(pid_t(pid), &status, 0), pid_t(pid));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(ProgramStart, AChildRunsWithItsArgumentsFolderEnvironmentAndFiles)
{
    const TTempFolder folder;
    const qint64 pid = TProgramStart({"sh", "-c", R"(pwd; echo "$1|$PROGRAM_START_TEST"; echo oops >&2; exit 3)", "sh",
                                      "two words; $HOME"})
                           .InFolder(folder.Path())
                           .WithEnvironment({"PROGRAM_START_TEST=a=b"})
                           .WithOutputTo(folder.Path("out"), folder.Path("err"))
                           .Start();
    EXPECT_EQ(ExitCodeOf(pid), 3);
    EXPECT_EQ(ReadFileBytes(folder.Path("out")), folder.Path().toStdString() + "\ntwo words; $HOME|a=b\n");
    EXPECT_EQ(ReadFileBytes(folder.Path("err")), "oops\n");
}

TEST(ProgramStart, AProgramThatCannotRunIsReportedWithTheReason)
{
    const TTempFolder folder;
    const QString script = folder.Write("script", "#!/bin/sh\n");
    const struct
    {
        TProgramStart start;
        const char* reason;
    } cases[] = {
        {TProgramStart({"no-such-program-here"}), "No such file or directory"},
        {TProgramStart({script}), "Permission denied"},
        {TProgramStart({"true"}).InFolder(folder.Path("missing")), "No such file or directory"},
    };
    for (const auto& [start, reason] : cases) {
        EXPECT_THAT([&] { start.Start(); }, ThrowsMessage<Exception>(HasSubstr(reason)));
        EXPECT_EQ(start.StartDetached(), std::nullopt);
    }
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a failed start left a child behind";
}

TEST(ProgramStart, RefusesATextWithANulCharacterThatTheProgramWouldGetCutShort)
{
    const QString cut = QString("a") + QChar::Null + "b";
    const TTempFolder folder;
    for (const TProgramStart& start : {TProgramStart({"true", "x", cut}), TProgramStart({"true"}).InFolder(cut),
                                       TProgramStart({"true"}).WithEnvironment({"NAME=" + cut})}) {
        const auto refusal = ThrowsMessage<EArgumentRefused>(HasSubstr("a%00b\" holds a NUL character"));
        EXPECT_THAT([&] { start.Start(); }, refusal);
        EXPECT_THAT([&] { (void)start.StartDetached(); }, refusal);
    }
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a refused start left a child behind";
}

TEST(ProgramStart, ADetachedProgramGoesOnByItselfAndIsNoChildOfTheCaller)
{
    const TTempFolder folder;
    const auto pid =
        TProgramStart({"sh", "-c", "echo $$ > started; exec sleep 60"}).InFolder(folder.Path()).StartDetached();
    ASSERT_TRUE(pid);
    // Nobody else ends it: left by a failed assertion, it would hold the test's output open for a minute.
    const TScopeExit end([&] { ::kill(pid_t(*pid), SIGKILL); });
    ASSERT_TRUE(WaitFor([&] {
        const QString started = folder.Path("started");
        return FileExists(started) && ReadFileBytes(started).ends_with('\n');
    }));
    EXPECT_EQ(ReadFileBytes(folder.Path("started")), std::to_string(*pid) + '\n');
    EXPECT_EQ(::waitpid(pid_t(*pid), nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_NE(::getsid(pid_t(*pid)), ::getsid(0)) << "the program should have a session of its own";
    EXPECT_EQ(::kill(pid_t(*pid), 0), 0) << "the program should run on";
}
