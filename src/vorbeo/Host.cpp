#include "vorbeo/Host.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

static_assert(sizeof(GenericConfig) == 19 && sizeof(VideoConfig) == 61 && sizeof(AudioConfig) == 17 &&
              sizeof(BufferConfig) == 32 && sizeof(PlayerState) == 34);

namespace {

std::mutex OptionsMutex;
GenericConfig CurrentOptions = DefaultOptions;
std::atomic<bool> ConsoleIsOpen;

void PrintTo(std::FILE* file, const char* format, std::va_list arguments)
{
    if (!ConsoleIsOpen)
        return;
    std::vfprintf(file, format, arguments);
    std::fflush(file);
}

} // namespace

GenericConfig Options()
{
    const std::scoped_lock lock(OptionsMutex);
    return CurrentOptions;
}

void SetOptions(const GenericConfig& options)
{
    const std::scoped_lock lock(OptionsMutex);
    CurrentOptions = options;
    if (options.DebugConsole)
        OpenDebugConsole();
}

void OpenDebugConsole()
{
    ConsoleIsOpen = true;
}

void Print(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    PrintTo(stdout, format, arguments);
    va_end(arguments);
}

void PrintError(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    PrintTo(stderr, format, arguments);
    va_end(arguments);
}
