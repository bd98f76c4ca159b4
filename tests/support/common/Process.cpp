#include "support/common/Process.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"
#include "platform/core/Process.h"

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/wait.h>

std::string RunTool(const QStringList& command, const QString& workingFolder)
{
    constexpr int TimeoutMs = 240'000;
    TChildProcess tool(command, {}, workingFolder);
    if (tool.WaitForExit(TimeoutMs) != 0)
        throw Exception(command.join(u' ') + " failed: " + QString::fromStdString(tool.Errors() + tool.Output()));
    return tool.Output();
}

TChildProcess::TChildProcess(const QStringList& command, const QStringList& environment, const QString& workingFolder)
{
    id_ = TProgramStart(command)
              .InFolder(workingFolder)
              .WithEnvironment(environment)
              .WithOutputTo(logs_.Path("output"), logs_.Path("errors"))
              .EndingWithCaller()
              .Start();
}

TChildProcess::~TChildProcess()
{
    constexpr int GraceMs = 5000;
    Signal(SIGTERM);
    if (!WaitForExit(GraceMs)) {
        Signal(SIGKILL);
        WaitForExit();
    }
}

bool TChildProcess::IsRunning()
{
    return !WaitForExit(0);
}

void TChildProcess::Signal(int signal)
{
    if (IsRunning())
        ::kill(pid_t(id_), signal);
}

std::optional<int> TChildProcess::WaitForExit(int timeoutMs)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    while (!exit_) {
        int status = 0;
        const pid_t done = ::waitpid(pid_t(id_), &status, WNOHANG);
        if (done == pid_t(id_))
            exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        else if (done < 0)
            exit_ = -1;
        else if (steady_clock::now() >= deadline)
            return std::nullopt;
        else
            std::this_thread::sleep_for(milliseconds(2));
    }
    return exit_;
}

std::string TChildProcess::Output() const
{
    return ReadFileBytes(logs_.Path("output"));
}

std::string TChildProcess::Errors() const
{
    return ReadFileBytes(logs_.Path("errors"));
}
