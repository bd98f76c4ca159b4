// Setting the dialogue screen up, its navigation bar and its commands.
#include "screens/dialogue/Dialog.h"

#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/style/ColorSchemes.h"
#include "base/style/FontDefs.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/Placeholders.h"
#include "exercises/editor/EditorW2.h"
#include "media/players/Respeed32.h"
#include "media/players/SndPlay.h"
#include "media/tutor/VidMgr.h"
#include "plan/model/SagiPlan.h"
#include "platform/gui/Application.h"
#include "screens/base/NavItems.h"
#include "screens/dialogue/SmartPitch.h"
#include "widgets/ErrorViewer.h"

#include <QKeyEvent>

namespace {

constexpr TRect ClassicPictureRect = TRect::Bounds(80, 101, 640, 480);
constexpr TSize ContentPanelSize{860, 578};
constexpr int SliderHeight = 20;
constexpr int AudioCheckDelayMs = 50;
constexpr int ToggleSpacerWidth = 30;
constexpr int ButtonsSpacerWidth = 40;

TRect PictureRect()
{
    if (!Settings().FaceLiftStyle)
        return ClassicPictureRect;
    const TSize size{GetLayoutMetric(LayoutMetric::DialogPictureWidth),
                     GetLayoutMetric(LayoutMetric::DialogPictureHeight)};
    return TRect::Bounds(
        {(ContentPanelSize.Width - size.Width) / 2, (ContentPanelSize.Height - size.Height) / 2 + ContentPanelTop},
        size);
}

} // namespace

void TDialogForm::AfterConstruction()
{
    TVekForm::AfterConstruction();
    setMouseTracking(true);
    pictureRect_ = PictureRect();

    const bool faceLift = Settings().FaceLiftStyle;
    speedSlider_ = new TSmartPitch(this);
    speedSlider_->SetColor(faceLift ? GetBackgroundColor() : GetSchemeColor(SchemeColor::Background));
    speedSlider_->SetBounds(
        TRect::Bounds(pictureRect_.Left, pictureRect_.Bottom + (faceLift ? 0 : 1), pictureRect_.Width(), SliderHeight));

    textRenderer_ = new TWideEditorControl(this);
    textRenderer_->hide();
    textRenderer_->SetFont(GetFont(FontId::Bubble));
    textRenderer_->SetDisplayOptions(textRenderer_->DisplayOptions() | doSoftHyphenMark);
    textRenderer_->SetFontOptions(foUseDefaultFontSize);

    errorViewer_ = new TErrorViewer(this);
    errorViewer_->ShadowEnabled = !faceLift;

    advanceTimer_.setSingleShot(true);
    advanceTimer_.callOnTimeout(WhileOpen([this] { AdvanceTimerTick(); }));
    GetSlowPlayer().OnPlayingDone = WhileOpen([this] { TrackAudioDone(); });
    audioCheckTimer_.setSingleShot(true);
    audioCheckTimer_.callOnTimeout(WhileOpen([this] { PauseIfAudioBrokeOff(); }));
    GetSlowPlayer().OnPlayingStopped = WhileOpen([this] { audioCheckTimer_.start(AudioCheckDelayMs); });
    GetSlowPlayer().SetStereo(true);
    speechChoiceTimer_.setSingleShot(true);
    speechChoiceTimer_.callOnTimeout(WhileOpen([this] {
        if (currentTrack_ < LastTrack())
            Play(false);
        else
            RestartDialog();
    }));
}

void TDialogForm::Setup(int parentID, int id, bool interactive)
{
    ParentID = parentID;
    ID = id;
    interactive_ = interactive;
    RunSetup([this] {
        CreateBackground();
        LoadDialog();
        AddVoiceCommands();
        if (IScreenRecognizer* recognizer = Host().Recognizer())
            recognizer->SetItemEvent(
                WhileOpen([this](int item, float confidence) { ItemRecognized(item, confidence); }));
        StartRecognition();
        StartIntroTimer();
    });
}

void TDialogForm::LoadDialog()
{
    DialogInterface().SelectDialog(ID, false);
    const TDialog& dialog = DialogInterface().Current();
    tracks_ = dialog.Tracks;
    defaultDelay_ = dialog.DefaultDelay;
    for (TTrack& track : tracks_) {
        if (track.TextID == 0)
            track.Text.AddStrings({EmptyMark}, dialog.Language);
        else
            track.Text.LoadText(track.TextID);
    }
    BuildNavBar();
    ShowTrack(0);
    UpdateTexts(dialog.Language);
}

