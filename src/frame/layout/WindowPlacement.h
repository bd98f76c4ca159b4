// Where the program's windows go on the desktop: their first places, and the rescue of places that no monitor shows.
// Both work on the learner's options, whose sizes include the window decoration.
#pragma once

#include "platform/core/Geometry.h"

#include <optional>
#include <vector>

struct TLearnerOptions;

// The window manager's decoration around a window. It tells its size only for a window on show, so until one of ours
// has been shown layouts reckon with a usual one.
struct TDecoration
{
    int FixedFrame = 3;
    int SizeFrame = 4;
    int Caption = 23;
    int SmallCaption = 18;
    // What some window managers add below a resizable window beyond its frame, a handle to size it by.
    int SizeHandle = 0;
    // What it adds to a window that can be resized.
    TSize Extra() const { return {2 * SizeFrame, 2 * SizeFrame + Caption + SizeHandle}; }
    // And to one of a fixed size.
    TSize FixedExtra() const { return {2 * FixedFrame, 2 * FixedFrame + Caption}; }
    bool operator==(const TDecoration&) const = default;
};

const TDecoration& Decoration();
// Takes the decoration from a window on show: its outer rectangle with the decoration and its inner one, and whether it
// has the border of a resizable window or that of a fixed one. A window without decoration, as one that no window
// manager keeps or one that is maximized, tells nothing. True when the decoration changed.
bool TakeDecoration(const TRect& outer, const TRect& inner, bool resizable);
// Back to the usual one, as before the frame was shown.
void ResetDecoration();

// The outer sizes that the face-lift layout is designed for, and down to which it shrinks.
inline constexpr TSize FullWindowSize{1280, 800};
inline constexpr int NarrowWindowWidth = 1024;

struct TDesktopGeometry
{
    TSize Screen;
    // One for each monitor, the primary one first.
    std::vector<TRect> WorkAreas;
};

// Fills the values that are absent.
void DefaultWindowPlacement(TLearnerOptions& options, const TDesktopGeometry& desktop);
void ValidateWindowPlacement(TLearnerOptions& options, const TDesktopGeometry& desktop);

// Where a window of that client size goes, its decoration's top left corner: centred on its owner's outer rectangle, or
// on the work area without one, and moved into the work area as far as it fits there, so that its title bar stays in
// reach.
TPoint CenteredInWorkArea(TSize client, const std::optional<TRect>& owner, const TRect& workArea,
                          bool resizable = true);
// The client size cut down where it must be, so that the window with its frame and title fits the work area.
TSize FittedInWorkArea(TSize client, const TRect& workArea);
