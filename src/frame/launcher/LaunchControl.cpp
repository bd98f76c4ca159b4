#include "frame/launcher/LaunchControl.h"

#include "base/Folders.h"
#include "base/program/FrameState.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/gui/ProcessWindows.h"
#include "widgets/services/Documents.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr auto WatchInterval = std::chrono::milliseconds(500);
constexpr auto LongestWait = std::chrono::milliseconds(5000);
constexpr auto WaitStep = std::chrono::milliseconds(50);
constexpr int PauseBeforeStart = 1000;
// The program may still be mapping its window.
constexpr int ForegroundDelay = 500;
constexpr auto AnswerTime = std::chrono::milliseconds(1000);

QString BoxTitle()
{
    const QString& title = FrameState().AppTitle;
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

QString ProcessFileName(const QString& pid)
{
    const QString target = QFileInfo("/proc/" + pid + "/exe").symLinkTarget();
    if (!target.isEmpty())
        return QFileInfo(target).fileName();
    // A script runs as its interpreter; its own name is the first argument that names a file.
    QFile commandLine("/proc/" + pid + "/cmdline");
    if (!commandLine.open(QIODevice::ReadOnly))
        return {};
    return QFileInfo(QString::fromLocal8Bit(commandLine.readAll().split('\0').value(0))).fileName();
}

// The interpreter gets the script as its first argument; an argument that names no script, such as the file that
// an editor opens, is no program that runs.
bool IsScript(const QString& pid, const QString& argument)
{
    QFile file(QDir("/proc/" + pid + "/cwd").filePath(argument));
    return file.open(QIODevice::ReadOnly) && file.read(2) == "#!";
}

QStringList ScriptAndProgramNames(const QString& pid)
{
    QFile commandLine("/proc/" + pid + "/cmdline");
    QStringList names{ProcessFileName(pid)};
    if (!commandLine.open(QIODevice::ReadOnly))
        return names;
    const QList<QByteArray> arguments = commandLine.readAll().split('\0');
    names << QFileInfo(QString::fromLocal8Bit(arguments.value(0))).fileName();
    if (const QString script = QString::fromLocal8Bit(arguments.value(1)); !script.isEmpty() && IsScript(pid, script))
        names << QFileInfo(script).fileName();
    return names;
}

void Prepare(TLaunchControl& control)
{
    control.CloseProgram();
    control.WaitForProgram();
    control.ForgetProgram();
}

} // namespace

bool IsProcessAlive(qint64 pid)
{
    if (pid <= 0 || kill(pid_t(pid), 0) != 0)
        return false;
    // A process that has ended but was not yet reaped is a zombie.
    QFile status(QString("/proc/%1/stat").arg(pid));
    return !status.open(QIODevice::ReadOnly) || !status.readAll().contains(") Z ");
}

qint64 FindRunningProgram(const QString& fileName)
{
    if (fileName.isEmpty())
        return 0;
    for (const QFileInfo& entry : QDir("/proc").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 pid = entry.fileName().toLongLong(&isNumber);
        struct stat owner
        {
        };
        if (!isNumber || pid == getpid() || stat(entry.filePath().toLocal8Bit().constData(), &owner) != 0 ||
            owner.st_uid != getuid() || !IsProcessAlive(pid))
            continue;
        for (const QString& name : ScriptAndProgramNames(entry.fileName()))
            if (name.compare(fileName, Qt::CaseInsensitive) == 0)
                return pid;
    }
    return 0;
}

TLaunchControl::TLaunchControl()
{
    watch_.setInterval(WatchInterval);
    connect(&watch_, &QTimer::timeout, this, [this] { CheckProgram(); });
}

void TLaunchControl::SetExecutable(const QString& executable)
{
    if (executable == executable_)
        return;
    // Another program: the one started before runs on, but it is no longer this control's.
    ForgetProgram();
    executable_ = executable;
    // An escape that is no number stays as it is.
    executableName_ = QFileInfo(DecodePercentEscapes(executable)).fileName();
}

void TLaunchControl::CheckProgram()
{
    if (pid_ && !IsProcessAlive(pid_))
        pid_ = 0;
    if (!pid_)
        watch_.stop();
}

