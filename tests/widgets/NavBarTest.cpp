#include "widgets/NavBar.h"

#include "support/common/Printers.h"

#include <QTest>
#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

TNavBarItem Fixed(Command id, TNavAlign align, int width)
{
    return {.ID = id, .Align = align, .MinWidth = width, .MaxWidth = width};
}

QPoint CenterOf(TNavBar& bar, Command id)
{
    return ToQPoint(bar.FindItemByID(id)->DisplayRect.Center());
}

} // namespace

TEST(NavBar, LinesUpVisibleItemsFromBothEdges)
{
    TNavBar bar;
    bar.AddItem(Fixed(Command::Next, naRight, 30));
    bar.AddItem(Fixed(Command::Check, naLeft, 50));
    bar.AddItem(Fixed(Command::Previous, naRight, 40));
    bar.AddItem(Fixed(Command::Help, naRight, 20));
    EXPECT_EQ(bar.FindItemByID(Command::Check)->DisplayRect, (TRect{2, 2, 52, 17}));
    EXPECT_EQ(bar.FindItemByID(Command::Next)->DisplayRect.Right, 298);
    EXPECT_EQ(bar.FindItemByID(Command::Help)->DisplayRect.Right, 228);

    SetNavItemVisible(bar, Command::Previous, false);
    SetNavItemVisible(bar, Command::Print, true);
    EXPECT_EQ(bar.FindItemByID(Command::Help)->DisplayRect.Right, 268);
    EXPECT_FALSE(IsNavItemVisible(bar, Command::Print));
}

TEST(NavBar, ShrinksOnlyWhatMayShrinkAndKeepsItReadable)
{
    TNavBar bar;
    bar.AddItem(Fixed(Command::Next, naRight, 100));
    bar.AddItem({.ID = Command::Up, .Align = naRight, .Caption = QString(200, u'm'), .AllowShrink = true});
    EXPECT_EQ(bar.FindItemByID(Command::Up)->DisplayRect, (TRect{2, 2, 198, 17}));

    bar.resize(90, 19);
    EXPECT_EQ(bar.FindItemByID(Command::Next)->DisplayRect.Width(), 100);
    EXPECT_NEAR(bar.FindItemByID(Command::Up)->DisplayRect.Width(), 20 + bar.Font().TextWidth("m..."), 1);
}

TEST(NavBar, ClicksNeedPressAndReleaseOnOneEnabledItem)
{
    TNavBar bar;
    for (const Command id : {Command::Check, Command::Solution, Command::Print})
        bar.AddItem(Fixed(id, naLeft, 50));
    SetNavItemEnabled(bar, Command::Print, false);
    std::vector<Command> clicks, releases;
    bar.OnItemMouseUp = [&](const TNavBarItem& item) { releases.push_back(item.ID); };
    bar.OnItemClick = [&](const TNavBarItem& item) {
        bar.ClearItems();
        clicks.push_back(item.ID);
    };

    QTest::mousePress(&bar, Qt::LeftButton, {}, CenterOf(bar, Command::Check));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, CenterOf(bar, Command::Solution));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, CenterOf(bar, Command::Print));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, CenterOf(bar, Command::Check));
    EXPECT_THAT(clicks, ElementsAre(Command::Check));
    EXPECT_THAT(releases, ElementsAre(Command::Solution));
}
