#include "frame/StateMachine.h"

#include "base/DebugIF.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/Messages.h"
#include "base/program/RunOptions.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/dictionary/DictIF2.h"
#include "frame/Exchange.h"
#include "frame/FrameSurface.h"
#include "frame/ScreenTable.h"
#include "frame/Splash.h"
#include "frame/dialogs/InfoDialog.h"
#include "frame/help/BrowserWindow.h"
#include "frame/help/HelpTopics.h"
#include "frame/launcher/LaunchControl.h"
#include "frame/magazine/Netzine.h"
#include "frame/navigation/Navigator.h"
#include "frame/portal/PortalPage.h"
#include "frame/portal/PortalPlan.h"
#include "frame/printing/PlanPrinting.h"
#include "frame/profile/StoredOptions.h"
#include "frame/recognizer/ScreenRecognizer.h"
#include "media/tutor/VidMgr.h"
#include "plan/window/SagiPlanForm.h"
#include "platform/core/Exceptions.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ScopeExit.h"
#include "platform/gui/Application.h"
#include "platform/gui/MessageDialog.h"
#include "screens/base/ScreenParts.h"
#include "speech/Recognizer.h"
#include "speech/calibration/CalibrateForm.h"
#include "widgets/services/Broadcasts.h"
#include "widgets/services/Documents.h"
#include "widgets/services/Help.h"

#include <QScrollBar>
#include <QVBoxLayout>

