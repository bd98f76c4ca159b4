// The dialogues of a course: scenes whose lines ("tracks") are spoken one after the other.
// One dialogue is current, with all about its tracks; the others can be browsed.
#pragma once

#include "base/VekClasses.h"
#include "base/VekTypes.h"
#include "coursedata/course/Notifications.h"
#include "platform/core/Geometry.h"

#include <map>
#include <memory>

class TATable;

struct TDialogInfo
{
    int ID = 0;
    int DescriptionID = 0;
    QString Title;
    std::string ContentFeatures;
    std::uint8_t Mode = 0;
};

struct TTimingPoint
{
    int AudioPosition = 0;
    double TextPosition = 0; // as a fraction of the text's length
};

struct TTrack
{
    int TextID = 0;
    TMultiLangText Text; // left for the screen to load
    std::string Audio;
    int Start = 0; // with Stop, the part of the audio that is played; both 0 for all of it
    int Stop = 0;
    int Delay = 0;
    std::vector<TTimingPoint> TimingPoints;
    int SpeakerIndex = 0;
    std::string WrongAlternatives; // lines of text ID, error key and comments, separated by "|"

    std::string Image;
    TRect ImageRect;
    int BubbleType = 0;
    TPoint BubblePosition;

    std::uint8_t BulletType = 0;
    std::uint8_t BulletAlign = 1;
    std::string BulletImage;
    TRect ItemRect;
    int ItemStyle = 0;
    std::uint8_t TextAlign = 0;
    bool SingleLine = false;
    bool AutoSize = false;
};

using TTrackList = std::vector<TTrack>;

struct TDialog
{
    int ID = 0;
    TLanguage Language = LANG_NONE;
    QString Title;
    TTrackList Tracks;
    std::string ContentFeatures;
    std::uint8_t Mode = 0;
    std::int16_t DefaultDelay = 0;
    TRect ImageRect;
};

class TDialogInterface2
{
public:
    TDialogInterface2();
    ~TDialogInterface2();

    // cacheAll reads all browse records now instead of on demand.
    void Open(bool cacheAll);

    // Throws for a dialogue that is missing or has no tracks, and then leaves the current one as it was.
    void SelectDialog(int id, bool notify);
    const TDialog& Current() const { return current_; }
    void Attach(const void* owner, TNotifyHandler handler) { handlers_.Attach(owner, std::move(handler)); }
    void Detach(const void* owner) { handlers_.Detach(owner); }

    // Its ID is 0 when there is no such dialogue.
    TDialogInfo GetBrowseRecord(int id);
    int GetDescriptionID(int id) { return GetBrowseRecord(id).DescriptionID; }

    // Appends the tracks of any dialogue, with only their text ID, audio, start and stop. Throws when it has none.
    void LoadTracks(int id, TTrackList& tracks);
    // The picture of the first track. Throws when there is no track.
    std::string GetTrackImage(int id);

private:
    void GoToFirstTrack(int id);
    std::vector<TTimingPoint> ReadTimingPoints(int id, int itemIndex);

    std::unique_ptr<TATable> dialogTable_;
    std::unique_ptr<TATable> trackTable_;
    std::unique_ptr<TATable> timingTable_;
    std::map<int, TDialogInfo> browseList_;
    TDialog current_;
    TNotificationMethodList handlers_;
};

// The one that TCourseData owns.
TDialogInterface2& DialogInterface();
