// What all parts of the library share: the host's callbacks, the generic options and the debug console.
#pragma once

#include "vorbeo/Vorbeo.h"

// Any of them may be null.
struct THostCallbacks
{
    VorbeoOpenFunc Open = nullptr;
    VorbeoReadFunc Read = nullptr;
    VorbeoSeekFunc Seek = nullptr;
    VorbeoCloseFunc Close = nullptr;
    VorbeoNotifyFunc Notify = nullptr;
};

inline constexpr GenericConfig DefaultOptions{
    .OverlayFrame = 1, .OverlaySkips = 1, .OverlayThreads = 1, .FadeLength = 8};

GenericConfig Options();
void SetOptions(const GenericConfig& options);

// The console is the process's standard output and error. Until it is opened, nothing is printed.
void OpenDebugConsole();
[[gnu::format(printf, 1, 2)]] void Print(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void PrintError(const char* format, ...);
