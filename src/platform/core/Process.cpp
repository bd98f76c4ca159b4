#include "platform/core/Process.h"

#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int ExecFailed = 127;

// Everything the child needs, made before the fork: between fork and exec only async-signal-safe calls are allowed.
struct TExecImage
{
    std::string Program;
    std::vector<std::string> Arguments;
    std::vector<std::string> Environment;
    std::vector<char*> Argv;
    std::vector<char*> Envp; // empty: the caller's own
    std::string Folder;
    std::string Output;
    std::string Errors;
    bool EndingWithCaller = false;
};

std::vector<std::string> ToStrings(const QStringList& list)
{
    std::vector<std::string> strings;
    for (const QString& item : list)
        strings.push_back(item.toLocal8Bit().toStdString());
    return strings;
}

std::vector<char*> ToPointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& item : strings)
        pointers.push_back(item.data());
    pointers.push_back(nullptr);
    return pointers;
}

bool Redirect(const char* file, int flags, int target) noexcept
{
    const int handle = ::open(file, flags, 0644);
    return handle >= 0 && ::dup2(handle, target) == target;
}

void Report(int pipe, int error) noexcept
{
    [[maybe_unused]] const ssize_t written = ::write(pipe, &error, sizeof error);
}

// In the child. Never returns; when the exec fails, its errno goes down the report pipe.
[[noreturn]] void Exec(const TExecImage& image, int report) noexcept
{
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    if (image.EndingWithCaller)
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const bool redirected =
        image.Output.empty() || (Redirect("/dev/null", O_RDONLY, STDIN_FILENO) &&
                                 Redirect(image.Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO) &&
                                 Redirect(image.Errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO));
    if (redirected && (image.Folder.empty() || ::chdir(image.Folder.c_str()) == 0))
        ::execve(image.Program.c_str(), image.Argv.data(), image.Envp.empty() ? environ : image.Envp.data());
    Report(report, errno);
    ::_exit(ExecFailed);
}

// Reads a value whole; false when the other end closed first.
template <class Value>
bool ReadValue(int pipe, Value& value) noexcept
{
    ssize_t got;
    do
        got = ::read(pipe, &value, sizeof value);
    while (got < 0 && errno == EINTR);
    return got == ssize_t(sizeof value);
}

void Reap(pid_t pid) noexcept
{
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

struct TPipe
{
    int Read = -1;
    int Write = -1;

    TPipe()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            throw Exception("No pipe: " + QString::fromLocal8Bit(::strerror(errno)));
        Read = ends[0];
        Write = ends[1];
    }
    ~TPipe()
    {
        CloseWrite();
        ::close(Read);
    }
    TPipe(const TPipe&) = delete;
    TPipe& operator=(const TPipe&) = delete;
    void CloseWrite() noexcept
    {
        if (Write >= 0)
            ::close(Write);
        Write = -1;
    }
};

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(::strerror(error));
}

} // namespace

TProgramStart::TProgramStart(QStringList command) : command_(std::move(command)) {}

TProgramStart& TProgramStart::InFolder(QString folder)
{
    folder_ = std::move(folder);
    return *this;
}

TProgramStart& TProgramStart::WithEnvironment(QStringList entries)
{
    environment_ = std::move(entries);
    return *this;
}

TProgramStart& TProgramStart::WithOutputTo(QString outputFile, QString errorFile)
{
    outputFile_ = std::move(outputFile);
    errorFile_ = std::move(errorFile);
    return *this;
}

TProgramStart& TProgramStart::EndingWithCaller()
{
    endingWithCaller_ = true;
    return *this;
}

namespace {

QString Shown(QString text)
{
    return text.replace(QChar::Null, "%00");
}

void RefuseNulCharacters(const QStringList& command, const QString& folder, const QStringList& environment)
{
    const QString program = command.isEmpty() ? QString() : Shown(command.first());
    const auto refuse = [&](const QString& text, const QString& what) {
        if (text.contains(QChar::Null))
            throw EArgumentRefused(program + " was not started: " + what + " \"" + Shown(text) +
                                   "\" holds a NUL character, at which the program would find it cut short.");
    };
    for (qsizetype i = 0; i < command.size(); ++i)
        refuse(command[i], i == 0 ? "its name" : QString("its argument %1").arg(i));
    refuse(folder, "its folder");
    for (const QString& entry : environment)
        refuse(entry, "its environment entry");
}

TExecImage MakeImage(const QStringList& command, const QString& folder, const QStringList& environment,
                     const QString& output, const QString& errors, bool endingWithCaller)
{
    if (command.isEmpty())
        throw Exception("No program to start");
    RefuseNulCharacters(command, folder, environment);
    const QString& name = command.first();
    const QString program = name.contains(u'/') ? name : QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        throw Exception(name + " did not start: " + ErrorText(ENOENT));
    TExecImage image;
    image.Program = program.toLocal8Bit().toStdString();
    image.Arguments = ToStrings(command);
    image.Argv = ToPointers(image.Arguments);
    if (!environment.isEmpty()) {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment)
            variables.insert(NameOfEntry(entry), ValueOfEntry(entry));
        image.Environment = ToStrings(variables.toStringList());
        image.Envp = ToPointers(image.Environment);
    }
    image.Folder = folder.toLocal8Bit().toStdString();
    image.Output = output.toLocal8Bit().toStdString();
    image.Errors = errors.toLocal8Bit().toStdString();
    image.EndingWithCaller = endingWithCaller;
    return image;
}

} // namespace

qint64 TProgramStart::Start() const
{
    const TExecImage image = MakeImage(command_, folder_, environment_, outputFile_, errorFile_, endingWithCaller_);
    TPipe report;
    const pid_t pid = ::fork();
    if (pid == 0)
        Exec(image, report.Write);
    const int forkError = errno;
    report.CloseWrite();
    if (pid < 0)
        throw Exception(command_.first() + " did not start: " + ErrorText(forkError));
    if (int error = 0; ReadValue(report.Read, error)) {
        Reap(pid);
        throw Exception(command_.first() + " did not start: " + ErrorText(error));
    }
    return pid;
}

// Through a middle child that starts the program in a session of its own and ends at once, so that the program
// belongs to the system's reaper and never lingers as a zombie of the caller.
std::optional<qint64> TProgramStart::StartDetached() const
{
    RefuseNulCharacters(command_, folder_, environment_);
    try {
        const TExecImage image =
            MakeImage(command_, folder_, environment_, outputFile_, errorFile_, /*endingWithCaller=*/false);
        TPipe started;
        TPipe report;
        const pid_t middle = ::fork();
        if (middle == 0) {
            ::setsid();
            const pid_t pid = ::fork();
            if (pid == 0)
                Exec(image, report.Write);
            [[maybe_unused]] const ssize_t written = ::write(started.Write, &pid, sizeof pid);
            ::_exit(0);
        }
        started.CloseWrite();
        report.CloseWrite();
        if (middle < 0)
            return std::nullopt;
        pid_t pid = -1;
        const bool forked = ReadValue(started.Read, pid) && pid > 0;
        Reap(middle);
        if (int error = 0; !forked || ReadValue(report.Read, error))
            return std::nullopt;
        return pid;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
