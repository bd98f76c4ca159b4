#include "support/common/Process.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Files.h"
#include "platform/core/StringList.h"

#include <QProcess>

#include <csignal>

#include <sys/prctl.h>

std::string RunTool(const QStringList& command, const QString& workingFolder)
{
    constexpr int TimeoutMs = 240'000;
    TChildProcess tool(command, {}, workingFolder);
    if (tool.WaitForExit(TimeoutMs) != 0)
        throw Exception(command.join(u' ') + " failed: " + QString::fromStdString(tool.Errors() + tool.Output()));
    return tool.Output();
}

TChildProcess::TChildProcess(const QStringList& command, const QStringList& environment, const QString& workingFolder)
    : process_(std::make_unique<QProcess>())
{
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment)
        variables.insert(NameOfEntry(entry), ValueOfEntry(entry));
    process_->setProcessEnvironment(variables);
    process_->setWorkingDirectory(workingFolder);
    process_->setStandardInputFile(QProcess::nullDevice());
    process_->setStandardOutputFile(logs_.Path("output"));
    process_->setStandardErrorFile(logs_.Path("errors"));
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_->start(command.first(), command.mid(1));
    if (!process_->waitForStarted())
        throw Exception(command.first() + " did not start: " + process_->errorString());
    id_ = process_->processId();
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
    if (process_->state() != QProcess::NotRunning && !process_->waitForFinished(timeoutMs))
        return std::nullopt;
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

std::string TChildProcess::Output() const
{
    return ReadFileBytes(logs_.Path("output"));
}

std::string TChildProcess::Errors() const
{
    return ReadFileBytes(logs_.Path("errors"));
}
