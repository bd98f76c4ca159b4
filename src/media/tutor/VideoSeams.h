// What tutor comments need of others: a place on the screen, and a player for each of the two kinds of video.
#pragma once

#include "coursedata/container/BagStream.h"
#include "media/players/SoundCardUser.h"
#include "platform/core/Color.h"

#include <memory>
#include <optional>
#include <vector>

class QWidget;
class TBitmap;

class IVideoDisplay
{
public:
    IVideoDisplay() = default;
    IVideoDisplay(const IVideoDisplay&) = delete;
    IVideoDisplay& operator=(const IVideoDisplay&) = delete;
    virtual ~IVideoDisplay() = default;

    virtual QWidget* VideoWindow() = 0;
    // What shows through the transparent parts of a video.
    virtual const TBitmap* VideoBackground() const { return nullptr; }
    // Shows a text of the text pool in place of the screen's instruction, if the learner wants transcriptions.
    virtual void ShowTranscription(int textID) = 0;
    virtual void HideTranscription() = 0;

    // Expires with the display.
    std::weak_ptr<IVideoDisplay> WeakHandle() const { return self_; }

private:
    std::shared_ptr<IVideoDisplay> self_{this, [](IVideoDisplay*) {}};
};

// Old videos were filmed before a plain wall, which is cut out and replaced by a picture.
struct TVideoKeying
{
    std::vector<TColor> FrameColors; // with the tolerance in the top byte
    bool SmoothKeyEdges = false;
    // For a player that has no background yet: the course picture, and the plain square to use without it.
    QString BackgroundName;
    int PlaceholderSize = 0;
    TColor PlaceholderColor = clBlack;
};

struct TVideoItem
{
    QString FileName;
    QWidget* VideoWindow = nullptr; // may be null
    TStreamModes StreamModes;
    std::optional<TVideoKeying> Keying;
    const TBitmap* Background = nullptr; // for a video with an alpha mask; valid during PlayItem
};

class IVideoPlayer
{
public:
    virtual ~IVideoPlayer() = default;

    // Opens the item and starts it, or throws.
    virtual void PlayItem(const TVideoItem& item) = 0;
    // From PlayItem until just before OnEnd.
    virtual bool Playing() const = 0;
    // With `wait` it returns only when playback has ended.
    virtual void Stop(bool wait) = 0;
    virtual void Close() = 0;
    // Lets go of what the player keeps of an item after Close.
    virtual void CloseHandle() {}
    // The end of the running playback raises no OnEnd.
    virtual void SuppressEndEvent() = 0;

    TPlayerEvent OnEnd; // on the main thread
};
