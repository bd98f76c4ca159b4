// Where the program's windows go on the desktop: their first places, and the rescue of places that no monitor shows.
// Both work on the learner's options, whose sizes include the window decoration.
#pragma once

#include "platform/core/Geometry.h"

#include <optional>
#include <vector>

struct TLearnerOptions;

// A window manager tells the size of its decoration only for a window on show, so layouts reckon with a usual one.
namespace Decoration {
inline constexpr int FixedFrame = 3;
inline constexpr int SizeFrame = 4;
inline constexpr int Caption = 23;
inline constexpr int SmallCaption = 18;
// What it adds to a window that can be resized.
inline constexpr TSize Extra{2 * SizeFrame, 2 * SizeFrame + Caption};
} // namespace Decoration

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
TPoint CenteredInWorkArea(TSize client, const std::optional<TRect>& owner, const TRect& workArea);
// The client size cut down where it must be, so that the window with its frame and title fits the work area.
TSize FittedInWorkArea(TSize client, const TRect& workArea);
