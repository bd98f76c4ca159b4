#include "platform/gui/Application.h"

#include "platform/core/Exceptions.h"
#include "support/common/WaitFor.h"

#include <QWidget>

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

struct EOwnKind : Exception
{
    using Exception::Exception;
};

class TPaintFails : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override { throw EOwnKind("Cannot read the picture"); }
};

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

// A failure while a window paints is handed to the program's handler once the paint is over, and as the kind of failure
// that it is, since the handler ends the program for some kinds and goes on after others.
TEST(ApplicationStart, HandsAFailureOfAPaintOnAsWhatItIs)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "Player";
    char* argv[] = {name, nullptr};
    const TApplication application(argc, argv);
    std::vector<std::pair<bool, std::string>> handled;
    ApplicationEvents().OnException = [&](const std::exception& error) {
        handled.emplace_back(dynamic_cast<const EOwnKind*>(&error) != nullptr, MessageOf(error).toStdString());
    };

    TPaintFails window;
    window.grab();
    EXPECT_TRUE(WaitFor([&] { return !handled.empty(); }));
    ApplicationEvents().OnException = nullptr;
    ASSERT_FALSE(handled.empty());
    EXPECT_EQ(handled.front(), std::pair(true, std::string("Cannot read the picture")));
}
