// Makes what the window shows out of a frame: composes it over the background, fades it and hands it to the host.
// It keeps the last picture for redraws and cross-fades. Its player's lock guards it.
#pragma once

#include "vorbeo/Host.h"
#include "vorbeo/Pixels.h"

class COggVideoPresenter
{
public:
    COggVideoPresenter() = default;
    COggVideoPresenter(const COggVideoPresenter&) = delete;
    COggVideoPresenter& operator=(const COggVideoPresenter&) = delete;
    ~COggVideoPresenter() { SetWindow({}); }

    struct TPicture
    {
        TPixels Pixels;
        int Width = 0;
    };

    void SetWindow(const VorbeoWindow& window);
    void SetAlphaBackground(const void* pixels);
    void SetFadeInBitmap(const void* pixels) { fadeInImage_ = FromHost(pixels); }
    void SetFadeOutBitmap(const void* pixels) { fadeOutImage_ = FromHost(pixels); }

    // Starts on the fade-in bitmap, or else on the previous player's picture if that has our size.
    void Prepare(TPicture previous);
    TPicture LastPicture() const { return {picture_, Config.Width}; }
    bool HasPicture() const { return !picture_.empty(); }
    bool IsFading() const { return !fadeSource_.empty(); }

    void Compose(const TPixels& frame);
    bool CanFadeOut() const { return HasPicture() && !fadeOutImage_.empty(); }
    void StartFadeOut();
    // False when the fade is over.
    bool ComposeFadeOutStep();

    void Present(std::span<const VorbeoLabel> labels, bool isRedraw) const;

    VideoConfig Config{.Loop = 1};

private:
    TPixels FromHost(const void* pixels) const { return FromBottomUp(pixels, Config.Width, Config.Height); }
    bool Fade(int stepsAhead);

    VorbeoWindow window_{};
    TPixels background_;
    TPixels fadeInImage_;
    TPixels fadeOutImage_;
    TPixels picture_;
    TPixels fadeSource_;
    int fadeCounter_ = 0;
};
