#include "widgets/NavBar.h"

#include "base/graphics/TextOutput.h"
#include "support/common/Printers.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::ElementsAreArray;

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

// Picture margin, spacing, caption and caption margin, the spacing also for a caption without a picture.
TEST(NavBar, MeasuresACaptionAfterThePicturesMarginAndSpacing)
{
    TNavBar bar;
    bar.AddItem({.ID = Command::Up, .Caption = "Up", .OnMeasureText = [](const TNavBarItem&) { return 40; }});
    bar.AddItem({.ID = Command::Help,
                 .Caption = "?",
                 .CaptionMargin = 2,
                 .PictureMargin = 4,
                 .Spacing = 1,
                 .OnMeasureText = [](const TNavBarItem&) { return 8; }});
    bar.AddItem({.ID = Command::Next, .CaptionMargin = 2, .PictureMargin = 4, .Spacing = 1});
    EXPECT_EQ(bar.FindItemByID(Command::Up)->DisplayRect, (TRect{2, 2, 67, 17}));
    EXPECT_EQ(bar.FindItemByID(Command::Help)->DisplayRect, (TRect{67, 2, 82, 17}));
    EXPECT_EQ(bar.FindItemByID(Command::Next)->DisplayRect.Width(), 6);
}

TEST(NavBar, KeepsMinimumAndMaximumWidthInOrder)
{
    const struct
    {
        std::function<void(TNavBarItem&)> change;
        int min, max;
    } cases[] = {
        {[](TNavBarItem& item) { item.SetMaxWidth(-5); }, 0, 0},
        {[](TNavBarItem& item) { item.SetMinWidth(-3); }, 0, 0},
        {[](TNavBarItem& item) { item.SetMaxWidth(30), item.SetMinWidth(50); }, 50, 50},
        {[](TNavBarItem& item) { item.SetMinWidth(50), item.SetMaxWidth(20); }, 20, 20},
        {[](TNavBarItem& item) { item.SetMinWidth(50), item.SetMaxWidth(0); }, 50, 0},
    };
    for (const auto& [change, min, max] : cases) {
        TNavBarItem item;
        change(item);
        EXPECT_EQ(std::pair(item.MinWidth, item.MaxWidth), std::pair(min, max));
    }
}

// An item that may shrink but whose maximum is below its shortest form takes that form once the bar is crowded: the
// caption's first letter and "...", or a single letter whole, within the margins and the spacing.
TEST(NavBar, ShrinksACaptionNoFurtherThanItsFirstLetterAndDots)
{
    for (const auto& [caption, shortest] : {std::pair("Hello", "H..."), std::pair("X", "X")}) {
        TNavBar bar;
        bar.AddItem({.ID = Command::Up, .Caption = caption, .AllowShrink = true, .MaxWidth = 5});
        bar.AddItem({.ID = Command::Print, .Caption = QString(200, u'm'), .AllowShrink = true});
        EXPECT_EQ(bar.FindItemByID(Command::Up)->DisplayRect.Width(),
                  10 + 5 + UniGetTextExtent(bar.Font(), shortest).Width + 10)
            << caption;
    }
}

TEST(NavBar, ShrinksOnlyWhatMayShrink)
{
    TNavBar bar;
    bar.AddItem(Fixed(Command::Next, naRight, 100));
    bar.AddItem({.ID = Command::Up, .Align = naRight, .Caption = QString(200, u'm'), .AllowShrink = true});
    EXPECT_EQ(bar.FindItemByID(Command::Up)->DisplayRect, (TRect{2, 2, 198, 17}));

    bar.resize(150, 19);
    EXPECT_EQ(bar.FindItemByID(Command::Next)->DisplayRect.Width(), 100);
    EXPECT_EQ(bar.FindItemByID(Command::Up)->DisplayRect, (TRect{2, 2, 48, 17}));
    bar.resize(90, 19);
    EXPECT_EQ(bar.FindItemByID(Command::Next)->DisplayRect.Width(), 100);
    EXPECT_EQ(bar.FindItemByID(Command::Up)->DisplayRect.Width(), 0);
}

TEST(NavBar, SharesWhatIsTooMuchEquallyAndThenBelowTheShortestForm)
{
    const auto shrinking = [](int preferred, int min) {
        return TNavItemExtent{.Preferred = preferred, .Min = min, .AllowShrink = true};
    };
    const auto fixed = [](int width) { return TNavItemExtent{.Preferred = width, .Min = width}; };
    const struct
    {
        std::vector<TNavItemExtent> items;
        int available;
        std::vector<int> widths;
    } cases[] = {
        {{shrinking(100, 50), fixed(80)}, 200, {100, 80}},
        {{shrinking(100, 40), shrinking(90, 40), fixed(50)}, 200, {80, 70, 50}},
        // The first cannot give up 40, so it waits for the second pass, which takes all 40 from it.
        {{shrinking(100, 90), shrinking(50, 10), fixed(80)}, 150, {60, 10, 80}},
        // Whole-pixel shares leave what does not divide evenly: here 1 pixel too many.
        {{shrinking(60, 50), shrinking(60, 50), shrinking(100, 10)}, 150, {37, 37, 77}},
        {{shrinking(100, 20), shrinking(100, 20)}, 195, {98, 98}},
        {{shrinking(50, 10), shrinking(50, 10), shrinking(50, 10)}, 149, {49, 49, 49}},
        // Too short to shrink, it takes its shortest form; the shares count what it would like.
        {{shrinking(30, 40), shrinking(100, 20)}, 100, {40, 70}},
        {{shrinking(40, 30), fixed(200)}, 100, {0, 200}},
        {{fixed(120), fixed(90)}, 100, {120, 90}},
        {{fixed(50), shrinking(100, 30), fixed(60)}, 296, {50, 100, 60}},
        {{fixed(50), shrinking(100, 30), shrinking(80, 20)}, 200, {50, 85, 65}},
        // The second share is taken afresh from what is still too much: 13, where the first was 11.
        {{shrinking(100, 95), shrinking(100, 10), shrinking(100, 10)}, 265, {87, 89, 89}},
        {{shrinking(100, 90), shrinking(100, 90), fixed(80)}, 200, {60, 60, 80}},
    };
    for (const auto& [items, available, widths] : cases)
        EXPECT_THAT(ShareNavBarWidth(items, available), ElementsAreArray(widths)) << "in " << available;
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

// A disabled item is never hot, unless the bar is so crowded that its two sides lie over each other.
TEST(NavBar, FollowsTheMouseOverDisabledItemsOnlyWhereTheSidesOverlap)
{
    for (const auto& [width, followed] : {std::pair(300, false), std::pair(100, true)}) {
        TNavBar bar;
        bar.resize(width, 19);
        bar.AddItem(Fixed(Command::Check, naLeft, 60));
        bar.AddItem(Fixed(Command::Next, naRight, 60));
        SetNavItemEnabled(bar, Command::Check, false);
        std::vector<Command> moves;
        bar.OnItemMouseMove = [&](const TNavBarItem& item) { moves.push_back(item.ID); };
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 9), bar.mapToGlobal(QPointF(10, 9)), Qt::NoButton, Qt::NoButton,
                         {});
        QCoreApplication::sendEvent(&bar, &move);
        EXPECT_EQ(moves, followed ? std::vector{Command::Check} : std::vector<Command>{}) << width;
    }
}
