#include "vorbeo/MediaManager.h"

namespace {

// It is never destroyed, since the threads of players that the host has left open may outlive the statics.
COggMediaManager& Manager()
{
    static COggMediaManager& manager = *new COggMediaManager;
    return manager;
}

// No exception may reach the host.
template <class Action>
int32_t Guarded(Action action)
{
    try {
        if constexpr (std::is_void_v<decltype(action())>) {
            action();
            return VorbeoOk;
        } else {
            return action();
        }
    } catch (const std::exception& error) {
        PrintError("%s\n", error.what());
        return VorbeoRefused;
    }
}

template <class Action>
int32_t WithPlayer(VorbeoHandle handle, Action action)
{
    const auto player = Manager().Find(handle);
    return player ? Guarded([&] { return std::invoke(action, *player); }) : VorbeoNoSuchPlayer;
}

// The same for a call that needs a record or pixels.
template <class Action>
int32_t WithPlayer(VorbeoHandle handle, const void* argument, Action action)
{
    if (argument)
        return WithPlayer(handle, action);
    return Manager().Find(handle) ? VorbeoRefused : VorbeoNoSuchPlayer;
}

int32_t SetBitmap(VorbeoHandle handle, const void* pixels, void (COggVideoPresenter::*set)(const void*))
{
    return WithPlayer(handle, pixels, [&](COggMediaPlayer& player) {
        player.WithPresenter([&](COggVideoPresenter& presenter) { (presenter.*set)(pixels); });
    });
}

} // namespace

int32_t Vorbeo_Init(VorbeoOpenFunc open, VorbeoReadFunc read, VorbeoSeekFunc seek, VorbeoCloseFunc close,
                    VorbeoNotifyFunc notify)
{
    return Guarded([&] { Manager().Init({open, read, seek, close, notify}); });
}

VorbeoHandle Vorbeo_Open(const char* name, int32_t, int32_t audioOnlyChunk, int32_t scanLength, VorbeoHandle previous)
{
    VorbeoHandle handle = 0;
    if (name)
        Guarded([&] { handle = Manager().Open(name, audioOnlyChunk, scanLength != 0, previous); });
    return handle;
}

int32_t Vorbeo_Close(VorbeoHandle handle)
{
    return Guarded([&] { return Manager().Close(handle); });
}

int32_t Vorbeo_SetVideoWindow(VorbeoHandle handle, const VorbeoWindow* window)
{
    return WithPlayer(handle, [&](COggMediaPlayer& player) {
        player.WithPresenter(
            [&](COggVideoPresenter& presenter) { presenter.SetWindow(window ? *window : VorbeoWindow{}); });
    });
}

int32_t Vorbeo_SetAlphaBackground(VorbeoHandle handle, const void* pixels)
{
    return SetBitmap(handle, pixels, &COggVideoPresenter::SetAlphaBackground);
}

int32_t Vorbeo_SetFadeInBitmap(VorbeoHandle handle, const void* pixels)
{
    return SetBitmap(handle, pixels, &COggVideoPresenter::SetFadeInBitmap);
}

int32_t Vorbeo_SetFadeOutBitmap(VorbeoHandle handle, const void* pixels)
{
    return SetBitmap(handle, pixels, &COggVideoPresenter::SetFadeOutBitmap);
}

int32_t Vorbeo_GetGenericConfig(GenericConfig* config)
{
    return config ? Guarded([&] { *config = Options(); }) : VorbeoRefused;
}

int32_t Vorbeo_SetGenericConfig(const GenericConfig* config)
{
    return config ? Guarded([&] { SetOptions(*config); }) : VorbeoRefused;
}

int32_t Vorbeo_GetVideoConfig(VorbeoHandle handle, VideoConfig* config)
{
    return WithPlayer(handle, config,
                      [&](COggMediaPlayer& player) { *config = player.WithPresenter(&COggVideoPresenter::Config); });
}

int32_t Vorbeo_SetVideoConfig(VorbeoHandle handle, const VideoConfig* config)
{
    return WithPlayer(handle, config, [&](COggMediaPlayer& player) { player.SetVideoConfig(*config); });
}

int32_t Vorbeo_GetAudioConfig(VorbeoHandle handle, AudioConfig* config)
{
    return WithPlayer(handle, config, [&](COggMediaPlayer& player) {
        if (const AudioConfig audio = player.GetAudioConfig(); audio.HasAudio)
            *config = audio;
        else
            config->HasAudio = 0;
    });
}

int32_t Vorbeo_GetBufferConfig(VorbeoHandle handle, BufferConfig* config)
{
    return WithPlayer(handle, config, [&](COggMediaPlayer& player) { player.GetBufferConfig(*config); });
}

int32_t Vorbeo_SetBufferConfig(VorbeoHandle handle, const BufferConfig* config)
{
    return WithPlayer(handle, config, [&](COggMediaPlayer& player) { player.SetBufferConfig(*config); });
}

int32_t Vorbeo_SetAudioPlaybackChannels(VorbeoHandle handle, int32_t first, int32_t second)
{
    return WithPlayer(handle, [&](COggMediaPlayer& player) {
        return player.SetAudioPlaybackChannels({first, second});
    });
}

int32_t Vorbeo_SetAudioDeviceID(VorbeoHandle handle, int32_t device)
{
    return WithPlayer(handle, [&](COggMediaPlayer& player) { player.SetAudioDeviceID(device); });
}

int32_t Vorbeo_Prepare(VorbeoHandle handle, int32_t autoplay)
{
    return Guarded([&] { return Manager().Prepare(handle, autoplay != 0); });
}

int32_t Vorbeo_Play(VorbeoHandle handle)
{
    return WithPlayer(handle, &COggMediaPlayer::Play);
}

int32_t Vorbeo_Pause(VorbeoHandle handle)
{
    return WithPlayer(handle, &COggMediaPlayer::Pause);
}

int32_t Vorbeo_Stop(VorbeoHandle handle)
{
    return WithPlayer(handle, &COggMediaPlayer::Stop);
}

int32_t Vorbeo_SeekToFrame(VorbeoHandle handle, int32_t frame)
{
    return WithPlayer(handle, [&](COggMediaPlayer& player) { return player.SeekToFrame(frame); });
}

int32_t Vorbeo_GetState(VorbeoHandle handle, PlayerState* state)
{
    return WithPlayer(handle, state, [&](COggMediaPlayer& player) { *state = player.State(); });
}

int32_t Vorbeo_RedrawLastFrame(VorbeoHandle handle)
{
    return WithPlayer(handle, &COggMediaPlayer::Redraw);
}
