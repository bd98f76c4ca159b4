#include "media/video/WindowedPlayer.h"

#include "platform/core/PostedCall.h"

void TWindowedPlayer::BeginPlayback()
{
    Halt();
    playback_.reset();
    AcquireSoundCard();
    playback_ = std::make_shared<TPlayback>();
}

void TWindowedPlayer::Stop(bool wait)
{
    if (!Playing())
        return;
    Halt();
    if (wait)
        EndPlayback();
    else
        EndRequest()();
}

void TWindowedPlayer::SuppressEndEvent()
{
    if (playback_)
        playback_->SuppressEnd = true;
}

std::function<void()> TWindowedPlayer::EndRequest()
{
    const auto end = [this, playback = std::weak_ptr(playback_)] {
        if (!playback.expired())
            EndPlayback();
    };
    return [this, end] { QMetaObject::invokeMethod(&receiver_, PostedCall(end), Qt::QueuedConnection); };
}

void TWindowedPlayer::EndPlayback()
{
    if (!Playing())
        return;
    Halt();
    const bool suppressed = std::exchange(playback_, nullptr)->SuppressEnd;
    ReleaseSoundCard();
    if (!suppressed)
        RaiseEvent(OnEnd);
}

std::shared_ptr<TFrameMailbox> TWindowedPlayer::ShowViewIn(QWidget* window)
{
    if (view_ && view_->parentWidget() != window)
        RemoveView();
    if (!view_ && window)
        view_ = new TVideoView(window);
    return view_ ? view_->Mailbox() : std::make_shared<TFrameMailbox>();
}
