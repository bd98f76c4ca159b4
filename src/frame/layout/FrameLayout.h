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

// The classic frame in a `room` that may be too small for it: the least client size of its scrolled surface, and the
// scroll bars that it needs (`Bars`: the vertical bar's width, the horizontal bar's height, 0 for a bar not shown).
// A bar that takes room from the other direction can make that one scroll too, and the room for both is kept.
struct TClassicFrameFit
{
    TSize Surface;
    TSize Bars;
};
TClassicFrameFit FitClassicFrame(TSize room, TSize barSize);
TFrameLayout ComputeFrameLayout(TSize client, int planHeaderHeight);
