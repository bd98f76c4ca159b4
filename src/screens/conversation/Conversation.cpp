// Setting the conversation screen up, its navigation bar, its commands and its ground.
#include "screens/conversation/Conversation.h"

#include "base/graphics/PictureFiles.h"
#include "base/graphics/VekGraphics.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/Messages.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/ConvIF.h"
#include "plan/model/SagiPlan.h"
#include "platform/core/Exceptions.h"
#include "platform/gui/Application.h"
#include "platform/gui/Keyboard.h"
#include "screens/base/NavItems.h"
#include "screens/base/VideoDisplay.h"
#include "screens/conversation/VideoControl.h"
#include "widgets/NavBar.h"
#include "widgets/ShadowViewer.h"

#include <QKeyEvent>

namespace {

constexpr TSize ContentPanelSize{860, 578};
constexpr TPoint ClassicVideoPlace{80, 101};
constexpr int ButtonsSpacerWidth = 30;
constexpr TColor StillBackground = 0xC0C0C0;
constexpr int ClassicHeaderRuleY = 80;
constexpr int ClassicHeaderRuleLength = 400;
// Where the dialogue screen has its speed slider.
constexpr int ClassicLowerRuleGap = 21;

TRect VideoBounds()
{
    const int width = GetLayoutMetric(LayoutMetric::ConversationVideoWidth);
    const int height = GetLayoutMetric(LayoutMetric::ConversationVideoHeight);
    if (!Settings().FaceLiftStyle)
        return TRect::Bounds(ClassicVideoPlace, {width, height});
    const int shown = height - GetLayoutMetric(LayoutMetric::ConversationCropBottom) -
                      GetLayoutMetric(LayoutMetric::ConversationCropTop);
    return TRect::Bounds(
        {(ContentPanelSize.Width - width) / 2, (ContentPanelSize.Height - shown) / 2 + ContentPanelTop},
        {width, shown});
}

} // namespace

void TConversationForm::AfterConstruction()
{
    TVekForm::AfterConstruction();
    startTimer_.setSingleShot(true);
    startTimer_.setInterval(StartDelayMs);
    startTimer_.callOnTimeout(WhileOpen([this] { StartTimerTick(); }));
    silenceTimer_.setInterval(SilenceMs);
    silenceTimer_.callOnTimeout(WhileOpen([this] { Guarded([this] { SilenceTimeout(); }); }));
    videoControl_ = new TVideoControl(*this);
    videoControl_->SetBounds(VideoBounds());
    videoControl_->show();
}

void TConversationForm::BeforeDestruction()
{
    startTimer_.stop();
    silenceTimer_.stop();
    CloseVideo();
    TVekForm::BeforeDestruction();
}

void TConversationForm::Setup(int parentID, int id)
{
    ParentID = parentID;
    ID = id;
    RunSetup([this] {
        CreateBackground();
        StopRecognition();
        ConversationInterface().SelectConversation(ID, true);
        currentUnit_ = 0;
        if (IScreenRecognizer* recognizer = Host().Recognizer())
            recognizer->SetItemEvent(WhileOpen(
                [this](int item, float confidence) { Guarded([&] { AnswerRecognized(item, confidence); }); }));
        BuildNavBar();
        UpdateTexts(ConversationInterface().Current().Language);
    });
}

// The conversation begins by itself, unless the frame shows only a thumbnail of the screen.
void TConversationForm::StartTimerTick()
{
    if (!FrameState().ThumbnailMode)
        Guarded([this] { StartUnit(true); });
}

int TConversationForm::UnitCount() const
{
    return int(ConversationInterface().Current().Units.size());
}

void TConversationForm::BuildNavBar()
{
    TVekForm::BuildNavBar();
    if (!Settings().FaceLiftStyle)
        BuildClassicNavBar();
    else
        BuildFaceLiftNavBar();
    UpdateMediaButtons();
    startTimer_.start();
    GetVideoDisplay().hide();
}

void TConversationForm::BuildClassicNavBar()
{
    AddClassicPlayerItems(GetNavBar(), Node());
}

// The node's picture stands in for the partner in a snapshot of the screen.
void TConversationForm::BuildFaceLiftNavBar()
{
    const TNodeProxy3* proxy = TSagiPlan::GetProxy(Node());
    stillPicture_ = LoadPictureOrPlaceholder(proxy ? proxy->Pict : QString(),
                                             {.Size = {GetLayoutMetric(LayoutMetric::ConversationVideoWidth),
                                                       GetLayoutMetric(LayoutMetric::ConversationVideoHeight)},
                                              .Stretch = true,
                                              .PlaceholderColor = StillBackground})
                        .Bitmap;
    if (FrameState().ThumbnailMode)
        return;
    using enum Command;
    TNavBar& bar = GetNavBar();
    bar.AddItem(CreateStandardNavItem(ButtonsSpacerWidth));
    for (const Command command : {NextTrack, Play, Stop, PreviousTrack, Rewind})
        bar.AddItem(FaceLiftButton(command));
}

