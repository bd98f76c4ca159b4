#include "platform/gui/CrashReport.h"

#include <execinfo.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <string_view>

namespace {

void ReportAndDie(int signal)
{
    constexpr std::string_view Heading = "Fatal signal. Stack trace:\n";
    std::array<void*, 64> frames;
    if (write(STDERR_FILENO, Heading.data(), Heading.size()) > 0)
        backtrace_symbols_fd(frames.data(), backtrace(frames.data(), frames.size()), STDERR_FILENO);
    raise(signal);
}

} // namespace

void InstallCrashReport()
{
    // The first trace loads a library, which a signal handler must not do.
    void* frame = nullptr;
    backtrace(&frame, 1);

    // A stack of its own lets the handler report a stack overflow too.
    static std::array<char, 1 << 16> memory;
    const stack_t stack{.ss_sp = memory.data(), .ss_flags = 0, .ss_size = memory.size()};
    sigaltstack(&stack, nullptr);

    struct sigaction action = {};
    action.sa_handler = ReportAndDie;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(signal, &action, nullptr);
}
