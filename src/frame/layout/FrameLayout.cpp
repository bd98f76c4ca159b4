#include "frame/layout/FrameLayout.h"

#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/style/LayoutMetrics.h"
#include "frame/layout/WindowPlacement.h"
#include "platform/core/Numbers.h"

#include <algorithm>

namespace {

using enum LayoutMetric;

constexpr int PanelTop = 153;
constexpr int MinPlanRight = 140;
constexpr int MinLeftWithoutPlan = 116;
constexpr int MinMargin = 4;
constexpr int MaxMargin = 20;
constexpr int VideoIndent = 16;

TSize ContentSize()
{
    return {Settings().ContentClientWidth, Settings().ContentClientHeight};
}

int ClassicPlanWidth()
{
    return Settings().SagiPlanDocked && Settings().SagiPlan ? Settings().DockedSagiPlanWidth : 0;
}

// From `narrow` in the narrowest window to `wide` in one of full width.
int ByWidth(TSize client, int narrow, int wide)
{
    const double share = double(client.Width + Decoration().Extra().Width - NarrowWindowWidth) /
                         (FullWindowSize.Width - NarrowWindowWidth);
    return narrow + Round((wide - narrow) * (Settings().SagiPlan ? std::clamp(share, 0.0, 1.0) : 1.0));
}

TRect PlanRect(TSize client, int headerHeight, int right)
{
    if (!Settings().SagiPlan)
        return {};
    const int spare = FullWindowSize.Height - Decoration().Extra().Height - TopBandHeight - ContentSize().Height;
    return {ByWidth(client, GetLayoutMetric(PlanMinLeft), GetLayoutMetric(PlanMaxLeft)),
            PanelTop - (Settings().FilterPaneEnabled ? 0 : headerHeight - 2), right,
            client.Height - std::max(spare, 0)};
}

TFrameLayout ScreenLayout(TSize client, int headerHeight)
{
    const int margin = ByWidth(client, MinMargin, MaxMargin);
    const int planRight = std::max(client.Width - ContentSize().Width - 2 * margin,
                                   Settings().SagiPlan ? MinPlanRight : MinLeftWithoutPlan);
    const int left = planRight + margin;
    const int video = GetLayoutMetric(StillPictureSize);

    TFrameLayout layout;
    layout.Plan = PlanRect(client, headerHeight, planRight);
    layout.Screen = TRect::Bounds({left, TopBandHeight}, ContentSize());
    layout.VideoDisplay = TRect::Bounds(left + VideoIndent, GetLayoutMetric(VideoTop), video, video);
    layout.VocaroPanel = TRect::Bounds(left + GetLayoutMetric(VocaroOffsetX), PanelTop + GetLayoutMetric(VocaroOffsetY),
                                       GetLayoutMetric(VocaroPanelWidth), GetLayoutMetric(VocaroPanelHeight));
    layout.CaptionRoom = left;
    return layout;
}

TFrameLayout ThumbnailLayout(TSize client, int headerHeight)
{
    const int gap = GetLayoutMetric(ThumbnailGap);
    const int planRight =
        std::max(client.Width - GetLayoutMetric(PortalWidth) - GetLayoutMetric(PortalRightMargin) - gap, MinPlanRight);
    const int left = planRight + gap;
    const int top = GetLayoutMetric(ThumbnailTop);
    const int video = GetLayoutMetric(SmallVideoSize);

    TFrameLayout layout;
    layout.Plan = PlanRect(client, headerHeight, planRight);
    layout.Thumbnail = TRect::Bounds(left, top, GetLayoutMetric(ThumbnailWidth), GetLayoutMetric(ThumbnailHeight));
    const int indent = Round(double(layout.Thumbnail.Width()) / ContentSize().Width * VideoIndent);
    layout.VideoDisplay = TRect::Bounds(left + indent, top - video, video, video);
    layout.Portal = TRect::Bounds(left, layout.Thumbnail.Bottom + GetLayoutMetric(PortalGap),
                                  GetLayoutMetric(PortalWidth), GetLayoutMetric(PortalHeight));
    layout.CaptionRoom = client.Width;
    return layout;
}

} // namespace

TSize MinFrameClientSize(int roomWidth, int barWidth)
{
    if (Settings().FaceLiftStyle)
        return {NarrowWindowWidth - Decoration().Extra().Width, TopBandHeight + ContentSize().Height};
    const int planWidth = ClassicPlanWidth();
    const int lack = planWidth + ContentSize().Width + barWidth - roomWidth;
    return {planWidth - std::clamp(lack, 0, std::min(barWidth, planWidth)) + ContentSize().Width, ContentSize().Height};
}

TClassicFrameFit FitClassicFrame(TSize room, TSize barSize)
{
    TClassicFrameFit fit{MinFrameClientSize(room.Width, 0), {0, 0}};
    // Each bar only ever adds to what the other direction needs, so this settles within a few rounds.
    for (TSize last{-1, -1}; fit.Bars != last;) {
        last = fit.Bars;
        fit.Bars.Width = fit.Surface.Height + fit.Bars.Height > room.Height ? barSize.Width : 0;
        fit.Surface = MinFrameClientSize(room.Width, fit.Bars.Width);
        fit.Bars.Height = fit.Surface.Width + fit.Bars.Width > room.Width ? barSize.Height : 0;
    }
    return fit;
}

TFrameLayout ComputeFrameLayout(TSize client, int planHeaderHeight)
{
    if (Settings().FaceLiftStyle)
        return (FrameState().ThumbnailMode ? ThumbnailLayout : ScreenLayout)(client, planHeaderHeight);
    // The docked plan takes what the screen leaves of the frame, up to its own width.
    const int planWidth = std::clamp(client.Width - ContentSize().Width, 0, ClassicPlanWidth());
    TFrameLayout layout;
    layout.Plan = TRect::Bounds(0, 0, planWidth, ContentSize().Height);
    layout.Screen = TRect::Bounds({planWidth, 0}, ContentSize());
    return layout;
}
