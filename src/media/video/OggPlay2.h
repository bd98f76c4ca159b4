// Plays the course's Ogg videos through Vorbeo. Each fades in from the last picture of the one before.
// A video that cannot be played ends at once.
#pragma once

#include "media/video/WindowedPlayer.h"
#include "vorbeo/Vorbeo.h"

class TOggPlayer : public TWindowedPlayer
{
public:
    ~TOggPlayer() override;

    void PlayItem(const TVideoItem& item) override;
    void Close() override;
    void CloseHandle() override;

private:
    void Halt() override;
    bool Open(const TVideoItem& item);
    void SetUpPicture(const TVideoItem& item);
    void HandleNotify(VorbeoHandle handle);

    VorbeoHandle handle_ = 0;
    bool hasPlayed_ = false;
};
