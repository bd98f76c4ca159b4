// Small measurements that screens and controls share. They know no widgets: the caller says how wide a text is.
#pragma once

#include "base/BFMisc.h"
#include "base/VekClasses.h"

struct TPixelRange
{
    int Left = 0;
    int Right = 0;
};

// Where some characters of a line of text lie, with one pixel added on the right.
TPixelRange GetTextRangeExtent(const QString& text, int start, int count, const TTextMeasure& widthOf);
// The first word whose right edge reaches the offset, or the last word; empty for a text without words.
QString WordAtPixelOffset(const QString& text, int offset, const TTextMeasure& widthOf);

// False only when the cover hides the rectangle wholly, or that is empty.
bool IsRectUncovered(const TRect& rect, const TRect& cover);

template <class Position>
TRect GetItemsBoundsRect(const TPosList<Position>& items)
{
    TRect bounds;
    for (const Position& item : items)
        bounds = bounds.United(item.Rect());
    return bounds;
}

// The tick interval that keeps a slider's ticks about five pixels apart. A channel without width keeps the present one.
int AdjustTrackBarFrequency(int frequency, int channelWidth, int range);
