// Points, sizes and rectangles in 96 dpi logical pixels. Unlike QRect, a TRect excludes its right and bottom edges.
#pragma once

#include <algorithm>

struct TPoint
{
    int X = 0;
    int Y = 0;

    constexpr TPoint operator+(TPoint other) const { return {X + other.X, Y + other.Y}; }
    constexpr TPoint operator-(TPoint other) const { return {X - other.X, Y - other.Y}; }
    constexpr bool operator==(const TPoint&) const = default;
};

struct TSize
{
    int Width = 0;
    int Height = 0;

    constexpr bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    constexpr bool operator==(const TSize&) const = default;
};

struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    static constexpr TRect Bounds(int left, int top, int width, int height)
    {
        return {left, top, left + width, top + height};
    }
    static constexpr TRect Bounds(TPoint topLeft, TSize size)
    {
        return Bounds(topLeft.X, topLeft.Y, size.Width, size.Height);
    }

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr TSize Size() const { return {Width(), Height()}; }
    constexpr TPoint TopLeft() const { return {Left, Top}; }
    constexpr TPoint Center() const { return {(Left + Right) / 2, (Top + Bottom) / 2}; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    constexpr bool Intersects(const TRect& other) const { return !Intersected(other).IsEmpty(); }

    [[nodiscard]] constexpr TRect Offset(int dx, int dy) const
    {
        return {Left + dx, Top + dy, Right + dx, Bottom + dy};
    }
    [[nodiscard]] constexpr TRect Inflated(int dx, int dy) const
    {
        return {Left - dx, Top - dy, Right + dx, Bottom + dy};
    }

    // All zero when the two do not overlap.
    [[nodiscard]] constexpr TRect Intersected(const TRect& other) const
    {
        const TRect common{std::max(Left, other.Left), std::max(Top, other.Top), std::min(Right, other.Right),
                           std::min(Bottom, other.Bottom)};
        return common.IsEmpty() ? TRect{} : common;
    }

    // An empty rectangle adds nothing.
    [[nodiscard]] constexpr TRect United(const TRect& other) const
    {
        if (other.IsEmpty())
            return IsEmpty() ? TRect{} : *this;
        if (IsEmpty())
            return other;
        return {std::min(Left, other.Left), std::min(Top, other.Top), std::max(Right, other.Right),
                std::max(Bottom, other.Bottom)};
    }

    constexpr bool operator==(const TRect&) const = default;
};
