// The hand-drawn outlines of the speech bubbles that a dialogue's lines choose from.
#pragma once

#include "platform/core/Geometry.h"

#include <vector>

// To which side of its tip the face-lift layout moves the tail.
enum class TailSide
{
    Left = -1,
    None = 0,
    Right = 1
};

struct TBubbleShape
{
    TSize Size;
    TPoint TailTip;
    TRect TextBox;
    TailSide Tail = TailSide::None;
    std::vector<TPoint> Outline;
};

// Types count from 1. Null for any other, which means no bubble.
const TBubbleShape* FindBubbleShape(int type);
