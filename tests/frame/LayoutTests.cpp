#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "coursedata/settings/CourseProperties.h"
#include "coursedata/settings/PropDefs.h"
#include "coursedata/settings/PropertyTrustees.h"
#include "frame/help/BrowserWindow.h"
#include "frame/help/HelpTopics.h"
#include "frame/layout/FrameLayout.h"
#include "frame/layout/WindowPlacement.h"
#include "platform/gui/QtConvert.h"
#include "support/common/Printers.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

const TDesktopGeometry OneMonitor{{1600, 1000}, {{0, 0, 1600, 960}}};

void UseLayout(bool faceLift)
{
    ReadCourseProperties(*CreateCourseTrustee(), {.Release = faceLift ? 14 : 0, .ProjectKey = {}});
}

TRect Placed(int left, int top, int width = TLearnerOptions::None, int height = TLearnerOptions::None)
{
    TLearnerOptions options;
    std::tie(options.WindowX, options.WindowY, options.WindowW, options.WindowH) = std::tie(left, top, width, height);
    DefaultWindowPlacement(options, OneMonitor);
    ValidateWindowPlacement(options, OneMonitor);
    return TRect::Bounds(options.WindowX, options.WindowY, options.WindowW, options.WindowH);
}

} // namespace

TEST(WindowPlacement, KeepsWindowsWithinReach)
{
    UseLayout(true);
    EXPECT_EQ(Placed(-1, -1), TRect::Bounds(160, 100, 1280, 800));
    EXPECT_EQ(Placed(10, 20, 1900, 700), TRect::Bounds(10, 20, 1600, 700));
    EXPECT_EQ(Placed(INT_MAX, 20, INT_MAX, 700), TRect::Bounds(160, 100, 1280, 800));

    UseLayout(false);
    EXPECT_EQ(Placed(-1, -1).TopLeft(), (TPoint{474, 0}));
    EXPECT_EQ(Placed(300, 200).TopLeft(), (TPoint{300, 200}));
    EXPECT_EQ(Placed(2000, 200).TopLeft(), (TPoint{794, 0}));
}

// The classic frame with its docked plan is centred on the screen, but never past its left or top edge: on a small
// screen a caption above it would have the check of the title's place push the frame to the right, partly off it.
TEST(WindowPlacement, CentresTheClassicDockedFrameWithinTheScreensCorner)
{
    UseLayout(false);
    Settings().SagiPlan = Settings().SagiPlanDocked = true;
    // 1024 by 645 pixels: frames of 3, the screen beside the plan 760 + 258 wide, the screen's window 619 + 23 high.
    ASSERT_EQ(2 * 3 + Settings().DockedContentFormClientWidth + Settings().DockedSagiPlanWidth, 1024);
    ASSERT_EQ(Settings().ContentClientHeight, 619);
    const struct
    {
        TSize Screen;
        TPoint Placed;
    } cases[] = {
        {{1600, 1000}, {288, 177}},
        {{1000, 800}, {0, 77}},
        {{1024, 600}, {0, 0}},
    };
    for (const auto& [screen, placed] : cases) {
        const TDesktopGeometry desktop{screen, {TRect::Bounds(0, 0, screen.Width, screen.Height - 40)}};
        TLearnerOptions options;
        DefaultWindowPlacement(options, desktop);
        ValidateWindowPlacement(options, desktop);
        EXPECT_EQ((TPoint{options.WindowX, options.WindowY}), placed) << screen.Width;
    }
    Settings().SagiPlan = Settings().SagiPlanDocked = false;
}

TEST(FrameLayout, NarrowsPlanAndMarginsWithTheWindow)
{
    UseLayout(true);
    const TFrameLayout full = ComputeFrameLayout({1272, 769}, 20);
    EXPECT_EQ(full.Plan, (TRect{20, 153, 372, 731}));
    EXPECT_EQ(full.Screen, TRect::Bounds(392, 45, 860, 686));
    EXPECT_EQ(full.VideoDisplay, TRect::Bounds(408, 10, 144, 144));
    EXPECT_EQ(full.VocaroPanel, TRect::Bounds(393, 149, 168, 16));
    EXPECT_EQ(full.CaptionRoom, 392);

    Settings().FilterPaneEnabled = false;
    const TFrameLayout narrow = ComputeFrameLayout(MinFrameClientSize(), 20);
    EXPECT_EQ(narrow.Plan.TopLeft(), (TPoint{5, 135}));
    EXPECT_EQ(narrow.Screen.Left, 1016 - 864);
    // The name plate ends before the tutor's picture.
    EXPECT_EQ(narrow.CaptionRoom, narrow.Screen.Left);
    EXPECT_LT(narrow.CaptionRoom, narrow.VideoDisplay.Left);
}

