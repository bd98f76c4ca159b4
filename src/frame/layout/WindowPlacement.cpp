#include "frame/layout/WindowPlacement.h"

#include "base/program/CourseSettings.h"
#include "base/program/LearnerOptions.h"

#include <algorithm>

namespace {

TDecoration& CurrentDecoration()
{
    static TDecoration decoration;
    return decoration;
}

constexpr int None = TLearnerOptions::None;
constexpr int ReducedPlanWidth = 235;
constexpr int MinPlanWidth = 415;

int OuterScreenWidth()
{
    return Settings().ContentClientWidth + 2 * Decoration().FixedFrame;
}

void FitSize(TLearnerOptions& options, TSize wanted, TSize room)
{
    options.WindowW = std::min(wanted.Width, room.Width);
    options.WindowH = std::min(wanted.Height, room.Height);
}

void Center(TLearnerOptions& options, TSize window, TSize screen)
{
    options.WindowX = std::max(screen.Width - window.Width, 0) / 2;
    options.WindowY = std::max(screen.Height - window.Height, 0) / 2;
}

void PlaceSideBySide(TLearnerOptions& options, const TDesktopGeometry& desktop)
{
    if (options.SagiPlanX == None) {
        options.SagiPlanX = options.SagiPlanY = 0;
        options.SagiPlanW =
            Settings().ReducedSP ? ReducedPlanWidth : std::max(FullWindowSize.Width - OuterScreenWidth(), MinPlanWidth);
        options.SagiPlanH =
            std::min(2 * Decoration().FixedFrame + Settings().ContentClientHeight + Decoration().Caption,
                     desktop.WorkAreas.front().Height());
    }
    if (options.WindowX == None) {
        options.WindowX = std::min(std::max(desktop.Screen.Width - OuterScreenWidth(), 0), options.SagiPlanW);
        options.WindowY = 0;
    }
}

// The first work area that shows that much of a window's title.
const TRect* FindMonitor(const TDesktopGeometry& desktop, const TRect& title, TSize least)
{
    const auto found = std::ranges::find_if(desktop.WorkAreas, [&](const TRect& area) {
        const TRect shown = area.Intersected(title);
        return !shown.IsEmpty() && shown.Width() >= least.Width && shown.Height() >= least.Height;
    });
    return found == desktop.WorkAreas.end() ? nullptr : &*found;
}

// Stored numbers may be anything, and sums of them must not overflow.
TRect TitleStrip(int left, int top, int width, int height)
{
    const auto bounded = [](int value) { return std::clamp(value, -1'000'000, 1'000'000); };
    return TRect::Bounds(bounded(left), bounded(top), bounded(width), height);
}

void ValidateFaceLift(TLearnerOptions& options, const TDesktopGeometry& desktop)
{
    const int caption = Decoration().Caption;
    const TRect title = TitleStrip(options.WindowX, options.WindowY, options.WindowW, caption);
    if (const TRect* monitor = FindMonitor(desktop, title, {title.Width() / 4, caption / 2})) {
        FitSize(options, {options.WindowW, options.WindowH}, monitor->Size());
    } else {
        Center(options, FullWindowSize, desktop.Screen);
        FitSize(options, FullWindowSize, desktop.Screen);
        options.WindowMaximized = false;
    }
}

void ValidateClassic(TLearnerOptions& options, const TDesktopGeometry& desktop)
{
    const auto isReachable = [&](int left, int top, int width) {
        const int height = Decoration().FixedFrame + Decoration().SmallCaption;
        return FindMonitor(desktop, TitleStrip(left, top, width, height), {2 * height, height}) != nullptr;
    };
    if (!isReachable(options.WindowX, options.WindowY, OuterScreenWidth())) {
        options.WindowX = desktop.Screen.Width - OuterScreenWidth();
        options.WindowY = 0;
    }
    if (!Settings().SagiPlanDocked && !isReachable(options.SagiPlanX, options.SagiPlanY, options.SagiPlanW))
        options.SagiPlanX = options.SagiPlanY = 0;
}

} // namespace

const TDecoration& Decoration()
{
    return CurrentDecoration();
}

bool TakeDecoration(const TRect& outer, const TRect& inner, bool resizable)
{
    const int border = inner.Left - outer.Left;
    const int caption = inner.Top - outer.Top - border;
    const int below = outer.Bottom - inner.Bottom;
    if (border < 0 || caption <= 0 || below < border)
        return false;
    TDecoration taken = Decoration();
    taken.Caption = caption;
    if (resizable) {
        taken.SizeFrame = border;
        taken.SizeHandle = below - border;
    } else {
        taken.FixedFrame = border;
    }
    if (taken == Decoration())
        return false;
    CurrentDecoration() = taken;
    return true;
}

void ResetDecoration()
{
    CurrentDecoration() = {};
}

void DefaultWindowPlacement(TLearnerOptions& options, const TDesktopGeometry& desktop)
{
    const TCourseSettings& settings = Settings();
    if (!settings.SagiPlan) {
        if (options.WindowW == None)
            FitSize(options, {NarrowWindowWidth, FullWindowSize.Height}, desktop.Screen);
        if (options.WindowX == None)
            Center(options, {options.WindowW, options.WindowH}, desktop.Screen);
    } else if (!settings.SagiPlanDocked) {
        PlaceSideBySide(options, desktop);
    } else if (settings.FaceLiftStyle) {
        if (options.WindowX == None)
            Center(options, FullWindowSize, desktop.Screen);
        if (options.WindowW == None)
            FitSize(options, FullWindowSize, desktop.Screen);
    } else if (options.WindowX == None) {
        const TDecoration& decoration = Decoration();
        const TSize window{2 * decoration.FixedFrame + settings.DockedContentFormClientWidth +
                               settings.DockedSagiPlanWidth,
                           decoration.FixedFrame + settings.ContentClientHeight + decoration.Caption};
        Center(options, window, desktop.Screen);
    }
}

void ValidateWindowPlacement(TLearnerOptions& options, const TDesktopGeometry& desktop)
{
    if (Settings().KellithStyle)
        return;
    if (Settings().FaceLiftStyle)
        ValidateFaceLift(options, desktop);
    else
        ValidateClassic(options, desktop);
}

TPoint CenteredInWorkArea(TSize client, const std::optional<TRect>& owner, const TRect& workArea, bool resizable)
{
    const TSize extra = resizable ? Decoration().Extra() : Decoration().FixedExtra();
    const TSize outer{client.Width + extra.Width, client.Height + extra.Height};
    const TPoint middle = (owner ? *owner : workArea).Center();
    const auto fit = [](int wanted, int low, int room, int size) {
        return std::max(low, std::min(wanted, low + room - size));
    };
    return {fit(middle.X - outer.Width / 2, workArea.Left, workArea.Width(), outer.Width),
            fit(middle.Y - outer.Height / 2, workArea.Top, workArea.Height(), outer.Height)};
}

TSize FittedInWorkArea(TSize client, const TRect& workArea)
{
    return {std::min(client.Width, workArea.Width() - Decoration().Extra().Width),
            std::min(client.Height, workArea.Height() - Decoration().Extra().Height)};
}
