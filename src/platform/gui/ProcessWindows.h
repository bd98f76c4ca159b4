// The top-level windows of another process, as the desktop's window manager lists them. Where the desktop has no such
// list (off screen, or not X11), a process has no windows.
#pragma once

#include <QtGlobal>

bool HasProcessWindow(qint64 pid);
// Asks the window manager to bring the first window of the process to the front. False when it has none.
bool ActivateProcessWindow(qint64 pid);
