#include "coursedata/course/Measures.h"

#include "platform/core/Numbers.h"

TPixelRange GetTextRangeExtent(const QString& text, int start, int count, const TTextMeasure& widthOf)
{
    const int left = widthOf(text.left(std::max(start, 0)));
    return {left, left + widthOf(text.mid(start, std::max(count, 0))) + 1};
}

QString WordAtPixelOffset(const QString& text, int offset, const TTextMeasure& widthOf)
{
    QStringView rest = text;
    QString word;
    do {
        offset -= widthOf(PWideReadUntil(rest, WordChars));
        if (rest.isEmpty())
            break;
        word = PWideReadWhile(rest, WordChars);
        offset -= widthOf(word);
    } while (offset > 0);
    return word;
}

bool IsRectUncovered(const TRect& rect, const TRect& cover)
{
    return !rect.IsEmpty() && rect.Intersected(cover) != rect;
}

int AdjustTrackBarFrequency(int frequency, int channelWidth, int range)
{
    constexpr double TickDistance = 5;
    if (channelWidth <= 0)
        return frequency;
    if (range > 0 && double(channelWidth) / range >= TickDistance)
        return 1;
    return Round(double(range) / channelWidth * TickDistance);
}
