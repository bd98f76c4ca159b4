#include "base/graphics/AlphaBitmap.h"

#include "base/graphics/AlphaPixels.h"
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
    canvas_.OnChange = [this] { covers_.clear(); };
}

void TAlphaBitmap::SetSize(int width, int height)
{
    const TSize size{std::max(width - shadow_.X, 0), std::max(height - shadow_.Y, 0)};
    if (size == size_)
        return;
    picture_ = TBitmap::ForScreen(size.Width, size.Height, pf32bit);
    picture_.Fill(clBlack);
    size_ = size;
    covers_.clear();
}

void TAlphaBitmap::Assign(const TBitmap& source)
{
    picture_ = source;
    picture_.SetPixelFormat(pf32bit);
    size_ = source.Size();
    if (source.TransparentColor != clNone)
        TransparentColor = source.TransparentColor;
    covers_.clear();
}

// Blends with its own arithmetic where it can read what lies under it, and lets Qt composite elsewhere.
void TAlphaBitmap::Draw(TCanvas& canvas, int x, int y)
{
    Change(coversKey_, TransparentColor);
    if (covers_.empty())
        MakeCovers();
    if (std::optional<TBitmap> ground =
            ReadGround(canvas, TRect::Bounds(x, y, GetWidth(), GetHeight()), picture_.Scale())) {
        Compose(*ground);
        PutGround(canvas, x, y, std::move(*ground));
    } else {
        canvas.Draw(x, y, Layer());
    }
}

void TAlphaBitmap::MakeCovers()
{
    const TKeyMask mask(picture_, TransparentColor);
    const int scale = picture_.Scale();
    const int width = GetWidth() * scale;
    const int height = GetHeight() * scale;
    covers_.assign(std::size_t(width) * height, {});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            TCover& cover = covers_[std::size_t(y) * width + x];
            if (!mask.IsTransparent(x, y)) {
                cover.Color = mask.At(x, y);
                const int solidity = EdgeLevels - (softEdges_ ? mask.EdgeLevel(x, y) : 0);
                // A picture with an alpha of its own keeps it.
                cover.Weight = MulDiv(intensity_ * solidity, cover.Color.Alpha, 255);
            } else if (y > 0) {
                cover.Depth = ShadowLevels - mask.ShadowLevel(x - shadow_.X * scale, y - shadow_.Y * scale);
            }
        }
}

int TAlphaBitmap::Darkness() const
{
    return shadow_ == TPoint{} ? 0 : ShadowPercent * intensity_ / 100;
}

void TAlphaBitmap::Compose(TBitmap& ground) const
{
    const int darkness = Darkness();
    const auto toward = [](std::uint8_t& channel, int target, int weight) {
        channel = std::uint8_t(channel + (target - channel) * weight / (FullIntensity * EdgeLevels));
    };
    const auto darken = [darkness](std::uint8_t& channel, int depth) {
        channel = std::uint8_t(channel - depth * channel / ShadowLevels * darkness / FullIntensity);
    };
    for (std::size_t i = 0; TPixel & pixel : ground.Pixels()) {
        const TCover& cover = covers_[i++];
        for (const auto channel : {&TPixel::Blue, &TPixel::Green, &TPixel::Red}) {
            if (cover.Weight > 0)
                toward(pixel.*channel, cover.Color.*channel, cover.Weight);
            else if (cover.Depth > 0)
                darken(pixel.*channel, cover.Depth);
        }
    }
}

TBitmap TAlphaBitmap::Layer() const
{
    const int darkness = Darkness();
    TBitmap layer(GetWidth(), GetHeight(), pf32bit, picture_.Scale());
    for (std::size_t i = 0; TPixel & pixel : layer.Pixels()) {
        const TCover& cover = covers_[i++];
        if (cover.Weight > 0)
            pixel = TPixel::Of(cover.Color.Color(), MulDiv(255, cover.Weight, FullIntensity * EdgeLevels));
        else
            pixel = TPixel::Of(clBlack, MulDiv(255, darkness * cover.Depth, FullIntensity * ShadowLevels));
    }
    return layer;
}
