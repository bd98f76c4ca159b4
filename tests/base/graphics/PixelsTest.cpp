#include "base/graphics/AlphaBitmap.h"
#include "base/graphics/AlphaPixels.h"
#include "base/graphics/MemoryDIB.h"
#include "base/graphics/VekGraphics.h"
#include "platform/core/Exceptions.h"
#include "support/common/Printers.h"

#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

namespace {

TEST(AlphaPixels, BlendsEveryPixelOfARunOfAnyLength)
{
    const std::vector<TPixel> source(7, {255, 0, 100, 128});
    std::vector<TPixel> target(7, {0, 255, 200, 0});
    BlendPixels(source, target);
    EXPECT_EQ(target, std::vector<TPixel>(7, {127, 127, 150, 64}));
}

TEST(AlphaPixels, KeysByToleranceAndFadesTheEdge)
{
    TBitmap bitmap(3, 3, pf32bit);
    TCanvas(bitmap).FillRect({0, 0, 3, 1}, RGB(250, 0, 255));
    SetTransparentColors32(bitmap, {ColorWithAlpha(KeyColor, 5)});
    SmoothAlphaEdges32(bitmap.Pixels(), 3, false);
    EXPECT_EQ(bitmap.ScanLine(0)[1].Alpha, 0);
    EXPECT_EQ(bitmap.ScanLine(1)[1].Alpha, 105);
    EXPECT_EQ(bitmap.ScanLine(2)[1].Alpha, 255);
}

TEST(AlphaPixels, CopyingClipsOnAllSides)
{
    TBitmap source(2, 2, pf32bit);
    source.Fill(clRed, 7);
    TBitmap target(2, 2, pf32bit);
    CopyBitmap32Rect(target, -6, -6, {-5, -5, 9, 9}, source);
    EXPECT_EQ(target.Pixels()[0], TPixel::Of(clRed, 7));
    EXPECT_EQ(target.Pixels()[1], TPixel::Of(clWhite));
}

TEST(AlphaBitmap, ShadowHalvesTheBackgroundAndFollowsTheIntensity)
{
    TAlphaBitmap box;
    box.SetSize(20, 20);
    box.GetCanvas().FillRect({0, 0, 20, 20}, clRed);
    box.SetShadowX(6);
    box.SetShadowY(6);
    for (const auto& [intensity, shape, shadow] : {std::tuple{200, 0, 127}, {64, 127, 191}, {-3, 255, 255}}) {
        TBitmap page(30, 30);
        TCanvas canvas(page);
        box.SetShadowIntensity(intensity);
        box.Draw(canvas, 0, 0);
        EXPECT_NEAR(GetGValue(page.Pixel(10, 10)), shape, 1);
        EXPECT_NEAR(GetGValue(page.Pixel(22, 15)), shadow, 1);
        EXPECT_EQ(page.Pixel(24, 1), clWhite);
    }
}

// A 6 by 6 red square with a shadow of 2 at intensity 96 on grey 200: the shape moves by 96/128 towards red, and the
// shadow takes k - ((16 - level) * k / 16 * 48) / 128, each division truncated.
TEST(AlphaBitmap, BlendsShapeAndShadowWithIntegerSteps)
{
    TAlphaBitmap box;
    box.SetShadowX(2);
    box.SetShadowY(2);
    box.SetSize(8, 8);
    box.GetCanvas().FillRect({0, 0, 6, 6}, clRed);
    box.SetShadowIntensity(96);
    TBitmap page(12, 12);
    page.Fill(RGB(200, 200, 200));
    TCanvas canvas(page);
    box.Draw(canvas, 2, 3);
    const auto grey = [](int level) { return RGB(level, level, level); };
    for (const auto& [x, y, color] : {std::tuple{3, 3, RGB(241, 50, 50)},
                                      {6, 6, grey(125)},  // level 0
                                      {7, 7, grey(158)},  // level 30 / 4 = 7
                                      {6, 1, grey(177)},  // level 47 / 4 = 11
                                      {7, 0, grey(200)}}) // the top row has no shadow
        EXPECT_EQ(page.Pixel(x + 2, y + 3), color) << x << ',' << y;
    EXPECT_EQ(page.Pixel(1, 3), grey(200));
}

// A square of the shape's colour with soft edges, keyed where the key lies, drawn on a page of the ground's colour.
TBitmap DrawSoftBox(int size, TColor shape, const TRect& key, TColor ground)
{
    TAlphaBitmap box;
    box.SetSize(size, size);
    box.TransparentColor = KeyColor;
    box.GetCanvas().FillRect({0, 0, size, size}, shape);
    box.GetCanvas().FillRect(key, KeyColor);
    box.SetSoftEdges(true);
    TBitmap page(size, size);
    page.Fill(ground);
    TCanvas canvas(page);
    box.Draw(canvas, 0, 0);
    return page;
}

// Only the corner of the key colour lies next to the centre pixel, one of ten weights: it moves 9/10 of the way.
TEST(AlphaBitmap, SoftEdgesMoveByTheirNeighbours)
{
    const TBitmap page = DrawSoftBox(3, clRed, {0, 0, 1, 1}, RGB(200, 200, 200));
    EXPECT_EQ(page.Pixel(1, 1), RGB(249, 20, 20));
    EXPECT_EQ(page.Pixel(0, 0), RGB(200, 200, 200));
    EXPECT_EQ(page.Pixel(2, 2), clRed); // the border has no softness
}

// The three pixels above the centre are key colour, 3 of the 10 weights: black over white moves by 7/10, which is
// 178.5 levels, and the half is dropped towards the background.
TEST(AlphaBitmap, SoftEdgesStopShortOfAWholeLevel)
{
    EXPECT_EQ(DrawSoftBox(5, clBlack, {1, 1, 4, 2}, clWhite).Pixel(2, 2), RGB(77, 77, 77));
}

// Blue 200, green 10, red 255 at alpha 100 over blue 50, green 250, red 0: t + (s - t) × 100 / 256.
TEST(AlphaPixels, DrawsByTheBlendsArithmeticAndUnblendedOnAPrinter)
{
    TBitmap source(1, 1, pf32bit);
    source.Pixels()[0] = {200, 10, 255, 100};
    TBitmap page(3, 3);
    page.Fill(RGB(0, 250, 50));
    TCanvas canvas(page);
    DrawAlphaBitmap(canvas, 1, 1, source);
    EXPECT_EQ(page.Pixel(1, 1), RGB(99, 156, 108));
    EXPECT_EQ(page.Pixel(0, 0), RGB(0, 250, 50));

    QPicture printed;
    {
        QPainter painter(&printed);
        TCanvas printer(painter);
        ASSERT_TRUE(printer.IsPrinter());
        DrawAlphaBitmap(printer, 1, 1, source);
    }
    QImage paper(3, 3, QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawPicture(0, 0, printed);
    EXPECT_EQ(paper.pixel(1, 1), qRgb(255, 10, 200));
}

TEST(MemoryDIB, StoresPaddedRowsFromTheBottomUp)
{
    TMemoryDIB frame;
    EXPECT_TRUE(frame.GetScanLine(0).empty());
    frame.SetSize(3, 2);
    frame.WithCanvas([](TCanvas& canvas) { canvas.SetPixel(0, 0, clRed); });
    EXPECT_EQ(frame.GetBits()[12 + 2], 255);
    frame.FlipVertical();
    EXPECT_EQ(frame.ToBitmap().Pixel(0, 1), clRed);

    // A size that a damaged video header might claim is refused, and the frame keeps the one it had.
    EXPECT_THROW(frame.SetSize(65536, 65536), ERangeError);
    EXPECT_EQ(frame.GetBits().size(), 12u * 2);
    EXPECT_TRUE(frame.GetScanLine(2).empty());
}

TEST(Colors, ConvertToHlsAndBack)
{
    EXPECT_EQ(ColorRGBToHLS(clBlue), (THls{160, 120, 240}));
    EXPECT_LE(ColorDistance(ColorHLSToRGB(ColorRGBToHLS(0x3C78C8)), 0x3C78C8), 3);
}

TEST(VekGraphics, FitsRectanglesAndSurvivesTinySizes)
{
    EXPECT_EQ(FitRectToAspect({0, 0, 200, 100}, 4, 3), (TRect{0, 0, 133, 100}));
    EXPECT_EQ(FitRectToAspect({0, 0, 100, 0}, 4, 0), TRect{});
    EXPECT_EQ(KeepRectInside({0, 0, 100, 100}, {-5, 0, 10, 10}), (TRect{0, 0, 15, 10}));

    TBitmap dot(1, 1, pf32bit);
    TCanvas canvas(dot);
    BlurCorner(dot, clBlue);
    DrawTiled({}, canvas, {}, dot.Bounds());
    DrawFadingLine(canvas, 0, 0, 1, clRed);
    EXPECT_EQ(dot.Pixel(0, 0), clRed);
}

// The weights of the rows follow 128 - cos(pi * row / count) * 128, truncated: 0, 64, 192 for three rows and
// 0, 37, 128, 218 for four; each channel then moves from the colour by (c - colour) * weight / 256, truncated.
TEST(VekGraphics, FadesRowsAndColumnsByCosineWeights)
{
    const struct
    {
        int count;
        std::vector<int> faded;
    } cases[] = {
        {1, {0, 255}},
        {3, {0, 63, 191, 255}},
        {4, {0, 36, 127, 217, 255}},
    };
    for (const auto& [count, faded] : cases)
        for (const FadeEdge edge : {FadeEdge::Top, FadeEdge::Left}) {
            const bool rows = edge == FadeEdge::Top;
            TBitmap bitmap(rows ? 2 : 6, rows ? 6 : 2);
            bitmap.Fill(clWhite);
            FadeBitmapToColor(bitmap, edge, count, clBlack);
            for (int line = 0; line < int(faded.size()); ++line)
                EXPECT_EQ(bitmap.Pixel(rows ? 1 : line, rows ? line : 1), RGB(faded[line], faded[line], faded[line]))
                    << count << " lines, line " << line;
        }
}

// Alphas 255, 191, 127, 64 and 0, each moving the page by t + (s - t) × alpha / 256, so even the opaque end stops
// one short of the line's colour.
TEST(VekGraphics, FadingLineBlendsByTheBlendsArithmetic)
{
    TBitmap page(5, 1);
    page.Fill(RGB(10, 10, 10));
    TCanvas canvas(page);
    DrawFadingLine(canvas, 0, 0, 5, RGB(250, 250, 250));
    for (int x = 0; const int level : {249, 189, 129, 70, 10})
        EXPECT_EQ(page.Pixel(x++, 0), RGB(level, level, level)) << x;
}

} // namespace
