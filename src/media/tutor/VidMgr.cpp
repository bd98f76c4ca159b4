#include "media/tutor/VidMgr.h"

#include "base/program/CourseSettings.h"
#include "base/program/LearnerOptions.h"
#include "base/program/MessageLog.h"
#include "coursedata/course/MediaID.h"
#include "media/players/PlayerOutput.h"
#include "platform/core/Clock.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/StringList.h"
#include "platform/core/Text.h"
#include "platform/gui/Application.h"

namespace {

constexpr int RecentMs = 5000;
constexpr int LongestItem = 255;

TVideoManager* Instance = nullptr;

void Call(const TMediaCallback& callback, MediaEnd end)
{
    if (callback)
        callback(end);
}

bool WantsTranslation(TSequenceOptions options)
{
    const TCourseSettings& settings = Settings();
    return (options.Has(SequenceOption::Translated) || settings.TranslatedInterface || settings.FirstVideoTranslated) &&
           !settings.NoTranslations && settings.TranslatedVideos;
}

} // namespace

TVideoManager::TVideoManager()
{
    Instance = this;
}

TVideoManager::~TVideoManager()
{
    Instance = nullptr;
}

bool TVideoManager::CanPlay() const
{
    return ApplicationIsActive() && enabled_ && LearnerOptions().TutorMode != tmOff;
}

bool TVideoManager::Accept(const QString& text) const
{
    if (text.isEmpty() || !CanPlay())
        return false;
    LogMessage(text, 0, LogKind::Information);
    return true;
}

void TVideoManager::PlaySequence(const QString& text, TSequenceOptions options, TMediaCallback callback)
{
    if (Accept(text))
        QueueChain(ChooseAlternative(text, options), options, std::move(callback));
    else
        Call(callback, MediaEnd::NotPlayed);
}

void TVideoManager::PlayChain(const QString& chain, TSequenceOptions options, TMediaCallback callback)
{
    if (Accept(chain))
        QueueChain(chain, options, std::move(callback));
    else
        Call(callback, MediaEnd::NotPlayed);
}

QString TVideoManager::ChooseAlternative(const QString& text, TSequenceOptions options)
{
    const QStringList alternatives = SplitCommaText(text, u',', true);
    const int index = Random(int(alternatives.size()));
    if (!options.Has(SequenceOption::AvoidLastChoice))
        return alternatives.value(index);
    const bool repeats = alternatives.value(index) == lastChoice_;
    lastChoice_ = alternatives.value(!repeats ? index : index + 1 < alternatives.size() ? index + 1 : 0);
    return lastChoice_;
}

void TVideoManager::Record(const QString& chain)
{
    const std::int64_t now = GetTickCount();
    std::erase_if(recent_, [now](const TRecentChain& recent) { return recent.Tick < now - RecentMs; });
    recent_.push_back({chain, now});
}

void TVideoManager::QueueChain(const QString& chain, TSequenceOptions options, TMediaCallback callback)
{
    if (!options.Has(SequenceOption::DontRecord))
        Record(chain);
    if (options.Has(SequenceOption::SkipIfSameAsLast) && chain == lastChain_) {
        Call(callback, MediaEnd::NotPlayed);
        return;
    }

    lastChain_ = chain;
    const QStringList items = SplitCommaText(chain, u'+', true);
    for (const QString& item : items)
        queue_.push_back({item, options});
    if (items.isEmpty())
        Call(callback, MediaEnd::NotPlayed);
    else
        queue_.back().Callback = std::move(callback);
    Advance();
}

// Any callback may queue, start or cancel something, so the state is looked at afresh after each.
void TVideoManager::Advance()
{
    while (cancelState_.IsEmpty() && !interface_.IsPlaying()) {
        // It is still here when its item was empty, or when somebody else silenced the player.
        if (currentCallback_) {
            CallCurrentCallback(MediaEnd::NotPlayed);
        } else if (queue_.empty()) {
            interface_.StopAll(false);
            return;
        } else {
            TQueuedItem item = std::move(queue_.front());
            queue_.pop_front();
            StartItem(std::move(item));
        }
    }
}

void TVideoManager::StartItem(TQueuedItem item)
{
    currentCallback_ = std::move(item.Callback);
    const auto done = [this, number = ++itemNumber_](MediaEnd end) { ItemDone(number, end); };
    if (item.Text.isEmpty()) {
        interface_.DetachPlayers();
        return;
    }

    TMediaIDList media;
    media.SetText(WideToAnsi(item.Text.left(LongestItem)));
    RaiseEvent(OnActivity);
    RunPlaybackStep([&] { interface_.Play(media, display_.lock().get(), WantsTranslation(item.Options), done); },
                    [&] { done(MediaEnd::Skipped); });
    Settings().FirstVideoTranslated = false;
}

void TVideoManager::ItemDone(unsigned itemNumber, MediaEnd end)
{
    // A message box about a missing item lets other items start before this one is done.
    if (itemNumber == itemNumber_)
        CallCurrentCallback(end);
    Advance();
}

void TVideoManager::CallCurrentCallback(MediaEnd end)
{
    Call(std::exchange(currentCallback_, nullptr), end);
}

void TVideoManager::Cancel(bool byUser)
{
    interface_.StopCurrent();
    TFlags<CancelState> state = CancelState::Cancelling;
    state.Set(CancelState::ByUser, byUser);
    const TScopedValue cancelling(cancelState_, state);
    CallCurrentCallback(MediaEnd::NotPlayed);
    while (!queue_.empty()) {
        const TMediaCallback callback = std::move(queue_.front().Callback);
        queue_.pop_front();
        Call(callback, MediaEnd::NotPlayed);
    }
}

void TVideoManager::Play(bool translated)
{
    RaiseEvent(OnActivity);
    TSequenceOptions options = SequenceOption::DontRecord;
    options.Set(SequenceOption::Translated, translated);
    for (const TRecentChain& recent : std::vector(recent_))
        PlayChain(recent.Text, options);
}

void TVideoManager::Finish()
{
    RaiseEvent(OnActivity);
    recent_.clear();
}

void TVideoManager::SetVideoDisplay(IVideoDisplay* display)
{
    if (display) {
        display_ = display->WeakHandle();
    } else if (!display_.expired()) {
        Cancel(false);
        display_.reset();
        interface_.StopAll(true);
    }
}

void TVideoManager::SetPlaybackEnabled(bool enabled)
{
    if (std::exchange(enabled_, enabled) == enabled || enabled)
        return;
    Cancel(false);
    interface_.StopAll(false);
    Finish();
}

TVideoManager& VideoManager()
{
    if (!Instance)
        throw EInvalidOperation("The video manager does not exist");
    return *Instance;
}

TVideoInterface& VideoInterface()
{
    return VideoManager().Interface();
}

void StopVideoPlayback()
{
    VideoInterface().StopAll(false);
}

void ReleaseOggVideo()
{
    VideoInterface().ReleaseOggVideo();
}

bool HasCourseVideo()
{
    return VideoInterface().HasCourseVideo();
}
