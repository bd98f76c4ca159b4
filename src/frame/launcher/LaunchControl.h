// Starts one program of the course at a time, such as a guided tour, and knows it while it runs. A program that runs
// already, started by this control or found among the user's processes by its name, is not started twice: the
// learner may end it instead. Programs outlive the control.
#pragma once

#include <QObject>
#include <QTimer>

#include <array>

class TLaunchControl : public QObject
{
public:
    TLaunchControl();

    // A path, in which "%" and two hexadecimal digits stand for a character. A new path forgets the program that
    // runs, which goes on running.
    void SetExecutable(const QString& executable);
    const QString& Executable() const { return executable_; }
    // The file name that running processes are matched with, whole and without case.
    const QString& ExecutableName() const { return executableName_; }
    // Param1 to Param9: given to the program in order as one argument each, when not empty, after their directory
    // macros are expanded. The frame sets only the first.
    std::array<QString, 9> Params;
    // A second start of a running program brings its window to the front instead of asking whether to end it.
    bool ActivateRunning = false;

    // Nothing is started for an empty or missing executable, or one that cannot be run.
    void Execute() { ExecuteEx(false); }
    // Synchronous also waits until a program that it started has ended, without handling events meanwhile.
    void ExecuteEx(bool synchronous);
    // Asks the program to end (SIGTERM).
    void CloseProgram();
    // At most 5 seconds.
    void WaitForProgram();
    void ForgetProgram()
    {
        pid_ = 0;
        watch_.stop();
    }
    void TerminateProgram();

    // 0 when no program is known.
    qint64 ProgramId() const { return pid_; }

private:
    void HandleRunning(qint64 pid, bool isOwn);
    void Start();
    void CheckProgram();

    QString executable_;
    QString executableName_;
    qint64 pid_ = 0;
    QTimer watch_;
};

// Processes of the current user, but this one, whose program file has that name; 0 when there is none.
qint64 FindRunningProgram(const QString& fileName);
bool IsProcessAlive(qint64 pid);

// The two controls of the frame, made on first use: guided tours, and the course's "ChildExecutable".
TLaunchControl& TourLauncher();
TLaunchControl& ProgramLauncher();
// Asks their programs to end, and frees them.
void CloseLaunchers();
// A program inside the course's folder, started a second after the previous one was asked to end. False, and nothing
// is started, for a program that is missing or lies outside the folder.
bool StartGuidedTourProgram(const QString& executable, const QString& parameter);
bool LaunchExternalProgram(const QString& executable);
