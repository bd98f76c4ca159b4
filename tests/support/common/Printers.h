// Lets GoogleTest show our values in a failure. Include it in every test that compares them.
#pragma once

#include "platform/core/Geometry.h"

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const TPoint& point, std::ostream* out)
{
    *out << '(' << point.X << ", " << point.Y << ')';
}

inline void PrintTo(const TSize& size, std::ostream* out)
{
    *out << size.Width << " x " << size.Height;
}

inline void PrintTo(const TRect& rect, std::ostream* out)
{
    *out << '(' << rect.Left << ", " << rect.Top << ", " << rect.Right << ", " << rect.Bottom << ')';
}
