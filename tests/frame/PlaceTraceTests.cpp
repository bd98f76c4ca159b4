// The places that the Player tells while check points are on, by which the end-to-end tests find what to click.

#include "base/DebugIF.h"
#include "frame/PlaceTrace.h"
#include "platform/core/ScopeExit.h"
#include "support/common/WaitFor.h"

#include <QMenu>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> toldLines;

} // namespace

TEST(MenuPlaces, NameTheItemsAsTheMenuShowsThem)
{
    const TScopedValue<TCheckPointProc> told(CheckPointProc,
                                             [](std::string_view text) { toldLines.emplace_back(text); });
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
