#include "platform/gui/Application.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::vector<std::string> Environment()
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    return variables;
}

} // namespace

// As it connects to an X display, the toolkit takes the desktop's start-up notice out of the environment, while
// fontconfig may be reading the environment on the thread that reads its set-up. Nothing else may move then.
TEST(ApplicationStart, LeavesTheStartUpNoticeLastWhereTakingItOutMovesNoOtherVariable)
{
    ::setenv("DESKTOP_STARTUP_ID", "launcher-42_TIME1000", 1);
    ::setenv("PLAYER_TEST_SET_AFTER_THE_NOTICE", "1", 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "Player";
    char* argv[] = {name, nullptr};

    const TApplication application(argc, argv);
    const std::vector<std::string> environment = Environment();
    EXPECT_THAT(environment, testing::Contains("PLAYER_TEST_SET_AFTER_THE_NOTICE=1"));
    EXPECT_THAT(environment, testing::Contains(testing::StartsWith("DESKTOP_STARTUP_ID=")).Times(1));
    EXPECT_EQ(environment.back(), "DESKTOP_STARTUP_ID=launcher-42_TIME1000");
}
