#include "vorbeo/MediaManager.h"

#include <algorithm>
#include <utility>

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
        if (player && player->Open(name, audioOnlyChunk, scanLength)) {
            Print("nextFreeIndex=%d\n", SlotOf(handle));
            return handle;
        }
    } catch (const std::exception& error) {
        PrintError("%s\n", error.what());
    }
    RemovePlayer(handle);
    return 0;
}

// For a cross-fade the old player stays until the new one has taken its picture.
void COggMediaManager::ReplacePrevious(VorbeoHandle named)
{
    // A host names the player that it plays before this one; when that is gone, there is none to replace.
    if (named != 0)
        previous_ = named;
    const GenericConfig options = Options();
    // Read once: a close that ends meanwhile forgets the previous player, which must still be the one closed here.
    const VorbeoHandle handle = previous_;
    const auto previous = Find(handle);
    if (!previous || !options.ReplacePrevious)
        return;
    if (options.FadeIn)
        previous->StopPlayback();
    else
        Close(handle);
}

VorbeoHandle COggMediaManager::AddPlayer()
{
    const std::scoped_lock lock(mutex_);
    const auto slot = std::ranges::find(slots_, VorbeoHandle(0));
    if (slot == slots_.end())
        return 0;
    const VorbeoHandle handle = *slot = ++lastOpened_;
    players_[handle] = std::make_shared<COggMediaPlayer>(handle, host_, [this, handle] { Close(handle); });
    return handle;
}

void COggMediaManager::RemovePlayer(VorbeoHandle handle)
{
    const std::scoped_lock lock(mutex_);
    players_.erase(handle);
    std::ranges::replace(slots_, handle, VorbeoHandle(0));
}

int COggMediaManager::SlotOf(VorbeoHandle handle)
{
    const std::scoped_lock lock(mutex_);
    return int(std::ranges::find(slots_, handle) - slots_.begin());
}

VorbeoResult COggMediaManager::Prepare(VorbeoHandle handle, bool autoplay)
{
    const auto player = Find(handle);
    if (!player)
        return VorbeoNoSuchPlayer;
    if (player->State().State != StateParsing)
        return VorbeoRefused;

    // One player follows another whatever the options, which say only whether it fades in and whether the old one
    // ends already at Open. A host keeps a player beside the next by closing any player in between.
    COggVideoPresenter::TPicture lastPicture;
    // Read once, so that the player whose picture is taken is the one closed, even when another close ends meanwhile
    // and forgets it.
    const VorbeoHandle previousHandle = previous_;
    if (const auto previous = Find(previousHandle); previous && previous != player) {
        lastPicture = previous->WithPresenter(&COggVideoPresenter::LastPicture);
        Close(previousHandle);
    }
    previous_ = handle;
    return player->Prepare(autoplay, std::move(lastPicture));
}

// A close that meets another is left to the thread running that one, so that neither waits for the other, nor for
// what the host does in the notifications of either.
VorbeoResult COggMediaManager::Close(VorbeoHandle handle)
{
    {
        const std::scoped_lock lock(mutex_);
        if (!players_.contains(handle))
            return VorbeoNoSuchPlayer;
        if (std::ranges::find(toClose_, handle, &TClose::Handle) == toClose_.end())
            toClose_.push_back({handle, previous_});
        if (std::exchange(isClosing_, true))
            return VorbeoOk;
    }
    try {
        for (TClose next; TakeClose(next);) {
            if (const auto player = Find(next.Handle)) {
                player->Destroy();
                RemovePlayer(next.Handle);
                previous_.compare_exchange_strong(next.Previous, 0);
            }
        }
    } catch (...) {
        // A close that fails must not keep every later one from closing.
        const std::scoped_lock lock(mutex_);
        isClosing_ = false;
        throw;
    }
    return VorbeoOk;
}

// Ends the closing when none is left, in the same step, so that no close asked for meanwhile is missed.
bool COggMediaManager::TakeClose(TClose& close)
{
    const std::scoped_lock lock(mutex_);
    if (toClose_.empty()) {
        isClosing_ = false;
        return false;
    }
    close = toClose_.front();
    toClose_.pop_front();
    return true;
}
