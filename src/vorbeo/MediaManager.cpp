#include "vorbeo/MediaManager.h"

#include "platform/core/ScopeExit.h"

void COggMediaManager::Init(const THostCallbacks& host)
{
    Print("COggMediaManager::Vorbeo_Init\n");
    SetOptions(DefaultOptions);
    const std::scoped_lock lock(mutex_);
    host_ = host;
}

std::shared_ptr<COggMediaPlayer> COggMediaManager::Find(VorbeoHandle handle)
{
    const std::scoped_lock lock(mutex_);
    const auto found = players_.find(handle);
    return found == players_.end() ? nullptr : found->second;
}

VorbeoHandle COggMediaManager::Open(const char* name, int audioOnlyChunk, bool scanLength, VorbeoHandle previous)
{
    ReplacePrevious(previous);
    const VorbeoHandle handle = AddPlayer();
    const auto player = Find(handle);
    try {
        if (player && player->Open(name, audioOnlyChunk, scanLength))
            return handle;
    } catch (const std::exception& error) {
        PrintError("%s\n", error.what());
    }
    RemovePlayer(handle);
    return 0;
}

// For a cross-fade the old player stays until the new one has taken its picture.
void COggMediaManager::ReplacePrevious(VorbeoHandle named)
{
    if (Find(named))
        previous_ = named;
    const GenericConfig options = Options();
    const auto previous = Find(previous_);
    if (!previous || !options.ReplacePrevious)
        return;
    if (options.FadeIn)
        previous->StopPlayback();
    else
        Close(previous_);
}

VorbeoHandle COggMediaManager::AddPlayer()
{
    const std::scoped_lock lock(mutex_);
    if (players_.size() >= Capacity)
        return 0;
    const VorbeoHandle handle = ++lastOpened_;
    players_[handle] = std::make_shared<COggMediaPlayer>(handle, host_, [this, handle] { Close(handle); });
    return handle;
}

void COggMediaManager::RemovePlayer(VorbeoHandle handle)
{
    const std::scoped_lock lock(mutex_);
    players_.erase(handle);
}

VorbeoResult COggMediaManager::Prepare(VorbeoHandle handle, bool autoplay)
{
    const auto player = Find(handle);
    if (!player)
        return VorbeoNoSuchPlayer;
    if (player->State().State != StateParsing)
        return VorbeoRefused;

    // Without these options the host keeps several players, and ends each itself.
    const GenericConfig options = Options();
    COggVideoPresenter::TPicture lastPicture;
    if (const auto previous = Find(previous_);
        previous && previous != player && (options.FadeIn || options.ReplacePrevious)) {
        lastPicture = previous->WithPresenter(&COggVideoPresenter::LastPicture);
        Close(previous_);
    }
    previous_ = handle;
    return player->Prepare(autoplay, std::move(lastPicture));
}

VorbeoResult COggMediaManager::Close(VorbeoHandle handle)
{
    const auto player = Find(handle);
    if (!player)
        return VorbeoNoSuchPlayer;
    if (closing_.test_and_set())
        return VorbeoOk;
    // A close that fails must not keep every later one from closing.
    const TScopeExit release([this] { closing_.clear(); });
    player->Destroy();
    RemovePlayer(handle);
    previous_ = 0;
    return VorbeoOk;
}
