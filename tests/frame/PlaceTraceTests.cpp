// The places that the Player tells while check points are on, by which the end-to-end tests find what to click.

#include "base/DebugIF.h"
#include "frame/PlaceTrace.h"
#include "platform/core/ScopeExit.h"
#include "support/common/WaitFor.h"

#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> toldLines;

void Tell(std::string_view text)
{
    toldLines.emplace_back(text);
}

} // namespace

TEST(InputPlaces, TellWhatAClickHasEnabled)
{
    toldLines.clear();
    const TScopedValue<TCheckPointProc> told(CheckPointProc, &Tell);
    QWidget window;
    QPushButton enabler("Enable", &window);
    QPushButton enabled("Start", &window);
    enabled.move(0, 40);
    enabled.setAccessibleName("Start");
    enabled.setEnabled(false);
    QObject::connect(&enabler, &QPushButton::clicked, [&] { enabled.setEnabled(true); });
    const TInputPlaceTrace trace(enabler, [] { return true; });
    window.show();

    QTest::mouseClick(&enabler, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return !toldLines.empty() && toldLines.back() == "Places again"; }));
    EXPECT_THAT(toldLines, testing::Contains("Place name Start at 0,40 " + std::to_string(enabled.width()) + "x" +
                                             std::to_string(enabled.height())));
}

TEST(MenuPlaces, NameTheItemsAsTheMenuShowsThem)
{
    toldLines.clear();
    const TScopedValue<TCheckPointProc> told(CheckPointProc, &Tell);
    const TMenuPlaceTrace trace;
    const struct
    {
        const char *Caption, *Shown;
    } cases[] = {
        {"&Open", "Open"},  {"Save && close", "Save & close"}, {"Tom && &Jerry", "Tom & Jerry"}, {"&&&Print", "&Print"},
        {"Plain", "Plain"},
    };
    QMenu menu;
    for (const auto& [caption, shown] : cases)
        menu.addAction(caption);
    menu.popup({0, 0});
    ASSERT_TRUE(WaitFor([&] { return toldLines.size() >= std::size(cases); }));
    for (const auto& [caption, shown] : cases)
        EXPECT_THAT(toldLines, testing::Contains(testing::StartsWith(std::string("Place menu ") + shown + " at ")))
            << caption;
}