void TDialogForm::AddVoiceCommands()
{
    using enum Command;
    if (Settings().Help)
        AddVoiceCommand(Help);
    if (!interactive_) {
        AddVoiceCommand(ShowText);
        AddVoiceCommand(HideText);
    }
    for (const Command command : {Play, RepeatTrack, Rewind, PreviousTrack, NextTrack, RepeatComment})
        AddVoiceCommand(command);
    if (!Settings().TranslatedInterface && Settings().TranslatedVideos)
        AddVoiceCommand(RepeatCommentTranslated);
    ActivateVoiceCommands();
}

void TDialogForm::BuildNavBar()
{
    TVekForm::BuildNavBar();
    if (!Settings().FaceLiftStyle)
        BuildClassicNavBar();
    else if (!FrameState().ThumbnailMode)
        BuildFaceLiftNavBar();
    UpdateMediaButtons(sounding_);
    ShowCourseStill();
}

void TDialogForm::BuildClassicNavBar()
{
    AddClassicPlayerItems(GetNavBar(), Node());
}

void TDialogForm::BuildFaceLiftNavBar()
{
    using enum Command;
    TNavBar& bar = GetNavBar();
    if (!interactive_) {
        bar.AddItem(CreateStandardNavItem(ToggleSpacerWidth));
        bar.AddItem(FaceLiftButton(textVisible_ ? HideText : ShowText));
    }
    bar.AddItem(CreateStandardNavItem(ButtonsSpacerWidth));
    for (const Command command : {NextTrack, Play, Stop, PreviousTrack, Rewind})
        bar.AddItem(FaceLiftButton(command));
}

TRect TDialogForm::GetNavBarRect() const
{
    return {ClassicPictureRect.Left, 0, NavBarRight(), ClassicNavBarHeight};
}

// The panel makes way for a bubble that reaches above the picture.
TRect TDialogForm::GetVocaroPanelRect() const
{
    TRect rect = TVekForm::GetVocaroPanelRect();
    if (bubble_ && !Settings().KellithStyle && rect.Intersects(bubble_->Bounds()))
        rect.Right = std::max(rect.Left, bubble_->Bounds().Left);
    return rect;
}

void TDialogForm::PrepareShow()
{
    TVekForm::PrepareShow();
    UpdateMediaButtons(sounding_);
}

void TDialogForm::UpdateTexts(TLanguage language)
{
    textLanguage_ = AdjustDisplayLanguage(language);
    errorViewer_->SetLanguage(textLanguage_);
    UpdateNavBarTexts(GetNavBar(), textLanguage_);
    Invalidate();
}

void TDialogForm::HandleCommand(Command command)
{
    RestartIdleTimer();
    errorViewer_->hide();
    switch (command) {
    case Command::RepeatCommentTranslated:
    case Command::RepeatComment:
        return VideoManager().Play(command == Command::RepeatCommentTranslated);
    case Command::PreviousTrack:
        return StepTo(currentTrack_ - 1);
    case Command::NextTrack:
        return StepTo(currentTrack_ + 1);
    case Command::RepeatTrack:
        return RepeatTrack();
    case Command::Play:
        return Play();
    case Command::Stop:
        return PauseDialog(true);
    case Command::Rewind:
        return RestartDialog();
    case Command::HideText:
    case Command::ShowText:
        return SetTextVisible(command == Command::ShowText);
    default:
        TVekForm::HandleCommand(command);
    }
}

bool TDialogForm::PreviewKey(QKeyEvent& event)
{
    TVekForm::PreviewKey(event);
    if (event.type() != QEvent::KeyPress || event.key() != Qt::Key_Escape)
        return false;
    StopComments(false);
    PauseDialog();
    return true;
}

void TDialogForm::ShowHelp()
{
    PauseDialog();
    TVekForm::ShowHelp();
}

QString TDialogForm::GetHelpContext()
{
    return interactive_ ? Settings().HelpContextInteractiveDialog : Settings().HelpContextDialog;
}

void TDialogForm::StopMedia(bool cancelQueued, bool stopAll)
{
    TVekForm::StopMedia(cancelQueued, stopAll);
    PauseDialog();
}

void TDialogForm::ApplicationActiveChanged()
{
    if (!ApplicationIsActive())
        PauseDialog();
}

void TDialogForm::FormClose()
{
    StopVideoPlayback();
    GetSlowPlayer().Close();
    GetSlowPlayer().OnPlayingDone = {};
    GetSlowPlayer().OnPlayingStopped = {};
    StopWave();
}
