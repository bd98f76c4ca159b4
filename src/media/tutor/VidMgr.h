// Sequences the tutor's comments. A sequence lists alternatives, of which one is chosen at random, and each of them
// is a chain of entries that play one after the other: `Hello+Name,Hi,"Greeting:0,1500"`. Main thread only.
#pragma once

#include "media/tutor/VidIF.h"
#include "platform/core/Flags.h"

#include <deque>

enum class SequenceOption : std::uint8_t
{
    AvoidLastChoice = 1,
    SkipIfSameAsLast = 2,
    Translated = 4,
    DontRecord = 8, // Play will not repeat it
};
using TSequenceOptions = TFlags<SequenceOption>;

enum class CancelState : std::uint8_t
{
    Cancelling = 1,
    ByUser = 2,
};

class TVideoManager
{
public:
    // While it lives, VideoManager() and VideoInterface() reach it. Make it after the container and the sound players.
    TVideoManager();
    TVideoManager(const TVideoManager&) = delete;
    TVideoManager& operator=(const TVideoManager&) = delete;
    ~TVideoManager();

    // The callback is called exactly once: after the chain, at once when nothing is queued, or from Cancel.
    void PlaySequence(const QString& text, TSequenceOptions options = {}, TMediaCallback callback = {});
    // Plays a chain that has been chosen before, such as LastChain. A comma in it separates nothing.
    void PlayChain(const QString& chain, TSequenceOptions options = {}, TMediaCallback callback = {});
    // Repeats the chains that were started within five seconds of the latest.
    void Play(bool translated);
    // Forgets what could be repeated.
    void Finish();
    // Empties the queue and stops a video; a sound plays on. Callbacks can tell from GetCancelState.
    void Cancel(bool byUser);

    // Whether the queue is empty. Its last item may still be playing.
    bool IsIdle() const { return queue_.empty(); }
    bool CanPlay() const;
    TFlags<CancelState> GetCancelState() const { return cancelState_; }
    const QString& LastChain() const { return lastChain_; }

    // Null cancels and stops everything.
    void SetVideoDisplay(IVideoDisplay* display);
    bool Enabled() const { return enabled_; }
    // False cancels and stops everything.
    void SetPlaybackEnabled(bool enabled);

    TVideoInterface& Interface() { return interface_; }

    // Before an item starts, before a repetition, and from Finish.
    TPlayerEvent OnActivity;

private:
    struct TQueuedItem
    {
        QString Text;
        TSequenceOptions Options;
        TMediaCallback Callback; // only the last item of a chain has one
    };

    struct TRecentChain
    {
        QString Text;
        std::int64_t Tick;
    };

    bool Accept(const QString& text) const;
    QString ChooseAlternative(const QString& text, TSequenceOptions options);
    void Record(const QString& chain);
    void QueueChain(const QString& chain, TSequenceOptions options, TMediaCallback callback);
    void Advance();
    void StartItem(TQueuedItem item);
    void ItemDone(unsigned itemNumber, MediaEnd end);
    void CallCurrentCallback(MediaEnd end);

    TVideoInterface interface_;
    std::deque<TQueuedItem> queue_;
    std::vector<TRecentChain> recent_;
    TMediaCallback currentCallback_;
    unsigned itemNumber_ = 0;
    std::weak_ptr<IVideoDisplay> display_;
    QString lastChoice_;
    QString lastChain_;
    bool enabled_ = true;
    TFlags<CancelState> cancelState_;
};

// These throw EInvalidOperation while no manager exists.
TVideoManager& VideoManager();
TVideoInterface& VideoInterface();
void StopVideoPlayback();
void ReleaseOggVideo();
bool HasCourseVideo();
