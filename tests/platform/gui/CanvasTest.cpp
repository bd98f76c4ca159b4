#include "platform/gui/Canvas.h"

#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Rows of '#' for black, '.' for white and '+' for anything else, each ended by '|'.
std::string Sketch(const TBitmap& bitmap)
{
    std::string rows;
    for (int y = 0; y < bitmap.PixelHeight(); ++y) {
        for (const TPixel pixel : bitmap.ScanLine(y))
            rows += pixel.Color() == clBlack ? '#' : pixel.Color() == clWhite ? '.' : '+';
        rows += '|';
    }
    return rows;
}

TEST(Canvas, LinesLeaveOutTheirEndAndShapesStayInside)
{
    const struct
    {
        void (*draw)(TCanvas&);
        const char* picture;
    } cases[] = {
        {[](TCanvas& c) {
             c.Line({0, 1}, {3, 1});
         },
         "....|###.|....|"},
        {[](TCanvas& c) {
             c.Line({3, 1}, {0, 1});
         },
         "....|.###|....|"},
        {[](TCanvas& c) {
             c.Rectangle({0, 0, 3, 3});
         },
         "###.|#.#.|###.|"},
        {[](TCanvas& c) {
             c.DrawFocusRect({0, 0, 4, 3}), c.DrawFocusRect({0, 0, 4, 3});
         },
         "....|....|....|"},
        {[](TCanvas& c) {
             c.Origin = {1, 0}, c.IntersectClip({0, 0, 2, 2}), c.InvertRect({-9, -9, 9, 9});
         },
         ".##.|.##.|....|"},
    };
    for (const auto& [draw, picture] : cases) {
        TBitmap bitmap(4, 3);
        TCanvas canvas(bitmap);
        draw(canvas);
        EXPECT_EQ(Sketch(bitmap), picture);
    }
}

TEST(Canvas, StaysSharpAtScaleTwo)
{
    TBitmap bitmap(3, 2, pf24bit, 2);
    TCanvas(bitmap).Line({0, 1}, {2, 1});
    EXPECT_EQ(Sketch(bitmap), "......|......|####..|####..|");
}

TEST(Canvas, WrapsTextOnlyWhenItDoesNotFit)
{
    const TCanvas canvas;
    const int width = canvas.TextWidth("one two");
    EXPECT_EQ(canvas.MeasureText("one two", width, TextFormat::WordBreak).Height, canvas.TextHeight());
    EXPECT_EQ(canvas.MeasureText("one two\r\n\r\nsix", width - 2, TextFormat::WordBreak).Height,
              4 * canvas.TextHeight());
}

TEST(Bitmap, KeepsAKeyColourUnderAlphaZeroAndDoesNotDrawIt)
{
    TBitmap icon(2, 1, pf32bit);
    icon.Fill(clFuchsia, 0);
    TCanvas(icon).SetPixel(1, 0, clBlack);
    icon.SetPixelFormat(pf24bit);
    EXPECT_EQ(icon.Pixel(0, 0), clFuchsia);

    icon.TransparentColor = clFuchsia;
    TBitmap target(2, 1);
    TCanvas(target).Draw(0, 0, icon);
    EXPECT_EQ(Sketch(target), ".#|");
    EXPECT_THROW(TBitmap(100'000, 100'000), ERangeError);
}

} // namespace
