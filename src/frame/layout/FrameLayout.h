// Where plan, screen and the shared parts lie inside the frame, in each style and in thumbnail mode.
#pragma once

#include "platform/core/Geometry.h"

#include <climits>

// The band of the face-lift frame that holds the navigation bar.
inline constexpr int TopBandHeight = 45;

// What is not shown has an empty rectangle.
struct TFrameLayout
{
    TRect Plan;
    TRect Screen;
    TRect VideoDisplay;
    TRect VocaroPanel;
    TRect Thumbnail;
    TRect Portal;
    // The most that the name plate in the navigation bar may take.
    int CaptionRoom = 0;
};

// A smaller frame scrolls. Where the classic frame's vertical scroll bar of `barWidth` would make it wider than
// `roomWidth`, its docked plan gives up as much of its width as the bar lacks, so that the course screen stays whole.
TSize MinFrameClientSize(int roomWidth = INT_MAX, int barWidth = 0);
TFrameLayout ComputeFrameLayout(TSize client, int planHeaderHeight);
