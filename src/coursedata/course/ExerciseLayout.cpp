#include "coursedata/course/ExerciseLayout.h"

#include "base/style/LayoutMetrics.h"

namespace {

constexpr int ClassicTopOffset = 19;

// The part of a face-lift screen below its header.
constexpr TRect Page{0, 108, 860, 686};
constexpr int GrammarMargin = 20;
constexpr int ExerciseMargin = 8;
// A grammar panel stored further left than this belongs at the bottom.
constexpr int SidePanelMinLeft = 300;

// Both of these shrink the free area by what they place.
TRect PlacePicture(const TRect& stored, TRect& free)
{
    TRect placed = Page;
    if (stored.IsEmpty() || (stored.Top != 0 && stored.Left != 0))
        return stored;
    if (stored.Top == 0) {
        placed.Left = Page.Right - Page.Height() * stored.Width() / stored.Height();
        free.Right = std::min(free.Right, placed.Left);
    } else {
        placed.Top = Page.Bottom - Page.Width() * stored.Height() / stored.Width();
        free.Bottom = std::min(free.Bottom, placed.Top);
    }
    return placed;
}

int SidePanelTop(int height, const TRect& free)
{
    if (free.Top + height <= free.Bottom - GrammarMargin)
        return free.Top;
    if (height <= Page.Height() - 2 * GrammarMargin)
        return Page.Top + GrammarMargin;
    return Page.Top + (Page.Height() - height) / 2;
}

TRect PlaceGrammar(const TRect& stored, TRect& free)
{
    const TSize size{stored.Width(), stored.Height() + 1};
    if (stored.Left < SidePanelMinLeft) {
        const int top = Page.Bottom - GrammarMargin - size.Height;
        free.Bottom = std::min(free.Bottom, top);
        return TRect::Bounds({free.Left, top}, size);
    }
    const int left = Page.Right - GrammarMargin - size.Width;
    free.Right = std::min(free.Right, left);
    return TRect::Bounds({left, SidePanelTop(size.Height, free)}, size);
}

} // namespace

void TExerciseLayout::ArrangeClassic()
{
    for (TRect* rect : {&Exercise, &Grammar, &Picture})
        *rect = rect->Offset(0, ClassicTopOffset);
}

void TExerciseLayout::ArrangeFaceLift(bool hasPicture, bool hasGrammarPanel)
{
    TRect free{GetLayoutMetric(LayoutMetric::ContentLeft), GetLayoutMetric(LayoutMetric::ContentTop), Page.Right,
               Page.Bottom};
    if (hasPicture)
        Picture = PlacePicture(Picture, free);
    if (hasGrammarPanel)
        Grammar = PlaceGrammar(Grammar, free);
    Exercise = {free.Left, free.Top, free.Right - ExerciseMargin, free.Bottom - ExerciseMargin};
}
