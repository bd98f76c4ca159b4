// The partner's videos: opened straight through the video library, each fading from the one before, looping between
// its markers while the learner speaks, and over for the conversation as soon as its sound has closed.
#include "screens/conversation/Conversation.h"

#include "base/program/MessageLog.h"
#include "base/program/RunOptions.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/ConvIF.h"
#include "media/video/OGG2.h"
#include "platform/core/Paths.h"
#include "platform/core/System.h"
#include "platform/core/Text.h"
#include "screens/conversation/VideoControl.h"

#include <QTimer>

namespace {

constexpr int FadeSteps = 3;
// Below this the loop's cached pictures would not fit.
constexpr int LeastMemoryForLoopsMB = 75;
constexpr char DefaultVideoExtension[] = ".OGG";
constexpr char LoopMarkerExtension[] = ".LOP";

// Messages of the library's own, and a first video that does not fade in from nothing.
void PrepareLibrary(const TVorbeoLibrary& vorbeo)
{
    GenericConfig options{};
    vorbeo.GetGenericConfig(&options);
    options.DebugConsole = 0;
    options.PrintMissingPages = 1;
    options.PrintSkippedFrames = 1;
    options.PrintAudioUnderruns = 1;
    options.FadeIn = 0;
    options.ReplacePrevious = 1;
    vorbeo.SetGenericConfig(&options);
}

QString WithDefaultExtension(const QString& name)
{
    return ExtractFileExt(name).isEmpty() ? name + DefaultVideoExtension : name;
}

} // namespace

void TConversationForm::OpenVideo(const QString& name)
{
    const TVorbeoLibrary& vorbeo = Vorbeo();
    if (!std::exchange(notifyInstalled_, true))
        PrepareLibrary(vorbeo);
    // The tutor's player takes the one handler over while it plays.
    SetVorbeoNotifyHandler(WhileOpen([this](VorbeoHandle handle) { VideoNotified(handle); }));

    const QString video = WithDefaultExtension(name);
    LogMessage("Play: " + video, 0, LogKind::Information);
    SilenceDisable();
    StopVideo();
    openedVideo_ = WithLoopMarkers(video);
    notified_ = false;
    const VorbeoHandle previous = videoHandle_;
    videoHandle_ = vorbeo.Open(WideToAnsi(openedVideo_).c_str(), 0, 0, 0, previous);
    if (videoHandle_ != 0) {
        ConfigureVideo();
        if (vorbeo.Prepare(videoHandle_, 1) == VorbeoOk)
            return;
    }
    // A video that cannot be played is over at once, and the conversation goes on, unless it was stopped meanwhile.
    LogMessage("Video not found: " + video, 0, LogKind::Error);
    QTimer::singleShot(0, this, WhileOpen([this, handle = videoHandle_] {
                           if (handle == videoHandle_ && !notified_)
                               VideoEnded();
                       }));
}

// The final story does not loop, since nothing comes after it.
QString TConversationForm::WithLoopMarkers(const QString& name) const
{
    if (currentUnit_ == UnitCount() - 1 && !Unit().HasContinues())
        return name;
    const QString markerName = ChangeFileExt(name, LoopMarkerExtension);
    if (!Baggage().FileExists(markerName))
        return name;
    const std::optional<QString> markers = ParseLoopMarkers(Baggage().CreateStream(markerName)->ReadToEnd());
    if (!markers) {
        LogMessage("Loop markers unreadable: " + markerName, 0, LogKind::Warning);
        return name;
    }
    const qsizetype dot = name.indexOf(u'.');
    return name.left(dot) + "-[" + *markers + "]" + name.mid(dot);
}

void TConversationForm::ConfigureVideo()
{
    const TVorbeoLibrary& vorbeo = Vorbeo();
    GenericConfig options{};
    vorbeo.GetGenericConfig(&options);
    options.FadeIn = 1;
    options.FadeLength = FadeSteps;
    vorbeo.SetGenericConfig(&options);

    VideoConfig video{};
    vorbeo.GetVideoConfig(videoHandle_, &video);
    video.DestX = 0;
    video.DestY = -GetLayoutMetric(LayoutMetric::ConversationCropTop);
    video.DestWidth = GetLayoutMetric(LayoutMetric::ConversationVideoWidth);
    video.DestHeight = GetLayoutMetric(LayoutMetric::ConversationVideoHeight);
    video.Loop = PhysicalMemoryMB() > LeastMemoryForLoopsMB && !RunOptions().DisableLooping;
    vorbeo.SetVideoConfig(videoHandle_, &video);
    SetVorbeoWindow(videoHandle_, videoControl_->Mailbox());
}

// The notice may be an old one. A video is over for the conversation once its sound has closed, while its picture may
// still move: the learner can answer during the loop.
void TConversationForm::VideoNotified(VorbeoHandle handle)
{
    if (handle != videoHandle_ || notified_)
        return;
    PlayerState state{.State = StateStopped};
    Vorbeo().GetState(handle, &state);
    if (state.State == StateStopped || state.AudioClosed > 0)
        VideoEnded();
}

void TConversationForm::VideoEnded()
{
    notified_ = true;
    LogMessage("Notify", 0, LogKind::Information);
    SilenceEnable();
    if (nextState_ != ConversationState::None)
        SetState(nextState_);
}

void TConversationForm::StopVideo()
{
    if (videoHandle_ != 0)
        Vorbeo().Stop(videoHandle_);
}

void TConversationForm::CloseVideo()
{
    if (!notifyInstalled_)
        return;
    const TVorbeoLibrary& vorbeo = Vorbeo();
    SetVorbeoNotifyHandler(nullptr);
    if (videoHandle_ != 0) {
        vorbeo.Stop(videoHandle_);
        vorbeo.Close(std::exchange(videoHandle_, 0));
    }
    GenericConfig options{};
    vorbeo.GetGenericConfig(&options);
    options.ReplacePrevious = 0;
    vorbeo.SetGenericConfig(&options);
}
