// Plays the course's AVI videos, stretched to their window. Key colours can be replaced by a background picture.
#pragma once

#include "media/video/WindowedPlayer.h"

class TAviPlayback;

class TVideoPlayer : public TWindowedPlayer
{
public:
    TVideoPlayer();
    ~TVideoPlayer() override;

    void PlayItem(const TVideoItem& item) override;
    void Close() override;

private:
    void Halt() override;
    QImage BackgroundFor(const TVideoKeying& keying, QSize size);

    QImage background_;
    std::unique_ptr<TAviPlayback> avi_;
};
