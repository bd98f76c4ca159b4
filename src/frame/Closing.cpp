#include "frame/StateMachine.h"

#include "base/DebugIF.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "base/program/RunOptions.h"
#include "coursedata/container/BagErrors.h"
#include "coursedata/course/AppMessageBox.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "frame/Splash.h"
#include "frame/dialogs/ExternalProfile.h"
#include "frame/help/BrowserWindow.h"
#include "frame/magazine/Netzine.h"
#include "frame/navigation/Navigator.h"
#include "frame/profile/ZippedProfile.h"
#include "plan/window/SagiPlanForm.h"
#include "platform/core/Streams.h"
#include "platform/gui/Application.h"
#include "screens/base/VekForms.h"
#include "widgets/services/Broadcasts.h"

#include <QDialog>

#include <cstdlib>

namespace {

constexpr int InsistIntervalMs = 50;

// The last page of a test, after which leaving it loses nothing.
bool IsExamExerciseNode(const TPlanNode* node)
{
    return node && node->Kind() == inExercise &&
           ExerciseInterface().GetExerciseType(node->ID()) == TExerciseType::Extro;
}

// Message boxes then only reach standard error, and get their cautious answer.
auto WithoutMessageBoxes()
{
    return TScopeExit([previous = SetMessageBoxHandler({})] { SetMessageBoxHandler(previous); });
}

void DismissDialogs()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
        else if (window->windowType() == Qt::Popup)
            window->close();
    }
}

// False when the learner, or nobody, gives up.
bool KeepTrying(const std::function<void()>& save)
{
    for (;;) {
        try {
            save();
            return true;
        } catch (const std::exception& error) {
            const QString text = GetAppText(AppMsgCannotSaveProfile) + u'\n' + MessageOf(error);
            if (ShowAppMessageBox(text, MessageIcon::Error, MessageButtons::RetryCancel) != MessageButton::Retry)
                return false;
        }
    }
}

QString WithFullStop(const QString& message)
{
    return !message.isEmpty() && message.back() > u'.' ? message + u'.' : message;
}

} // namespace

bool TStateMachineForm::CloseQuery()
{
    RequestClose();
    return false;
}

void TStateMachineForm::RequestClose()
{
    if (!navigator_ || inTransit_)
        closeRequested_ = true;
    else if ((!screen_ || screen_->CanLeave()) && ConfirmClose())
        EndScreen(ResultCode::Close);
}

// Before the plan is there, the learner has done nothing that a save would keep, and a save would put the options'
// defaults in place of what the learner had stored: the start-up ends without one.
bool TStateMachineForm::StartUpClosed()
{
    closedWhileStarting_ = closedWhileStarting_ || (std::exchange(closeRequested_, false) && ConfirmClose());
    return closeForced_ || closedWhileStarting_;
}

// Also while the learner is asked how to save: the session's end does not wait on a person.
void TStateMachineForm::ForceClose()
{
    closeForced_ = true;
    if (navigator_)
        EndScreen(ResultCode::Close);
    insistTimer_.start(InsistIntervalMs);
}

// One dialog may lead to the next, and a screen may refuse to close.
void TStateMachineForm::InsistOnClose()
{
    DismissDialogs();
    if (screen_ && screen_->ModalResult() == ResultCode::None)
        screen_->WhenNotBusy([this] { HandleOnDestroy(*screen_); });
}

bool TStateMachineForm::ConfirmClose()
{
    const TFrameState& frame = FrameState();
    closeConfirmed_ = closeConfirmed_ || closeForced_ || !Settings().TestMode ||
                      (plan_ && IsExamExerciseNode(plan_->FindNode(frame.CurrentParentID, frame.CurrentNodeID))) ||
                      ShowAppMessageBox(GetAppText(AppMsgWarnOnClose), MessageIcon::Question) == MessageButton::Yes ||
                      closeForced_;
    return closeConfirmed_;
}

// A learner who does not get the data saved goes on with the course, with all of it still there. A forced close ends
// all the same, and goes on dismissing what the saving may ask.
void TStateMachineForm::CloseStep()
{
    if (!closeForced_)
        insistTimer_.stop();
    if (FrameState().ApplicationState == asClose) {
        const bool saved = ConfirmClose() && SaveLearnerData();
        if (!saved && !closeForced_) {
            closeConfirmed_ = false;
            navigator_->ReturnToRememberedPlace();
            return PostStep(FrameState().ApplicationState);
        }
        failed_ |= !saved;
    }
    CloseApplication();
}

