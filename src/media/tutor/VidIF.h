// Plays one of the tutor's comments: looks its entry up in the video table, finds its file, and hands that to the
// audio player or to one of the video players. Main thread only.
#pragma once

#include "coursedata/tables/ADB.h"
#include "media/tutor/VideoSeams.h"

struct TMediaIDList;

enum class MediaEnd
{
    NotPlayed, // refused, empty or cancelled
    Skipped,   // its entry or its file is missing or damaged
    Played,
};

using TMediaCallback = std::function<void(MediaEnd end)>;

class TVideoInterface
{
public:
    struct TEntry
    {
        std::string FileCourse;
        std::string FileTranslation;
        int Transcription = 0; // a text ID
    };

    // They must live until they are replaced. A video without its player is skipped.
    void SetVideoPlayers(IVideoPlayer* aviPlayer, IVideoPlayer* oggPlayer);

    // A course need not have the table.
    void Open();
    std::optional<TEntry> GetEntry(const std::string& name);
    // Whether the course comes with its videos, judged by the first one.
    bool HasCourseVideo();

    // Plays the first reference. When nothing starts, `onDone` is called before false is returned.
    bool Play(const TMediaIDList& media, IVideoDisplay* display, bool translated, const TMediaCallback& onDone);
    // `start` and `end` cut a sound file; an end of 0 is the file's.
    bool PlayFile(const QString& fileName, int start, int end, int transcription, IVideoDisplay* display,
                  TMediaCallback onDone);
    bool IsPlaying() const;

    // Stops a video without its callback. A sound plays on.
    void StopCurrent();
    void StopAll(bool wait);
    void DetachPlayers();
    void ReleaseOggVideo();

private:
    bool PlayEntry(const TMediaIDList& media, IVideoDisplay* display, bool translated, const TMediaCallback& onDone);
    void PlayAudio(const QString& path, int start, int end);
    void PlayVideo(IVideoPlayer& player, const QString& path, IVideoDisplay* display);
    TPlayerEvent EndHandler() const;
    void MediaDone();
    void HideTranscription();
    std::vector<IVideoPlayer*> VideoPlayers() const;

    TMediaCallback onDone_;
    std::weak_ptr<IVideoDisplay> transcriptionDisplay_;
    TATable table_;
    IVideoPlayer* aviPlayer_ = nullptr;
    IVideoPlayer* oggPlayer_ = nullptr;
    std::shared_ptr<TVideoInterface> self_{this, [](TVideoInterface*) {}}; // for the players' end events
};
