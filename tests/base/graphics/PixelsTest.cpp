#include "base/graphics/AlphaBitmap.h"
#include "base/graphics/AlphaPixels.h"
#include "base/graphics/MemoryDIB.h"
#include "base/graphics/VekGraphics.h"
#include "support/common/Printers.h"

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

TEST(MemoryDIB, StoresPaddedRowsFromTheBottomUp)
{
    TMemoryDIB frame;
    EXPECT_TRUE(frame.GetScanLine(0).empty());
    frame.SetSize(3, 2);
    frame.WithCanvas([](TCanvas& canvas) { canvas.SetPixel(0, 0, clRed); });
    EXPECT_EQ(frame.GetBits()[12 + 2], 255);
    frame.FlipVertical();
    EXPECT_EQ(frame.ToBitmap().Pixel(0, 1), clRed);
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

} // namespace
