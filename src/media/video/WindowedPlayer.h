// What the Ogg and the AVI player share: the view in the video window, the sound card, and the end of a playback.
// An end and its suppression belong to one playback, so neither touches the next.
#pragma once

#include "media/tutor/VideoSeams.h"
#include "media/video/VideoView.h"

#include <QPointer>

class TWindowedPlayer : public IVideoPlayer, public TSoundCardUser
{
public:
    ~TWindowedPlayer() override { RemoveView(); }

    bool Playing() const override { return playback_ != nullptr; }
    void Stop(bool wait) override;
    void SuppressEndEvent() override;

protected:
    // Silences the running playback at once.
    virtual void Halt() = 0;

    // Gives up a running playback without its end event; the sound card passes on to the new one.
    void BeginPlayback();
    // Ends the running playback from the event loop. Any thread may call the result, which does nothing later on.
    std::function<void()> EndRequest();
    void EndPlayback();

    // The last picture stays when the window is the same. Without a window the pictures go nowhere.
    std::shared_ptr<TFrameMailbox> ShowViewIn(QWidget* window);
    void RemoveView() { delete view_; }

private:
    struct TPlayback
    {
        bool SuppressEnd = false;
    };

    std::shared_ptr<TPlayback> playback_;
    QObject receiver_;
    QPointer<TVideoView> view_;
};
