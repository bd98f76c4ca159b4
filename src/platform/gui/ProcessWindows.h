// The top-level windows of another process, as the desktop's window manager lists them, or as they lie on the desktop
// where it runs none. Off screen, or not on X11, a process has no windows.
#pragma once

#include <QtGlobal>

#include <chrono>

// Asks the window manager to bring the first window of the process to the front. False when it has none.
bool ActivateProcessWindow(qint64 pid);

enum class WindowAnswer
{
    NoWindow,
    Answered,
    // The program did not handle the question within the time: it hangs, or is busy.
    Silent
};
// Asks the first window of the process whether its program still handles events, with the ping that window managers
// send, and waits for the answer at most that long. A window that does not take pings counts as answering. Works on
// the desktop of the environment's display also where the Player itself runs off screen.
WindowAnswer PingProcessWindow(qint64 pid, std::chrono::milliseconds timeout);
