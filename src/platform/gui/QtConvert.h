// Our colours and geometry as Qt's, and back.
#pragma once

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"

#include <QColor>
#include <QRect>

// clNone becomes transparent.
inline QColor ToQColor(TColor color)
{
    return color == clNone ? QColor(Qt::transparent) : QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}
inline TColor FromQColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

constexpr QPoint ToQPoint(TPoint point)
{
    return {point.X, point.Y};
}
constexpr TPoint FromQPoint(QPoint point)
{
    return {point.x(), point.y()};
}

constexpr QSize ToQSize(TSize size)
{
    return {size.Width, size.Height};
}
constexpr TSize FromQSize(QSize size)
{
    return {size.width(), size.height()};
}

constexpr QRect ToQRect(const TRect& rect)
{
    return {rect.Left, rect.Top, rect.Width(), rect.Height()};
}
constexpr TRect FromQRect(const QRect& rect)
{
    return TRect::Bounds(rect.x(), rect.y(), rect.width(), rect.height());
}