void TConversationForm::UpdateMediaButtons()
{
    TNavBar& bar = GetNavBar();
    for (const Command command : {Command::Rewind, Command::PreviousTrack})
        SetNavItemEnabled(bar, command, currentUnit_ >= 1);
    SetNavItemEnabled(bar, Command::NextTrack, currentUnit_ < UnitCount() - 1);
    SetNavItemEnabled(bar, Command::Stop, playing_);
    SetNavItemEnabled(bar, Command::Play, !playing_);
}

void TConversationForm::UpdateTexts(TLanguage language)
{
    UpdateNavBarTexts(GetNavBar(), AdjustDisplayLanguage(language));
}

void TConversationForm::HandleCommand(Command command)
{
    Guarded([&] {
        switch (command) {
        case Command::PreviousTrack:
            if (state_ == ConversationState::Story && currentUnit_ > 0)
                PreviousUnit(true);
            else
                StartUnit(true);
            break;
        case Command::NextTrack:
            if (IsKeyPressed(Qt::Key_Control))
                LastUnit(true);
            else if (!unit_ || unit_->DefaultContinueVideo().empty())
                NextUnit(true);
            else
                PlayDefault();
            break;
        case Command::Play:
            StartUnit(true);
            break;
        case Command::Stop:
            PauseConversation();
            break;
        case Command::Rewind:
            currentUnit_ = 0;
            StartUnit(true);
            break;
        default:
            TVekForm::HandleCommand(command);
        }
    });
    RestartIdleTimer();
    SilenceRestart();
}

bool TConversationForm::PreviewKey(QKeyEvent& event)
{
    TVekForm::PreviewKey(event);
    return event.type() == QEvent::KeyPress && event.key() == Qt::Key_Escape;
}

QString TConversationForm::GetHelpContext()
{
    return Settings().HelpContextConversation;
}

// Also the request to close: nothing may play on, and a pending end of video is ignored.
void TConversationForm::StopMedia(bool cancelQueued, bool stopAll)
{
    TVekForm::StopMedia(cancelQueued, stopAll);
    StopVideo();
    EnterWithoutStep(ConversationState::Pause);
    Suspend();
}

void TConversationForm::ApplicationActiveChanged()
{
    if (!ApplicationIsActive())
        PauseConversation();
}

TColor TConversationForm::GetBackgroundColor() const
{
    return Settings().FaceLiftStyle ? clBlack : GetSchemeColor(SchemeColor::Background);
}

TRect TConversationForm::GetNavBarRect() const
{
    return {0, 0, NavBarRight(), ClassicNavBarHeight};
}

void TConversationForm::HideOverlays()
{
    TVekForm::HideOverlays();
    videoControl_->SetViewVisible(false);
}

void TConversationForm::ShowOverlays()
{
    TVekForm::ShowOverlays();
    videoControl_->SetViewVisible(true);
}

void TConversationForm::PaintScreen()
{
    TCanvas& canvas = Canvas();
    const int width = Settings().ContentClientWidth;
    const TRect video = videoControl_->BoundsRect();
    canvas.FillRect({0, 0, width, Settings().ContentClientHeight}, GetSchemeColor(SchemeColor::Background));
    DrawFadingLine(canvas, 0, ClassicHeaderRuleY, ClassicHeaderRuleLength, GetSchemeColor(SchemeColor::Rule));
    canvas.Pen.Color = GetSchemeColor(SchemeColor::Rule);
    canvas.Line({0, video.Top - 1}, {width, video.Top - 1});
    for (const int y : {video.Bottom, video.Bottom + ClassicLowerRuleGap})
        canvas.Line({video.Left, y}, {width, y});
    canvas.FillRect({video.Left, 0, width, ClassicNavBarHeight}, GetSchemeColor(SchemeColor::NavBar));
    canvas.Pen.Color = GetSchemeColor(SchemeColor::NavBarLine);
    canvas.Line({0, ClassicNavBarHeight}, {width, ClassicNavBarHeight});
}

void TConversationForm::HandleMessage(TMessage& message)
{
    if (message.Is(AppMessage::Step) && !IsClosing() && message.Param<std::int64_t>() == stateChange_)
        Guarded([this] { Step(); });
    TVekForm::HandleMessage(message);
}

void TConversationForm::Guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EScriptError& error) {
        // A silent abort, as the parser raises it, would leave the conversation stopped without a word: only authors
        // read the log, and a published course has none.
        HandleException(Exception(error.Message()));
    } catch (const std::exception& error) {
        HandleException(error);
    }
}
