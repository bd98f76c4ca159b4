// Speaking a dialogue's lines, and the pauses between them.
#include "screens/dialogue/Dialog.h"

#include "base/program/CourseSettings.h"
#include "coursedata/course/MediaNames.h"
#include "coursedata/course/PrjIF.h"
#include "media/players/Respeed32.h"
#include "media/tutor/VidMgr.h"
#include "platform/core/Text.h"
#include "platform/gui/Application.h"
#include "screens/dialogue/SmartPitch.h"
#include "widgets/NavBar.h"
#include "widgets/services/Broadcasts.h"

namespace {

constexpr int ShortestPauseMs = 20;

struct TPanning
{
    int Left = 0;
    int Right = 0;
};

// A voice comes from the side on which its speaker stands.
TPanning PanningAt(int x)
{
    constexpr int LeftEnd = 200;
    constexpr int RightStart = 440;
    return x < LeftEnd ? TPanning{128, 70} : x > RightStart ? TPanning{70, 128} : TPanning{110, 110};
}

// Each comment of these groups is heard only once.
void PlayComment(const QString& group)
{
    VideoManager().PlaySequence(CommentList().TakeRandomComment(group, true), {},
                                [](MediaEnd) { StopVideoPlayback(); });
}

} // namespace

void TDialogForm::PlayIntro()
{
    if (interactive_)
        VideoManager().PlaySequence(Settings().InteractiveDialogIntro, SequenceOption::AvoidLastChoice);
    else
        PlayComment("DialogIntroComments");
}

void TDialogForm::SetPlaying(bool playing)
{
    playing_ = playing;
    if (!playing)
        advanceTimer_.stop();
}

void TDialogForm::Play(bool withAudio)
{
    if (sounding_ || currentTrack_ >= LastTrack())
        return;
    SetPlaying(true);
    UpdateMediaButtons(true);
    PlayTrack(currentTrack_, withAudio);
}

void TDialogForm::PlayTrack(int index, bool withAudio)
{
    RestartIdleTimer();
    StopVideoPlayback();
    GetSlowPlayer().Stop();
    audioCheckTimer_.stop();
    if (index != currentTrack_)
        ShowTrack(index);
    if (withAudio && !tracks_[index].Audio.empty())
        StartAudio(tracks_[index]);
    else
        TrackAudioDone();
}

void TDialogForm::StartAudio(const TTrack& track)
{
    TSlowPlayer& player = GetSlowPlayer();
    try {
        player.SetFileName({});
        player.SetFileName(ResolveAudioFileName(GetBaggageDir() + AnsiToWide(track.Audio), ".wav"));
        player.Open();
    } catch (const Exception&) {
        PauseDialog();
        throw;
    }
    const TPanning panning = PanningAt(track.BubblePosition.X);
    player.SetStartPos(track.Start);
    player.SetEndPos(track.Stop);
    player.SetLeftVol(panning.Left);
    player.SetRightVol(panning.Right);
    player.SetSpeed(float(speedSlider_->Value()));
    player.Play();
}

void TDialogForm::TrackAudioDone()
{
    if (playing_ && currentTrack_ < LastTrack()) {
        const int pause = tracks_[currentTrack_].Delay + defaultDelay_;
        advanceTimer_.start(pause > 0 ? pause : ShortestPauseMs);
        return;
    }
    const bool playedThrough = playing_;
    SetPlaying(false);
    UpdateMediaButtons(false);
    if (!playedThrough)
        return;
    PlayComment("DialogExtroComments");
    // The next screenshot of the scene starts from red again.
    if (pictureMode_)
        BroadcastTogglePictureMode();
}

// A line that breaks off, as after a decoding error, never reports its end.
void TDialogForm::PauseIfAudioBrokeOff()
{
    const TSlowPlayerMode mode = GetSlowPlayer().Mode();
    if (mode != tsRunAhead && mode != tsPlaying && !advanceTimer_.isActive())
        PauseDialog();
}

void TDialogForm::AdvanceTimerTick()
{
    if (!ApplicationIsActive())
        return advanceTimer_.start(ShortestPauseMs);
    const int next = currentTrack_ + 1;
    const bool learnersTurn = interactive_ && !tracks_[next].WrongAlternatives.empty();
    if (learnersTurn)
        PauseDialog();
    PlayTrack(next, !learnersTurn);
}

// Also while a line that was said waits to go on: the learner's pause holds the dialogue there.
void TDialogForm::PauseDialog(bool withComment)
{
    speechChoiceTimer_.stop();
    if (!sounding_)
        return;
    GetSlowPlayer().Stop();
    SetPlaying(false);
    UpdateMediaButtons(false);
    if (withComment && !interactive_)
        PlayComment("DialogPauseComments");
}

void TDialogForm::StepTo(int index)
{
    if (index < 0 || index > LastTrack())
        return;
    advanceTimer_.stop();
    PlayTrack(index, false);
}

void TDialogForm::RestartDialog()
{
    if (currentTrack_ == 0)
        return;
    PauseDialog();
    ShowTrack(0);
}

void TDialogForm::RepeatTrack()
{
    if (tracks_.empty())
        return;
    PauseDialog();
    UpdateMediaButtons(true);
    PlayTrack(currentTrack_, true);
}

void TDialogForm::UpdateMediaButtons(bool sounding)
{
    sounding_ = sounding;
    TNavBar& bar = GetNavBar();
    for (const Command command : {Command::Rewind, Command::PreviousTrack})
        SetNavItemEnabled(bar, command, !sounding && currentTrack_ > 0);
    for (const Command command : {Command::NextTrack, Command::Play})
        SetNavItemEnabled(bar, command, !sounding && currentTrack_ < LastTrack());
    SetNavItemEnabled(bar, Command::Stop, sounding);
}
