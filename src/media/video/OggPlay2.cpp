#include "media/video/OggPlay2.h"

#include "media/video/OGG2.h"
#include "platform/core/Text.h"
#include "platform/gui/Bitmap.h"

namespace {

// The library's own messages and overlay stay off for the course's videos, from the player's first video on.
void SetUpCrossFade(const TVorbeoLibrary& vorbeo, bool isFirstVideo)
{
    constexpr int FadeSteps = 8;
    GenericConfig options{};
    vorbeo.GetGenericConfig(&options);
    if (isFirstVideo) {
        options.DebugConsole = 0;
        options.PrintMissingPages = 0;
        options.PrintSkippedFrames = 0;
        options.PrintAudioUnderruns = 0;
        options.Overlay = 0;
    }
    options.ReplacePrevious = 1;
    options.FadeIn = 1;
    options.FadeLength = FadeSteps;
    vorbeo.SetGenericConfig(&options);
}

// A player that is gone counts as stopped.
int StateOf(VorbeoHandle handle)
{
    PlayerState state{.State = StateStopped};
    Vorbeo().GetState(handle, &state);
    return state.State;
}

} // namespace

TOggPlayer::~TOggPlayer()
{
    SetVorbeoNotifyHandler(nullptr);
    if (handle_ != 0)
        Vorbeo().Close(handle_);
}

void TOggPlayer::PlayItem(const TVideoItem& item)
{
    SetUpCrossFade(Vorbeo(), !std::exchange(hasPlayed_, true));
    BeginPlayback();
    SetVorbeoNotifyHandler([this](VorbeoHandle handle) { HandleNotify(handle); });
    if (!Open(item))
        Stop(false);
}

bool TOggPlayer::Open(const TVideoItem& item)
{
    const VorbeoHandle opened = Vorbeo().Open(WideToAnsi(item.FileName).c_str(), 0, 0, 0, handle_);
    if (StateOf(opened) != StateParsing) {
        Vorbeo().Close(opened);
        return false;
    }
    handle_ = opened;
    SetUpPicture(item);
    return Vorbeo().Prepare(handle_, true) == VorbeoOk;
}

void TOggPlayer::SetUpPicture(const TVideoItem& item)
{
    SetVorbeoWindow(handle_, ShowViewIn(item.VideoWindow));

    VideoConfig video{};
    Vorbeo().GetVideoConfig(handle_, &video);
    video.ComposeAlpha = 1;
    video.DestWidth = item.VideoWindow ? item.VideoWindow->width() : 0;
    video.DestHeight = item.VideoWindow ? item.VideoWindow->height() : 0;
    Vorbeo().SetVideoConfig(handle_, &video);

    if (video.HasAlpha && item.Background && !item.Background->IsEmpty()) {
        const QImage bottomUp = item.Background->Image()
                                    .scaled(video.Width, video.Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_RGB32)
                                    .mirrored();
        Vorbeo().SetAlphaBackground(handle_, bottomUp.constBits());
    }
}

// The call may be an old one, so only the state counts.
void TOggPlayer::HandleNotify(VorbeoHandle handle)
{
    if (handle == handle_ && StateOf(handle) == StateStopped)
        EndPlayback();
}

void TOggPlayer::Halt()
{
    if (handle_ != 0)
        Vorbeo().Stop(handle_);
}

void TOggPlayer::Close()
{
    Stop(false);
    RemoveView();
}

void TOggPlayer::CloseHandle()
{
    Close();
    if (handle_ != 0)
        Vorbeo().Close(std::exchange(handle_, 0));
}
