#include "frame/StateMachine.h"

#include "base/DebugIF.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "base/program/Messages.h"
#include "base/program/RunOptions.h"
#include "frame/PlaceTrace.h"
#include "frame/Splash.h"
#include "frame/magazine/Netzine.h"
#include "plan/window/SagiPlanForm.h"
#include "platform/gui/Application.h"
#include "screens/base/VekForms.h"
#include "speech/Recognizer.h"
#include "speech/calibration/CalibrateForm.h"
#include "widgets/services/Broadcasts.h"

#include <QKeyEvent>

void TStateMachineForm::InstallApplicationEvents()
{
    if (!RunOptions().RunningUnderDebugger)
        ApplicationEvents().OnActivate = ApplicationEvents().OnDeactivate = [this] { AppActiveChanged(); };
    ApplicationEvents().OnIdle = [this] { FocusMouseWindow(); };
}

void TStateMachineForm::AppActiveChanged()
{
    // After Alt+Tab, another program sees the key go up.
    if (std::exchange(altHeld_, false))
        BroadcastLanguageMode(false);
    RestOrWakeRecognizer();
    if (!screen_)
        return;
    screen_->ApplicationActiveChanged();
    const TApplicationState state = FrameState().ApplicationState;
    if (ApplicationIsActive() || state == asConversation)
        return;
    if (state == asExercise) {
        SendMessage(screen_.get(), AppMessage::HideDictionary);
        screen_->CancelInteraction();
    }
    StopAllMedia();
}

void TStateMachineForm::RestOrWakeRecognizer()
{
    // A batch print holds the recognizer itself, and lets it listen again at its end.
    TRecognizer* recognizer = FindRecognizer();
    if (!recognizer || !recognizer->IsInitialized() || FrameState().PlanFolderPrinting)
        return;
    if (ApplicationIsActive() && !FrameState().ThumbnailMode)
        recognizer->Resume();
    else
        recognizer->Suspend();
}

namespace {

bool CanTakeFocus(const QWidget& form)
{
    return form.isVisible() && form.isEnabled() && !form.isAncestorOf(QApplication::focusWidget());
}

void GiveFocus(QWidget& form)
{
    form.activateWindow();
    (form.focusWidget() ? form.focusWidget() : &form)->setFocus();
}

} // namespace

bool TStateMachineForm::FocusMayFollowMouse() const
{
    const TApplicationState state = FrameState().ApplicationState;
    return LearnerOptions().FocusMouseWindow && !FrameState().SmallScreen && ApplicationIsActive() &&
           state != asClose && state != asAbort && plan_ && plan_->CanShowPlan() &&
           !(magazine_ && magazine_->isVisible()) && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget();
}

void TStateMachineForm::FocusMouseWindow()
{
    if (!FocusMayFollowMouse())
        return;
    const QWidget* underMouse = QApplication::widgetAt(QCursor::pos());
    // The learner who is calibrating the microphone keeps the keys there while the mouse passes over the screen.
    const bool calibrating = calibration_ && calibration_->isVisible();
    if (screen_ && !calibrating && screen_->isAncestorOf(underMouse) && CanTakeFocus(*screen_))
        GiveFocus(*screen_);
    else if (plan_->isAncestorOf(underMouse) && CanTakeFocus(*plan_))
        GiveFocus(*plan_);
}

bool TStateMachineForm::ApplicationMessageHook(QEvent& event)
{
    if (const TMessage* message = TMessage::From(event); message && message->Is(AppMessage::ScreenPainted)) {
        // Before the screen counts as shown, so that whoever waits for it finds its places.
        TracePlaces(*window());
        TracePoint("Shown: " + std::to_string(FrameState().CurrentNodeID));
    }

    const bool isPress = event.type() == QEvent::KeyPress;
    if (!navigator_ || (!isPress && event.type() != QEvent::KeyRelease))
        return false;
    const auto& key = static_cast<QKeyEvent&>(event);
    const bool withCtrl = key.modifiers().testFlag(Qt::ControlModifier);
    const TCourseSettings& settings = Settings();

    if (key.key() == Qt::Key_Alt && !withCtrl) {
        if (std::exchange(altHeld_, isPress) != isPress)
            BroadcastLanguageMode(isPress);
        return true;
    }
    if (!isPress)
        return false;
    if (key.key() == Qt::Key_F8 && FrameState().DeveloperMode) {
        BroadcastTogglePictureMode();
        return true;
    }
    if (key.key() == Qt::Key_F1 && !withCtrl && settings.Help)
        ShowContextHelp();
    if (key.key() == Qt::Key_Escape && screen_ &&
        (settings.KellithStyle || settings.BrisolStyle || settings.FaceLiftStyle))
        BroadcastStopMedia();
    return false;
}

void TStateMachineForm::ShowContextHelp()
{
    const QWidget* focused = QApplication::focusWidget();
    if (!focused || QApplication::activeModalWidget())
        return;
    if (plan_->isAncestorOf(focused))
        plan_->HelpItemClick();
    else if (screen_)
        screen_->ShowHelp();
}

// The close of the plan's window is the frame's too, and so is that of the start picture while the Player starts.
bool TStateMachineForm::eventFilter(QObject* receiver, QEvent* event)
{
    if (receiver == splash_.get() && event->type() == QEvent::Close) {
        event->ignore();
        RequestClose();
        return true;
    }
    if (receiver != plan_.get())
        return false;
    if (event->type() == QEvent::WindowActivate)
        learnerInPlan_ = true;
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)
        TakeWindowDecoration(*plan_);
    if (event->type() != QEvent::Close)
        return false;
    event->ignore();
    RequestClose();
    return true;
}

void TStateMachineForm::changeEvent(QEvent* event)
{
    TForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        learnerInPlan_ = false;
    if (event->type() != QEvent::WindowStateChange || !isVisible())
        return;
    const bool wasMinimized = static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMinimized);
    if (isMinimized() == wasMinimized)
        return;
    RememberWindows();
    ShowPlanWindow(wasMinimized);
    // The plan's window comes back with the frame's, which the learner called back: that one takes the keys.
    if (wasMinimized && plan_ && plan_->isWindow() && plan_->isVisible()) {
        raise();
        activateWindow();
    }
    if (screen_ && wasMinimized)
        screen_->ApplicationRestored();
    else if (screen_)
        screen_->ApplicationMinimized();
}