// False when the data are not all saved: the learner cancelled, or nobody was there to try again. A template gets its
// file from the learner, who is not there at a forced close: its run is then not kept, as a template's run never is
// without a login, and that is no failure.
// The plan names the learner's own words, so it is stored only once the dictionary holds them: an end between the
// two, or a dictionary that cannot be written, leaves at worst entries that no plan names.
bool TStateMachineForm::SaveLearnerData()
{
    const auto save = [this] {
        if (!KeepTrying([this] { SaveLearnersWords(); }))
            return false;
        TPlanSnapshot snapshot = TakeSnapshot();
        if (auto* zipped = dynamic_cast<TZippedProfile*>(store_.get()))
            return (closeForced_ && zipped->IsTemplate()) || SaveExternalProfile(*zipped, snapshot);
        return Settings().DontUseRegistry || KeepTrying([&] { store_->Save(snapshot); });
    };
    if (!closeForced_)
        return save();
    const auto quiet = WithoutMessageBoxes();
    return save();
}

// For an end that leaves no time to close the screen. As at a close, the dictionary goes first and is kept also where
// the plan is not: a template has no file yet, and "DontUseRegistry" keeps no profile.
void TStateMachineForm::SaveBeforeSuddenEnd()
{
    if (!navigator_ || closeDone_)
        return;
    const auto* zipped = dynamic_cast<TZippedProfile*>(store_.get());
    const bool keepsProfile = zipped ? !zipped->IsTemplate() : !Settings().DontUseRegistry;
    const auto quiet = WithoutMessageBoxes();
    KeepTrying([&] {
        if (screen_)
            screen_->StoreNodeData();
        SaveLearnersWords();
        if (!keepsProfile)
            return;
        if (FrameState().ApplicationState != asClose)
            navigator_->RememberPlace();
        TPlanSnapshot snapshot = TakeSnapshot();
        store_->Save(snapshot);
    });
}

// After a logout's save the session may end the process at any moment, and without its display the toolkit ends it at
// once: neither waits for the screen to close. A save of the session without a logout leaves the learner at work.
void TStateMachineForm::EndRequested(TEndRequest request)
{
    if (request == TEndRequest::SaveData || request == TEndRequest::DisplayLost)
        SaveBeforeSuddenEnd();
    if (request == TEndRequest::Signal || request == TEndRequest::SessionEnd)
        ForceClose();
}

// Also brings the learner's options up to date.
TPlanSnapshot TStateMachineForm::TakeSnapshot()
{
    RememberWindows();
    LearnerOptions().TranslationLanguage = ProjectInterface().GetTranslationLanguage();
    LearnerOptions().Translated = ProjectInterface().Translated;

    TPlanSnapshot snapshot;
    plan_->BuildPlanDocument(snapshot.Document);
    TMemoryStream layout;
    plan_->SaveColumnLayout(layout);
    snapshot.Layout = layout.Bytes();
    return snapshot;
}

void TStateMachineForm::CloseApplication()
{
    TracePoint("TStateMachineForm.CloseApplication #1");
    const TScopeExit end([this] { QCoreApplication::exit(failed_ ? EXIT_FAILURE : EXIT_SUCCESS); });
    closeDone_ = true;
    StopAllMedia();
    splash_.reset();
    if (plan_)
        plan_->hide();
    hide();
    if (magazine_)
        magazine_->hide();
    HideBrowserWindows();
    // The page ends a run of the course, which a Player closed while it starts has not had.
    if (!Settings().ExitPage.isEmpty() && !closeForced_ && !closedWhileStarting_)
        ShowExitPage();
    TracePoint("TStateMachineForm.CloseApplication #2");
}

void TStateMachineForm::ApplicationException(const std::exception& error)
{
    const bool isFatal = dynamic_cast<const EBaggage*>(&error) || dynamic_cast<const EWinInetBaggage*>(&error);
    if (isFatal) {
        SaveBeforeSuddenEnd();
        closeDone_ = true;
    }
    ShowError(WithFullStop(MessageOf(error)), FrameState().AppTitle);
    if (isFatal)
        std::_Exit(EXIT_FAILURE);
}