// A screen as wide as the classic frame leaves no room for its scroll bar: the docked plan gives up what the bar takes,
// never more, and the course screen keeps its whole width in the frame.
TEST(FrameLayout, TheClassicDockedPlanMakesRoomForTheScrollBar)
{
    UseLayout(false);
    Settings().SagiPlan = Settings().SagiPlanDocked = true;
    constexpr int Bar = 16;
    const int plan = Settings().DockedSagiPlanWidth;
    const int content = Settings().ContentClientWidth;
    const struct
    {
        int Room, Bar, PlanWidth;
    } cases[] = {
        {plan + content + 200, Bar, plan}, {plan + content + Bar, Bar, plan}, {plan + content + Bar - 5, Bar, plan - 5},
        {plan + content, Bar, plan - Bar}, {content, Bar, plan - Bar},        {plan + content, 0, plan},
    };
    for (const auto& [room, bar, planWidth] : cases) {
        const TSize client = MinFrameClientSize(room, bar);
        const TFrameLayout layout = ComputeFrameLayout(client, 0);
        EXPECT_EQ(layout.Plan.Width(), planWidth) << room << ' ' << bar;
        EXPECT_EQ(layout.Screen, TRect::Bounds(planWidth, 0, content, Settings().ContentClientHeight)) << room;
        EXPECT_EQ(client.Width, layout.Screen.Right) << room;
    }
}

// A scroll bar appears only where the content does not fit, and one bar that takes the room the content needed the
// other way brings the other bar, with room kept for it.
TEST(FrameLayout, TheClassicFrameScrollsOnlyWhereItsContentDoesNotFit)
{
    UseLayout(false);
    constexpr TSize Bars{16, 17};
    const int height = Settings().ContentClientHeight;
    for (const bool docked : {true, false}) {
        Settings().SagiPlan = Settings().SagiPlanDocked = docked;
        const int width = MinFrameClientSize().Width;
        const struct
        {
            TSize Room, Bars;
        } cases[] = {
            {{width, height}, {0, 0}},
            {{width + 200, height - 1}, {Bars.Width, 0}},
            {{width - 1, height + Bars.Height}, {0, Bars.Height}},
            {{width - 1, height + Bars.Height - 1}, Bars},
            {{width - 1, height}, Bars},
            {{width - 50, height - 50}, Bars},
            // Beside a docked plan the vertical bar takes the plan's room; beside none it makes the frame too wide.
            {{width, height - 1}, docked ? TSize{Bars.Width, 0} : Bars},
            {{width + Bars.Width - 1, height - 1}, docked ? TSize{Bars.Width, 0} : Bars},
            {{width + Bars.Width, height - 1}, {Bars.Width, 0}},
        };
        for (const auto& [room, bars] : cases) {
            const TClassicFrameFit fit = FitClassicFrame(room, Bars);
            EXPECT_EQ(fit.Bars, bars) << docked << ' ' << room.Width << 'x' << room.Height;
            EXPECT_EQ(fit.Surface.Height, height);
            // What the frame shows of its surface fits it wherever that direction has no bar.
            EXPECT_TRUE(fit.Bars.Width || fit.Surface.Height + fit.Bars.Height <= room.Height) << room.Height;
            EXPECT_TRUE(fit.Bars.Height || fit.Surface.Width + fit.Bars.Width <= room.Width) << room.Width;
        }
    }
}

// The decoration is read from a window on show; one without, as no window manager keeps, changes nothing. What a
// resizable window has below beyond its frame is a handle, which its outer size counts.
TEST(WindowPlacement, TakesTheDecorationFromAWindowOnShow)
{
    const TRect inner = TRect::Bounds(100, 100, 800, 600);
    const auto outer = [&](int border, int top, int bottom) {
        return TRect(inner.Left - border, inner.Top - top, inner.Right + border, inner.Bottom + bottom);
    };
    ResetDecoration();
    EXPECT_FALSE(TakeDecoration(inner, inner, true));
    EXPECT_EQ(Decoration(), TDecoration());
    EXPECT_TRUE(TakeDecoration(outer(1, 20, 1), inner, false));
    EXPECT_EQ(Decoration(), (TDecoration{.FixedFrame = 1, .SizeFrame = 4, .Caption = 19}));
    EXPECT_FALSE(TakeDecoration(outer(1, 20, 1), inner, false));
    EXPECT_TRUE(TakeDecoration(outer(1, 20, 5), inner, true));
    EXPECT_EQ(Decoration(), (TDecoration{.FixedFrame = 1, .SizeFrame = 1, .Caption = 19, .SizeHandle = 4}));
    EXPECT_EQ(Decoration().Extra(), (TSize{2, 25}));
    ResetDecoration();
}

