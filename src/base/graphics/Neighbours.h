// The walk that the 3 x 3 filters share.
#pragma once

#include "platform/gui/Bitmap.h"

#include <array>
#include <vector>

using TNeighbours = std::array<TPixel, 8>;

// Calls filter(pixel, neighbours, isOnBorder) for every pixel, with the neighbours as they were at the start.
// A neighbour outside the picture has the pixel's own value.
template <class Filter>
void FilterByNeighbours(std::span<TPixel> pixels, int width, Filter filter)
{
    const std::vector<TPixel> before(pixels.begin(), pixels.end());
    const int height = width > 0 ? int(pixels.size() / width) : 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const TPixel* centre = &before[std::size_t(y) * width + x];
            const bool isOnBorder = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            const auto at = [&](int dx, int dy) {
                const bool outside = isOnBorder && !TRect{0, 0, width, height}.Contains({x + dx, y + dy});
                return outside ? *centre : centre[dy * width + dx];
            };
            filter(pixels[centre - before.data()],
                   TNeighbours{at(-1, -1), at(0, -1), at(1, -1), at(-1, 0), at(1, 0), at(-1, 1), at(0, 1), at(1, 1)},
                   isOnBorder);
        }
}

// Averages the colour with the neighbours', each of which weighs 1.
template <int CentreWeight>
void MixWithNeighbours(TPixel& pixel, const TNeighbours& neighbours)
{
    int blue = pixel.Blue * CentreWeight;
    int green = pixel.Green * CentreWeight;
    int red = pixel.Red * CentreWeight;
    for (const TPixel neighbour : neighbours) {
        blue += neighbour.Blue;
        green += neighbour.Green;
        red += neighbour.Red;
    }
    constexpr int Total = CentreWeight + 8;
    pixel.SetColor(RGB(red / Total, green / Total, blue / Total));
}
