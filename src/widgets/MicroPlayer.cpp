#include "widgets/MicroPlayer.h"

#include "coursedata/container/Bag.h"
#include "media/players/AudioPlay.h"
#include "media/streams/WavStrm.h"
#include "platform/core/Numbers.h"
#include "platform/gui/Mouse.h"
#include "widgets/SharedPictures.h"

#include <QApplication>

namespace {

constexpr TRect PlayButtonRect = TRect::Bounds(8, 3, 14, 14);

constexpr TColor TrackFill = 0xEBEBEB;
constexpr TColor TrackFrame = 0xC4C4C4;
constexpr TColor PlayedTop = 0xBD8C1C;
constexpr TColor PlayedBottom = 0xDAA420;

} // namespace

void TMediaPosition::SetPosition(int position)
{
    if (std::exchange(position_, position) != position)
        Invalidate();
}

void TMediaPosition::SetMax(int max)
{
    if (std::exchange(max_, max) != max)
        Invalidate();
}

TRect TMediaPosition::ThumbRect() const
{
    const TRect centered = CenteredImageRect(ClientRect(), SharedImage::MediaDiamond);
    const int x = max_ < 1 ? 0 : MulDiv(std::clamp(position_, 0, max_), width() - centered.Width(), max_);
    return centered.Offset(x - centered.Left, 0);
}

void TMediaPosition::Paint()
{
    TCanvas& canvas = Canvas();
    const TRect thumb = ThumbRect();
    const int inset = thumb.Width() / 2;
    const TRect track = TRect::Bounds(inset, height() / 2 - 2, width() - 2 * inset, 4);
    canvas.FillRect(track.Offset(0, 1), clWhite);
    canvas.FillRect(track, TrackFill);
    canvas.FrameRect(track, TrackFrame);
    if (max_ < 1)
        return;
    canvas.GradientFill({track.Left + 1, track.Top + 1, thumb.Left, track.Bottom}, PlayedTop, PlayedBottom);
    DrawSharedImage(canvas, thumb.TopLeft(), SharedImage::MediaDiamond);
}

void TMediaPosition::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || max_ < 1 || !ThumbRect().Contains(MousePoint(*event)))
        return;
    if (OnDragStart)
        OnDragStart();
    dragStart_ = position_;
}

void TMediaPosition::mouseMoveEvent(QMouseEvent* event)
{
    const int thumbWidth = ThumbRect().Width();
    const int range = width() - thumbWidth;
    // The product is exact in a double, so a half stays a half for Round to take to the even side.
    if (dragStart_ && range > 0)
        SetPosition(Round(double(std::clamp(MousePoint(*event).X - thumbWidth / 2, 0, range)) * max_ / range));
}

void TMediaPosition::mouseReleaseEvent(QMouseEvent*)
{
    if (std::exchange(dragStart_, std::nullopt).value_or(position_) != position_ && OnChange)
        OnChange();
}

TMicroPlayer::TMicroPlayer(QWidget* parent) : TShadowViewer(parent)
{
    ShadowEnabled = false;
    positionBar_.OnDragStart = [this] { Pause(); };
}

void TMicroPlayer::ShowPlayer(const TRect& rect, const QString& fileName, int startPos, int endPos, bool autoPlay,
                              bool keepHidden)
{
    Pause();
    positionBar_.SetPosition(0);
    fileName_ = fileName;
    startPos_ = startPos;
    endPos_ = endPos;
    if (!keepHidden)
        ShowOnTop(rect);
    if (autoPlay)
        TogglePlay();
}

void TMicroPlayer::StopPlayer()
{
    hide();
    SetShowPlay(true);
    positionBar_.SetPosition(0);
}

void TMicroPlayer::TogglePlay()
{
    if (!showPlay_) {
        Pause();
        return;
    }
    try {
        StartPlayback();
        SetShowPlay(false);
    } catch (const Exception&) {
        QApplication::beep();
        hide();
        Baggage().DeleteCachedItem(fileName_);
    }
}

void TMicroPlayer::StartPlayback()
{
    const auto stream = std::make_shared<TBufferedWAVStream>();
    stream->StreamModes = {smReadAhead, smCacheAfterRead};
    stream->SetFileName(fileName_);
    stream->SetStartPos(startPos_);
    if (endPos_ > 0)
        stream->SetEndPos(endPos_);
    positionBar_.SetMax(stream->EndPos() - stream->StartPos());

    // The tutor shares the player, so its events are taken anew for every playback.
    TAudioPlayer& player = GetAudioPlayer();
    player.OnProgress = [self = QPointer(this)] {
        if (self && !self->showPlay_)
            self->positionBar_.SetPosition(GetAudioPlayer().GetPosition());
    };
    player.OnEnd = [self = QPointer(this)] {
        if (self)
            self->StopPlayer();
    };
    player.AcquireSoundCard();
    player.Play(stream, positionBar_.Position());
}

void TMicroPlayer::Pause()
{
    if (!showPlay_)
        GetAudioPlayer().Stop(true);
    SetShowPlay(true);
}

void TMicroPlayer::SetShowPlay(bool showPlay)
{
    showPlay_ = showPlay;
    Invalidate();
}

void TMicroPlayer::Paint()
{
    PaintRoundedPanel();
    DrawSharedImage(Canvas(), PlayButtonRect.TopLeft(), showPlay_ ? SharedImage::AudioPlay3 : SharedImage::AudioPause3);
}

void TMicroPlayer::resizeEvent(QResizeEvent*)
{
    positionBar_.SetBounds({30, 2, width() - 3, height() - 2});
}

void TMicroPlayer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && PlayButtonRect.Inflated(4, 3).Contains(MousePoint(*event)))
        TogglePlay();
}
