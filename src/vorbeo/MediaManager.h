// The object behind all exports: the table of players, and the previous player that a new one replaces or fades from.
// Its lock is never held while a player works, so a notification may look up any player.
#pragma once

#include "vorbeo/MediaPlayer.h"

#include <array>
#include <deque>

class COggMediaManager
{
public:
    void Init(const THostCallbacks& host);

    VorbeoHandle Open(const char* name, int audioOnlyChunk, bool scanLength, VorbeoHandle previous);
    VorbeoResult Prepare(VorbeoHandle handle, bool autoplay);
    VorbeoResult Close(VorbeoHandle handle);

    // Null when the handle names no player.
    std::shared_ptr<COggMediaPlayer> Find(VorbeoHandle handle);

private:
    static constexpr size_t Capacity = 10;

    void ReplacePrevious(VorbeoHandle named);
    VorbeoHandle AddPlayer();
    void RemovePlayer(VorbeoHandle handle);
    int SlotOf(VorbeoHandle handle);

    // A close forgets the previous player of the moment it was asked for, not one that a Prepare has named since.
    struct TClose
    {
        VorbeoHandle Handle = 0;
        VorbeoHandle Previous = 0;
    };
    // The next player to close, if any.
    bool TakeClose(TClose& close);

    std::mutex mutex_;
    THostCallbacks host_;
    std::map<VorbeoHandle, std::shared_ptr<COggMediaPlayer>> players_;
    // Each player takes the lowest free slot, by which the console's messages name it.
    std::array<VorbeoHandle, Capacity> slots_{};
    VorbeoHandle lastOpened_ = 0;
    std::atomic<VorbeoHandle> previous_ = 0;
    // Closes are done one at a time, by the thread that found none running, in the order asked for.
    std::deque<TClose> toClose_;
    bool isClosing_ = false;
};