TStateMachineForm::TStateMachineForm(TCourseData& courseData)
    : courseData_(courseData), endRequests_([this](TEndRequest request) { EndRequested(request); }),
      hook_([this](QObject&, QEvent& event) { return ApplicationMessageHook(event); }),
      inputPlaces_(*this, [this] { return screen_ && screen_->isVisible() && !inTransit_; })
{
    constexpr int smallScreenWidth = 800;
    FrameState().SmallScreen = ScreenSize().Width <= smallScreenWidth;
    shiftCtrlStart_ = QGuiApplication::queryKeyboardModifiers().testFlags(Qt::ShiftModifier | Qt::ControlModifier);

    scroller_.setFrameShape(QFrame::NoFrame);
    scroller_.setFocusPolicy(Qt::NoFocus);
    scroller_.setWidgetResizable(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(&scroller_);

    insistTimer_.callOnTimeout([this] { InsistOnClose(); });
    SetMainForm(this);
    ApplicationEvents().OnException = [this](const std::exception& error) { ApplicationException(error); };
}

TStateMachineForm::~TStateMachineForm()
{
    TracePoint("TStateMachineForm.FormDestroy #1");
    ApplicationEvents() = {};
    screen_.reset();
    recognizer_.reset();
    SetOptionsCompanion({});
    calibration_.reset();
    if (TRecognizer* recognizer = FindRecognizer())
        recognizer->Finalize();
    TracePoint("TStateMachineForm.FormDestroy #2");
    navigator_.reset();
    plan_.reset();
    magazine_.reset();
    portal_.reset();
    CloseBrowserWindows();
    CloseLaunchers();
    TracePoint("TStateMachineForm.FormDestroy #3");
}

void TStateMachineForm::Start()
{
    PostStep(asConnect);
}

void TStateMachineForm::HandleMessage(TMessage& message)
{
    switch (message.Id<AppMessage>()) {
    case AppMessage::Step:
        return Step();
    case AppMessage::ScreenClosed:
        return WMScreenClosed();
    case AppMessage::ScreenCommand:
        return WMScreenCommand(message.Param<Command>());
    case AppMessage::CoverScreen:
        if (screen_)
            surface_->SetCovered(message.Param<bool>());
        return;
    case AppMessage::CheckCalibration:
        if (calibration_ && !Settings().DisableRecognizer)
            calibration_->CheckLevels(true);
        return;
    case AppMessage::RecognizerState:
        return ShowRecognizerState();
    case AppMessage::ContentOverflow: // the control's red frame already tells the course's author
    default:
        return;
    }
}

void TStateMachineForm::PostStep(TApplicationState state)
{
    FrameState().ApplicationState = state;
    inTransit_ = true;
    PostMessage(this, AppMessage::Step);
}

void TStateMachineForm::Step()
{
    const TApplicationState state = FrameState().ApplicationState;
    TracePoint("State: " + std::string(StateIdentifier(state)));
    setCursor(Qt::WaitCursor);
    const TScopeExit done([this] { unsetCursor(); });
    if (state == asClose || state == asAbort)
        CloseStep();
    else if (!navigator_)
        RunStartUpStep(state);
    else
        ShowCurrentNode();
}

void TStateMachineForm::ShowCurrentNode()
{
    const TFrameState& frame = FrameState();
    // A close asked for on the way is not made to wait for a screen, which would store results the learner never worked
    // for; the close step asks what a close asks.
    const bool closing = closeForced_ || std::exchange(closeRequested_, false);
    {
        const TScopeExit arrived([this] { inTransit_ = false; });
        if (IsScreenState(frame.ApplicationState) && !closing)
            screen_ =
                CreateScreen(frame.ApplicationState, {frame.CurrentParentID, frame.CurrentNodeID}, *this, surface_);
    }
    if (closing || closeForced_)
        return EndScreen(ResultCode::Close);

    // A new screen opens at its top left, wherever the learner had scrolled the frame on the one before, which on a
    // small screen would leave its navigation bar out of sight. Arranging the open screen anew, as the thumbnail mode
    // and a resize do, keeps the place.
    scroller_.verticalScrollBar()->setValue(0);
    scroller_.horizontalScrollBar()->setValue(0);
    surface_->ShowScreen(screen_.get());
    if (portal_ && screen_ && !std::exchange(portalShown_, true))
        ShowPortalPage();
    ShowWindows();
    // Once a run, and only for a learner who has been here before.
    if (!std::exchange(calibrationCheckPosted_, true) && !frame.FirstRun)
        PostMessage(this, AppMessage::CheckCalibration);
    FocusScreen();
    plan_->ScreenShown(frame.CurrentParentID, frame.CurrentNodeID);
    surface_->UpdateThumbnail();
}

// Also for a state without a screen, which nothing else would lead out of.
void TStateMachineForm::EndScreen(ResultCode result)
{
    if (screen_) {
        screen_->CloseWithResult(result);
    } else if (!std::exchange(inTransit_, true)) {
        lastModalResult_ = result;
        PostMessage(this, AppMessage::ScreenClosed);
    }
}

void TStateMachineForm::HandleOnClose(TVekForm& screen)
{
    plan_->AddElapsedTime();
    closingScreenWasActive_ = !learnerInPlan_;
    screen.FormClose();
    // The screen may have changed the learner's words. A failure must not keep the learner on this screen.
    try {
        SaveLearnersWords();
    } catch (const Exception& error) {
        HandleException(error);
    }
}

void TStateMachineForm::HandleOnDestroy(TVekForm& screen)
{
    lastModalResult_ = screen.ModalResult();
    inTransit_ = true;
    surface_->SetCovered(true);
    screen.FrameWindow = this;
    if (screenToLeave_ == &screen)
        betweenScreens_ = std::exchange(afterScreen_, {});
    screen_.reset();
}

void TStateMachineForm::WMScreenClosed()
{
    // Should the way on fail, the same node is shown again.
    const TScopeExit goOn([this] { PostStep(FrameState().ApplicationState); });
    if (Settings().FirstInstructionTranslated)
        BroadcastLanguageMode(false);
    if (const auto work = std::exchange(betweenScreens_, {}))
        work();
    navigator_->FollowResult(lastModalResult_);
}

void TStateMachineForm::WMScreenCommand(Command command)
{
    if (command == Command::Home)
        plan_->ShowFilteredBranch();
    else if (command == Command::ThumbnailModeOn || command == Command::ThumbnailModeOff)
        SetThumbnailMode(command == Command::ThumbnailModeOn);
}

ICourseScreen* TStateMachineForm::CurrentScreen()
{
    return screen_.get();
}

void TStateMachineForm::GoToTarget()
{
    EndScreen(ResultCode::GoToTarget);
}

void TStateMachineForm::LeaveScreenThen(std::function<void()> work)
{
    if (!screen_)
        return work();
    screenToLeave_ = screen_.get();
    afterScreen_ = std::move(work);
    EndScreen(ResultCode::GoToTarget);
}

void TStateMachineForm::WritePlanDelta(const std::string& document)
{
    if (!navigator_ || closeDone_ || Settings().DontUseRegistry)
        return;
    if (RunOptions().PlanChangeSaves)
        return SaveProfileAfterChange();
    SaveLearnersWords();
    store_->TakeChangeFile(changeFiles_.Write(Settings().ProfileFolder, document), document);
}

void TStateMachineForm::SaveWholePlan()
{
    if (!navigator_ || closeDone_ || Settings().DontUseRegistry)
        return;
    if (RunOptions().PlanChangeSaves)
        return SaveProfileAfterChange();
    SaveLearnersWords();
    TUnitList document;
    plan_->BuildPlanDocument(document);
    store_->Checkpoint(document);
}

// The plan names the learner's own words, so it reaches the disk only after the dictionary that holds them, as at the
// close. Throws when the dictionary cannot be written: the plan then waits for the next change, or for the close.
void TStateMachineForm::SaveLearnersWords()
{
    if (Settings().VT)
        DictionaryInterface().Save();
}

// Writes what the close would, in its order, with the place as it is now. A run that is given up keeps nothing, and a
// close on its way remembers its own place and saves after it. A failure only reaches standard error: the close saves
// again and asks the learner what to do when that fails too, and a box at every change would leave no way to work on.
void TStateMachineForm::SaveProfileAfterChange()
{
    const TApplicationState state = FrameState().ApplicationState;
    if (state == asAbort || state == asClose || closeConfirmed_ || closeForced_)
        return;
    try {
        SaveLearnersWords();
        navigator_->RememberPlace();
        TPlanSnapshot snapshot = TakeSnapshot();
        store_->Save(snapshot);
    } catch (const std::exception& error) {
        const TScopeExit restore([previous = SetMessageBoxHandler({})] { SetMessageBoxHandler(previous); });
        ShowError(MessageOf(error));
    }
}

TLanguage TStateMachineForm::AdjustDisplayLanguage(TLanguage language)
{
    return ::AdjustDisplayLanguage(language);
}

void TStateMachineForm::OpenHelp(const QString& topic)
{
    OpenHelpFile(GetLocalizedHelpPath(), topic);
}

void TStateMachineForm::OpenDocument(const QString& path)
{
    ::OpenDocument(path);
}

void TStateMachineForm::RunSetup(const QString& parameters)
{
    ::RunSetup(parameters);
}

void TStateMachineForm::ShowURL(const QString& url)
{
    ::ShowURL(url);
}

void TStateMachineForm::ShowPortalPage()
{
    const int width = GetLayoutMetric(LayoutMetric::PortalWidth);
    const int height = GetLayoutMetric(LayoutMetric::PortalHeight);
    portalContainer_->resize(width, height);
    portal_->Show(false, TRect::Bounds(4, 4, width - 8, height - 8));
    surface_->Arrange();
}

QString TStateMachineForm::ExpandPortalUrl(const QString& url)
{
    const TPlanNode* node = nullptr;
    if (ICourseScreen* screen = CurrentScreen(); screen && plan_)
        node = plan_->FindNode(screen->NodeKey());
    return ::ExpandPortalUrl(url, node);
}

void TStateMachineForm::UploadPlan()
{
    if (plan_)
        ::UploadPlan(*plan_);
}

void TStateMachineForm::ShowInformation()
{
    TInfoForm form;
    KeepAboveActiveWindow(form);
    form.exec();
}

IWebMagazine* TStateMachineForm::WebMagazine()
{
    if (!magazine_)
        magazine_ = std::make_unique<TNetzineForm>(this);
    return magazine_.get();
}

void TStateMachineForm::StopTutor()
{
    VideoManager().Cancel(false);
    StopVideoPlayback();
}

bool TStateMachineForm::CourseHasVideo()
{
    return HasCourseVideo();
}

TSagiPlan& TStateMachineForm::Plan()
{
    return *plan_;
}

TScreenParts& TStateMachineForm::SharedParts()
{
    return *surface_->SharedParts();
}

void TStateMachineForm::ShowCalibration()
{
    plan_->Menus().Execute(PlanCommand::Calibrate);
}
