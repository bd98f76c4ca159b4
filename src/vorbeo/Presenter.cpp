#include "vorbeo/Presenter.h"

#include <utility>

void COggVideoPresenter::SetWindow(const VorbeoWindow& window)
{
    if (const VorbeoWindow old = std::exchange(window_, window); old.Release)
        old.Release(old.Context);
}

// Only masked frames let a background through.
void COggVideoPresenter::SetAlphaBackground(const void* pixels)
{
    if (Config.HasAlpha)
        background_ = FromHost(pixels);
}

void COggVideoPresenter::Prepare(TPicture previous)
{
    if (!Config.HasVideo)
        return;
    const size_t size = size_t(Config.Width) * Config.Height;
    picture_ = std::exchange(fadeInImage_, {});
    if (picture_.empty() && previous.Width == Config.Width && previous.Pixels.size() == size)
        picture_ = std::move(previous.Pixels);
    if (Options().FadeIn)
        fadeSource_ = picture_;
    picture_.resize(size, OpaqueBlack);
}

void COggVideoPresenter::Compose(const TPixels& frame)
{
    if (Config.HasAlpha && Config.ComposeAlpha) {
        ComposeOverBackground(frame, background_.empty() ? frame : background_, picture_);
    } else {
        picture_ = frame;
        if (Config.HasAlpha)
            MakeOpaque(picture_);
    }
    if (IsFading())
        Fade(0);
}

void COggVideoPresenter::StartFadeOut()
{
    fadeSource_ = picture_;
    fadeCounter_ = 0;
}

bool COggVideoPresenter::ComposeFadeOutStep()
{
    picture_ = fadeOutImage_;
    return IsFading() && Fade(1);
}

bool COggVideoPresenter::Fade(int stepsAhead)
{
    const int length = Options().FadeLength;
    if (fadeCounter_ >= length) {
        fadeSource_ = {};
        return false;
    }
    BlendOver(fadeSource_, int(255 - 255.0 * (fadeCounter_ + stepsAhead) / length), picture_);
    ++fadeCounter_;
    return true;
}

void COggVideoPresenter::Present(std::span<const VorbeoLabel> labels, bool isRedraw) const
{
    if (!window_.Present)
        return;
    const VorbeoPicture picture{.Pixels = picture_.data(),
                                .Width = Config.Width,
                                .Height = Config.Height,
                                .DestX = Config.DestX,
                                .DestY = Config.DestY,
                                .DestWidth = Config.DestWidth,
                                .DestHeight = Config.DestHeight,
                                .Labels = labels.data(),
                                .LabelCount = int(labels.size()),
                                .IsRedraw = isRedraw};
    window_.Present(window_.Context, &picture);
}
