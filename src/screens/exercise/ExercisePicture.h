// The picture beside or below an exercise, which fades into the screen's background at its inner edge.
#pragma once

#include "platform/gui/Bitmap.h"

class TCanvas;
struct TExercise;

// Shows a course's author that two parts of an exercise's layout overlap.
inline constexpr TColor OverlapColor = clBlue;

class TExercisePicture
{
public:
    // Without a picture.
    TExercisePicture() = default;
    // A sentence training shows the course's picture for it, unless its sentence is too wide for that.
    TExercisePicture(const TExercise& exercise, TColor background, bool sentenceTooWide = false);

    // Empty without a picture.
    TRect Frame() const { return bitmap_.IsEmpty() ? TRect{} : frame_; }
    void Gray();
    // In the screen's coordinates.
    void Draw(TCanvas& canvas) const;

    bool Marked = false;

private:
    TBitmap bitmap_;
    TRect frame_;
    TColor fadeColor_ = clNone;
};

// The layout's rectangle; the dark editions make a portrait smaller, to clear their instruction band.
TRect GetPictureFrame(const TRect& layout);
