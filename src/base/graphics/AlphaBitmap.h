// A shape that is drawn on a key colour and then laid over any background with a uniform opacity, optionally with
// soft edges and a soft drop shadow: speech bubbles, framed boxes and faded pictures.
#pragma once

#include "platform/gui/Canvas.h"

#include <vector>

class TAlphaBitmap
{
public:
    static constexpr int FullIntensity = 128;

    TAlphaBitmap();

    // These include the shadow's margin; the canvas does not. A new size starts with a black picture.
    int GetWidth() const { return size_.Width + shadow_.X; }
    int GetHeight() const { return size_.Height + shadow_.Y; }
    void SetSize(int width, int height);

    // Takes the picture, and its transparent colour if it has one.
    void Assign(const TBitmap& source);
    // Its shapes have hard edges, so that no pixel is half the key colour.
    TCanvas& GetCanvas() { return canvas_; }

    // The shadow falls to the right and down.
    void SetShadowX(int offset) { Change(shadow_.X, std::max(offset, 0)); }
    void SetShadowY(int offset) { Change(shadow_.Y, std::max(offset, 0)); }
    // The opacity of both the shape and its shadow.
    int GetShadowIntensity() const { return intensity_; }
    void SetShadowIntensity(int intensity) { Change(intensity_, std::clamp(intensity, 0, FullIntensity)); }
    void SetSoftEdges(bool soft) { Change(softEdges_, soft); }

    void Draw(TCanvas& canvas, int x, int y);

    // Only its three channels count, so clNone keys out white.
    TColor TransparentColor = clBlack;

private:
    // What the bitmap does to one pixel under it: moves it towards the shape's colour by Weight of FullIntensity × 10,
    // or darkens it by Depth of 16 at the shadow's darkness; a pixel with neither stays.
    struct TCover
    {
        TPixel Color;
        int Weight = 0;
        int Depth = 0;
    };

    template <class T>
    void Change(T& field, T value)
    {
        if (std::exchange(field, value) != value)
            covers_.clear();
    }
    void MakeCovers();
    int Darkness() const;
    void Compose(TBitmap& ground) const;
    TBitmap Layer() const;

    TSize size_;
    TBitmap picture_;
    TCanvas canvas_{picture_};
    TPoint shadow_;
    int intensity_ = FullIntensity;
    bool softEdges_ = false;

    std::vector<TCover> covers_; // one for each pixel at the picture's scale; empty after a change
    TColor coversKey_ = clBlack;
};
