// Starting other programs: an argument list, a plain fork and exec, never a shell.
// Not QProcess: Qt 6.4 starts programs with clone(CLONE_VM|CLONE_VFORK), after which the thread sanitizer no longer
// sees the calling thread's own locks, and every later locked access of that thread looks like a race.
#pragma once

#include "platform/core/Exceptions.h"

#include <QString>
#include <QStringList>

#include <optional>

// A program would get a text that holds a NUL character cut short at it, and so run with another argument than meant.
struct EArgumentRefused : Exception
{
    using Exception::Exception;
};

class TProgramStart
{
public:
    // The program, then its arguments. A program without a slash is looked for on the search path.
    explicit TProgramStart(QStringList command);

    // Where the program runs; by default where the caller runs.
    TProgramStart& InFolder(QString folder);
    // "NAME=value" entries added to the caller's environment, each replacing one of the same name.
    TProgramStart& WithEnvironment(QStringList entries);
    // Standard output and errors go to these files, made anew, and standard input reads nothing. By default the
    // program shares the caller's standard streams.
    TProgramStart& WithOutputTo(QString outputFile, QString errorFile);
    // The program gets SIGTERM when the thread that started it ends.
    TProgramStart& EndingWithCaller();

    // A child of the caller, which must wait for it. Throws, with the reason, when the program does not start.
    qint64 Start() const;
    // A program that goes on by itself and that nobody waits for: its id, or nothing when it did not start.
    // Throws EArgumentRefused, as Start does, and nothing else.
    std::optional<qint64> StartDetached() const;

private:
    QStringList command_;
    QString folder_;
    QStringList environment_;
    QString outputFile_;
    QString errorFile_;
    bool endingWithCaller_ = false;
};
