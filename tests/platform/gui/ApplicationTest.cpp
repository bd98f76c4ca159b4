#include "platform/gui/Application.h"

#include "platform/core/Exceptions.h"
#include "platform/gui/CrashReport.h"

#include <gmock/gmock.h>

#include <csignal>
#include <sys/resource.h>

namespace {

void Crash()
{
    const rlimit noCoreFile{};
    setrlimit(RLIMIT_CORE, &noCoreFile);
    InstallCrashReport();
    std::raise(SIGSEGV);
}

} // namespace

TEST(Application, ReportsEveryExceptionButTheSilentAbort)
{
    std::vector<std::string> shown;
    const auto previous = SetMessageBoxHandler([&](const TMessageBox& box) {
        shown.push_back(box.Text.toStdString());
        return MessageButton::Ok;
    });

    HandleException(EAbort());
    HandleException(Exception("Disk full"));
    ApplicationEvents().OnException = [](const std::exception&) { throw Exception("The handler fails too"); };
    HandleException(Exception("Goes to the handler"));

    ApplicationEvents().OnException = nullptr;
    SetMessageBoxHandler(previous);
    EXPECT_THAT(shown, testing::ElementsAre("Disk full"));
}

TEST(Application, PrintsAStackTraceAndDiesOfTheSameSignal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(Crash(), testing::KilledBySignal(SIGSEGV), "Stack trace:.*platform_gui_tests");
}