void TLaunchControl::ExecuteEx(bool synchronous)
{
    CheckProgram();
    if (pid_)
        return HandleRunning(pid_, true);
    if (const qint64 running = FindRunningProgram(executableName_))
        return HandleRunning(running, false);
    Start();
    if (!synchronous)
        return;
    while (IsProcessAlive(pid_))
        std::this_thread::sleep_for(WaitStep);
    CheckProgram();
}

// A program of the same name whose window answers is left alone; one without a window, or whose window does not
// answer in time, may hang, and the learner may end it, as they may end the program of this control.
void TLaunchControl::HandleRunning(qint64 pid, bool isOwn)
{
    if (ActivateRunning) {
        QTimer::singleShot(ForegroundDelay, this, [pid] { ActivateProcessWindow(pid); });
        return;
    }
    if (!isOwn && PingProcessWindow(pid, AnswerTime) == WindowAnswer::Answered) {
        ShowMessageBox({.Text = "Already executing!", .Title = BoxTitle(), .Icon = MessageIcon::Error});
        return;
    }
    const TMessageBox box{.Text = "Already executing!\r\n\r\nTerminate Process?",
                          .Title = BoxTitle(),
                          .Icon = MessageIcon::Question,
                          .Buttons = {MessageButton::Yes, MessageButton::No}};
    if (ShowMessageBox(box) == MessageButton::Yes)
        kill(pid_t(pid), SIGKILL);
}

void TLaunchControl::Start()
{
    if (executable_.isEmpty() || !QFileInfo(executable_).isFile() || !QFileInfo(executable_).isExecutable())
        return;
    QStringList arguments;
    for (const QString& parameter : Params)
        if (!parameter.isEmpty())
            arguments << ExpandDirMacros(parameter);
    const QStringList command = QStringList(executable_) + arguments;
    if (const std::optional<qint64> pid =
            TProgramStart(command).InFolder(ExtractFilePath(executable_)).StartDetached()) {
        pid_ = *pid;
        watch_.start();
    }
}

void TLaunchControl::CloseProgram()
{
    if (IsProcessAlive(pid_))
        kill(pid_t(pid_), SIGTERM);
}

void TLaunchControl::WaitForProgram()
{
    for (auto waited = std::chrono::milliseconds(0); IsProcessAlive(pid_) && waited < LongestWait; waited += WaitStep)
        std::this_thread::sleep_for(WaitStep);
}

void TLaunchControl::TerminateProgram()
{
    if (IsProcessAlive(pid_))
        kill(pid_t(pid_), SIGKILL);
}

namespace {

std::unique_ptr<TLaunchControl>& Launcher(int index)
{
    static std::unique_ptr<TLaunchControl> launchers[2];
    std::unique_ptr<TLaunchControl>& launcher = launchers[index];
    if (!launcher)
        launcher = std::make_unique<TLaunchControl>();
    return launcher;
}

std::optional<QString> CourseProgramPath(const QString& executable)
{
    const QString folder = CourseFolder();
    const auto path = ConfinePath(folder, QDir(folder).relativeFilePath(ToNativePath(executable)));
    return path && QFileInfo(*path).isFile() ? path : std::nullopt;
}

bool StartLater(TLaunchControl& control, const QString& executable, const QString& parameter, bool activateRunning)
{
    Prepare(control);
    const auto path = CourseProgramPath(executable);
    if (!path)
        return false;
    QTimer::singleShot(PauseBeforeStart, &control, [&control, path = *path, parameter, activateRunning] {
        control.ActivateRunning = activateRunning;
        control.SetExecutable(path);
        control.Params[0] = parameter;
        control.Execute();
    });
    return true;
}

} // namespace

TLaunchControl& TourLauncher()
{
    return *Launcher(0);
}

TLaunchControl& ProgramLauncher()
{
    return *Launcher(1);
}

void CloseLaunchers()
{
    for (const int index : {0, 1}) {
        Launcher(index)->CloseProgram();
        Launcher(index).reset();
    }
}

bool StartGuidedTourProgram(const QString& executable, const QString& parameter)
{
    return StartLater(TourLauncher(), executable, parameter, false);
}

bool LaunchExternalProgram(const QString& executable)
{
    return StartLater(ProgramLauncher(), executable, {}, true);
}
