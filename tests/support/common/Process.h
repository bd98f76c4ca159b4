// Running other programs from a test: tools that finish, and servers or programs under test that go on beside it.
#pragma once

#include "support/common/Folders.h"

#include <QStringList>

#include <optional>
#include <string>

// Runs the command to its end and returns its standard output. Throws, with its error output, when it fails.
std::string RunTool(const QStringList& command, const QString& workingFolder = {});

// A program that is ended with the object, or with the test's process.
class TChildProcess
{
public:
    // The environment's entries, "NAME=value", are added to the test's own.
    explicit TChildProcess(const QStringList& command, const QStringList& environment = {},
                           const QString& workingFolder = {});
    ~TChildProcess();

    qint64 Id() const { return id_; }
    bool IsRunning();
    void Signal(int signal);
    // The exit code, -1 after a signal, or nothing when it still runs.
    std::optional<int> WaitForExit(int timeoutMs = 60'000);
    std::string Output() const;
    std::string Errors() const;

private:
    TTempFolder logs_;
    qint64 id_ = 0;
    std::optional<int> exit_;
};
