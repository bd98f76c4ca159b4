// Where a line's speech bubble and the choices of an interactive dialogue lie on the screen, and how they are drawn.
#pragma once

#include "screens/dialogue/BubbleShapes.h"

#include <optional>

class TCanvas;

// What a bubble is fitted into.
struct TBubbleStage
{
    TRect Picture;
    int ClientWidth = 0;
};

class TBubble
{
public:
    // The speaker is a point of a picture that is 640 pixels wide.
    TBubble(const TBubbleShape& shape, TPoint speaker, const TBubbleStage& stage);

    const TRect& Bounds() const { return bounds_; }
    // From the bubble's left edge.
    std::optional<int> TailX() const { return tailX_; }
    // For the bubble, or a choice, whose top left corner lies there.
    TRect TextRect(TPoint origin) const { return textRect_.Offset(origin.X, origin.Y); }
    // The button that hides the text; empty in the face-lift layout.
    TRect EyeRect() const;
    bool Contains(TPoint point) const;

    // The choices are stacked upwards from the picture's bottom.
    TRect ChoiceRect(int index) const;
    bool ChoiceContains(int index, TPoint point) const;

    void DrawShape(TCanvas& canvas) const;
    void DrawChoiceShape(TCanvas& canvas, int index) const;

private:
    void Place(TPoint speaker);
    void KeepOnStage();
    void MoveSideways(int distance);
    TSize BodySize() const;
    // A choice's outline has no tail; in the face-lift layout an outline is the body's rectangle.
    std::vector<TPoint> GetBubblePolygon(bool choiceShape) const;

    const TBubbleShape* shape_;
    TBubbleStage stage_;
    TRect bounds_;
    TRect textRect_;
    std::optional<int> tailX_;
};

// A line's bubble on its picture for print, kept inside it. In the classic layout the shape, and the text box, whose
// place it gives; in the face-lift layout, which prints the line below the picture, only a tail up from the bottom
// edge to the speaker, and no text box. Nothing for a shape without a tail there.
std::optional<TRect> DrawPrintedBubble(TCanvas& canvas, TSize picture, const TBubbleShape& shape, TPoint speaker);

// The classic layout's bubble: white, with a soft edge and a shadow.
void DrawBubbleOutline(TCanvas& canvas, TPoint origin, TSize size, const std::vector<TPoint>& outline);