// The layouts take the caption that the window manager draws: the plan beside the classic screen is as high as the
// screen's window, and the face-lift plan ends where a window 800 pixels high ends.
TEST(FrameLayout, ReckonsWithTheRealCaption)
{
    const TRect inner = TRect::Bounds(100, 100, 800, 600);
    const auto captionOf = [&](int caption) {
        ResetDecoration();
        TakeDecoration({inner.Left - 4, inner.Top - 4 - caption, inner.Right + 4, inner.Bottom + 4}, inner, true);
        ASSERT_EQ(Decoration().Caption, caption);
    };
    UseLayout(false);
    Settings().SagiPlan = true;
    Settings().SagiPlanDocked = false;
    const auto planHeight = [] {
        TLearnerOptions options;
        DefaultWindowPlacement(options, OneMonitor);
        return options.SagiPlanH;
    };
    captionOf(23);
    const int usual = planHeight();
    EXPECT_EQ(usual, 2 * 3 + Settings().ContentClientHeight + 23);
    captionOf(19);
    EXPECT_EQ(planHeight(), usual - 4);

    UseLayout(true);
    for (const int caption : {23, 19}) {
        captionOf(caption);
        // A window of 800 pixels: the client is what its decoration leaves.
        const TFrameLayout layout = ComputeFrameLayout({1272, 800 - 8 - caption}, 20);
        EXPECT_EQ(layout.Plan.Bottom, 800 - 8 - caption - (800 - caption - 8 - 45 - 686)) << caption;
        EXPECT_EQ(layout.Plan.Height(), 578) << caption;
    }
    captionOf(19);
    EXPECT_EQ(ComputeFrameLayout({1272, 769}, 20).Plan.Height(), 578 - 4);
    ResetDecoration();
}

TEST(FrameLayout, ThumbnailTakesTheScreensPlace)
{
    UseLayout(true);
    FrameState().ThumbnailMode = true;
    const TFrameLayout layout = ComputeFrameLayout({1272, 769}, 20);
    EXPECT_TRUE(layout.Screen.IsEmpty());
    EXPECT_EQ(layout.Thumbnail, TRect::Bounds(layout.Plan.Right + 100, 154, 382, 256));
    EXPECT_EQ(layout.VideoDisplay, TRect::Bounds(layout.Thumbnail.Left + 7, 82, 72, 72));
}

TEST(WindowPlacement, CentresAWindowOnItsOwnerWithinTheWorkArea)
{
    const TRect area = TRect::Bounds(0, 30, 1280, 870);
    const struct
    {
        TSize Client;
        std::optional<TRect> Owner;
        TPoint Place;
    } cases[] = {
        {{680, 720}, TRect::Bounds(300, 200, 800, 640), {356, 145}},
        // Taller than its owner, it would reach above the work area.
        {{680, 720}, TRect::Bounds(475, 20, 800, 619), {531, 30}},
        {{680, 720}, TRect::Bounds(900, 500, 400, 300), {592, 149}},
        {{1024, 768}, std::nullopt, {124, 66}},
        {{1400, 900}, std::nullopt, {0, 30}},
    };
    for (const auto& [client, owner, place] : cases)
        EXPECT_EQ(CenteredInWorkArea(client, owner, area), place) << client.Width << "x" << client.Height;
    // A dialog of a fixed size has the thinner frame.
    EXPECT_EQ(CenteredInWorkArea({461, 410}, std::nullopt, area, false), (TPoint{407, 246}));
}

// A browser or magazine window designed for a larger screen is cut down to what the work area holds, frame and title
// included; on a screen large enough it keeps its size.
TEST(WindowPlacement, FitsAWindowIntoTheWorkArea)
{
    const struct
    {
        TSize Client;
        TRect Area;
        TSize Fitted;
    } cases[] = {
        {{1024, 768}, TRect::Bounds(0, 0, 800, 600), {792, 569}},
        {{680, 720}, TRect::Bounds(0, 0, 800, 600), {680, 569}},
        {{1024, 768}, TRect::Bounds(0, 30, 1280, 870), {1024, 768}},
    };
    for (const auto& [client, area, fitted] : cases)
        EXPECT_EQ(FittedInWorkArea(client, area), fitted) << client.Width << "x" << client.Height;
}

// Frame and title included, a help topic's window leaves a margin of the work area free; a booklet's keeps its size.
TEST(HelpWindow, LeavesRoomInTheWorkArea)
{
    const int room = QGuiApplication::primaryScreen()->availableGeometry().height();
    TBrowserWindow window;
    for (const bool faceLift : {true, false}) {
        UseLayout(faceLift);
        SizeHelpWindow(window, false);
        EXPECT_EQ(window.size() + ToQSize(Decoration().Extra()), QSize(faceLift ? 875 : 750, room - 40)) << faceLift;
        SizeHelpWindow(window, true);
        EXPECT_EQ(window.size() + ToQSize(Decoration().Extra()), QSize(faceLift ? 625 : 540, 600)) << faceLift;
    }
}
