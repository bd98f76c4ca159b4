#include "base/graphics/AlphaBitmap.h"

#include "platform/core/Numbers.h"

namespace {

constexpr int ShadowPercent = 50;

constexpr int EdgeKernel[3][3] = {{1, 1, 1}, {1, 2, 1}, {1, 1, 1}};
constexpr int EdgeLevels = 10;
constexpr int ShadowKernel[4][4] = {{1, 2, 3, 2}, {2, 4, 6, 5}, {3, 6, 7, 6}, {2, 4, 6, 5}};
constexpr int ShadowLevels = 16;

// Which pixels of a picture are not part of its shape.
class TKeyMask
{
public:
    TKeyMask(const TBitmap& picture, TColor key)
        : pixels_(picture.Pixels()), area_{0, 0, picture.PixelWidth(), picture.PixelHeight()}, key_(key & clWhite)
    {}

    TPixel At(int x, int y) const { return pixels_[std::size_t(y) * area_.Right + x]; }
    bool IsTransparent(int x, int y) const { return !area_.Contains({x, y}) || At(x, y).Color() == key_; }

    // From 0 inside the shape to EdgeLevels outside. The picture's outermost pixels stay hard.
    int EdgeLevel(int x, int y) const
    {
        return area_.Inflated(-1, -1).Contains({x, y}) ? WeighTransparent(EdgeKernel, x - 1, y - 1) : 0;
    }
    // From 0 under the shape to ShadowLevels beside it.
    int ShadowLevel(int x, int y) const { return WeighTransparent(ShadowKernel, x - 2, y - 2) / 4; }

private:
    template <int Size>
    int WeighTransparent(const int (&kernel)[Size][Size], int left, int top) const
    {
        int sum = 0;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                sum += IsTransparent(left + x, top + y) ? kernel[y][x] : 0;
        return sum;
    }

    std::span<const TPixel> pixels_;
    TRect area_;
    TColor key_;
};

} // namespace

TAlphaBitmap::TAlphaBitmap()
{
    canvas_.Antialias = false;
    canvas_.OnChange = [this] { layer_ = {}; };
}

void TAlphaBitmap::SetSize(int width, int height)
{
    const TSize size{std::max(width - shadow_.X, 0), std::max(height - shadow_.Y, 0)};
    if (size == size_)
        return;
    picture_ = TBitmap::ForScreen(size.Width, size.Height, pf32bit);
    picture_.Fill(clBlack);
    size_ = size;
    layer_ = {};
}

void TAlphaBitmap::Assign(const TBitmap& source)
{
    picture_ = source;
    picture_.SetPixelFormat(pf32bit);
    size_ = source.Size();
    if (source.TransparentColor != clNone)
        TransparentColor = source.TransparentColor;
    layer_ = {};
}

void TAlphaBitmap::Draw(TCanvas& canvas, int x, int y)
{
    Change(layerKey_, TransparentColor);
    if (layer_.IsEmpty())
        layer_ = ComposeLayer();
    canvas.Draw(x, y, layer_);
}

TBitmap TAlphaBitmap::ComposeLayer() const
{
    const TKeyMask mask(picture_, TransparentColor);
    const int scale = picture_.Scale();
    const int darkness = shadow_ == TPoint{} ? 0 : ShadowPercent * intensity_ / 100;
    const auto shapePixel = [&](int x, int y) {
        TPixel pixel = mask.At(x, y);
        const int solidity = EdgeLevels - (softEdges_ ? mask.EdgeLevel(x, y) : 0);
        pixel.Alpha = MulDiv(pixel.Alpha, intensity_ * solidity, FullIntensity * EdgeLevels);
        return pixel;
    };
    const auto shadowPixel = [&](int x, int y) {
        const int depth = y == 0 ? 0 : ShadowLevels - mask.ShadowLevel(x - shadow_.X * scale, y - shadow_.Y * scale);
        return TPixel::Of(clBlack, MulDiv(255, darkness * depth, FullIntensity * ShadowLevels));
    };

    TBitmap layer(GetWidth(), GetHeight(), pf32bit, scale);
    for (int y = 0; y < layer.PixelHeight(); ++y)
        for (int x = 0; TPixel & pixel : layer.ScanLine(y)) {
            pixel = mask.IsTransparent(x, y) ? shadowPixel(x, y) : shapePixel(x, y);
            ++x;
        }
    return layer;
}
