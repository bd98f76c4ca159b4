#include "support/common/Process.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"
#include "platform/core/StringList.h"

#include <QProcessEnvironment>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<std::string> ToStrings(const QStringList& list)
{
    std::vector<std::string> strings;
    for (const QString& item : list)
        strings.push_back(item.toStdString());
    return strings;
}

std::vector<char*> ToPointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& item : strings)
        pointers.push_back(item.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

std::string RunTool(const QStringList& command, const QString& workingFolder)
{
    constexpr int TimeoutMs = 240'000;
    TChildProcess tool(command, {}, workingFolder);
    if (tool.WaitForExit(TimeoutMs) != 0)
        throw Exception(command.join(u' ') + " failed: " + QString::fromStdString(tool.Errors() + tool.Output()));
    return tool.Output();
}

// A plain fork rather than QProcess: its child shares the parent's memory until it execs, and under the thread
// sanitizer the calls it makes there leave the parent thread unable to see its own locks from then on.
TChildProcess::TChildProcess(const QStringList& command, const QStringList& environment, const QString& workingFolder)
{
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment)
        variables.insert(NameOfEntry(entry), ValueOfEntry(entry));
    std::vector<std::string> arguments = ToStrings(command);
    std::vector<std::string> entries = ToStrings(variables.toStringList());
    const std::vector<char*> argv = ToPointers(arguments);
    const std::vector<char*> envp = ToPointers(entries);
    const std::string folder = workingFolder.toStdString();
    const std::string output = logs_.Path("output").toStdString();
    const std::string errors = logs_.Path("errors").toStdString();
    int report[2];
    if (command.isEmpty() || ::pipe2(report, O_CLOEXEC) != 0)
        throw Exception("Cannot start " + command.join(u' '));

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in >= 0 && out >= 0 && err >= 0 && ::dup2(in, 0) == 0 && ::dup2(out, 1) == 1 && ::dup2(err, 2) == 2 &&
            (folder.empty() || ::chdir(folder.c_str()) == 0))
            ::execvpe(argv[0], argv.data(), envp.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int error = 0;
    const ssize_t got = pid > 0 ? ::read(report[0], &error, sizeof error) : 0;
    ::close(report[0]);
    if (pid < 0 || got > 0) {
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
        throw Exception(command.first() +
                        " did not start: " + QString::fromLocal8Bit(::strerror(pid < 0 ? errno : error)));
    }
    id_ = pid;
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
