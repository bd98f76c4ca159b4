// The Player's main window and the state machine that leads from start-up through the course's screens to the end.
// Every screen is shown inside this window; the plan is docked beside it or has a window of its own.
// StartUp.cpp, Closing.cpp, Windows.cpp and ApplicationEvents.cpp hold the steps of these names.
#pragma once

#include "base/program/ApplicationState.h"
#include "frame/PlaceTrace.h"
#include "frame/profile/FolderStore.h"
#include "plan/window/PlanWindowHost.h"
#include "platform/audio/WaveOut.h"
#include "platform/gui/EndRequests.h"
#include "platform/gui/Form.h"
#include "screens/base/ScreenHost.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>

class TCourseData;
struct TLearnerOptions;
class TExchangeServer;
class TMixerCalibrateFormBase;
class TFrameSurface;
class TNavigator;
class TPlanPrinting;
class TNetzineForm;
class TPortalContainer;
class TPortalWrapper;
class TScreenRecognizer;
class TSagiPlanForm;
class TSplashWindow;

class TStateMachineForm : public TForm, public IPlanWindowHost, public IScreenHost
{
public:
    explicit TStateMachineForm(TCourseData& courseData);
    ~TStateMachineForm() override;

    // The steps follow from the event loop, which the last of them ends with the program's exit code.
    void Start();
    // As the close box does: the learner may be asked, and the screen may refuse.
    void RequestClose();
    // Saves and ends without a question that can be spared.
    void ForceClose();

    // For the plan and the screens
    ICourseScreen* CurrentScreen() override;
    void GoToTarget() override;
    void LeaveScreenThen(std::function<void()> work) override;
    void WritePlanDelta(const std::string& document) override;
    void SaveWholePlan() override;
    TLanguage AdjustDisplayLanguage(TLanguage language) override;
    void OpenHelp(const QString& topic) override;
    void OpenDocument(const QString& path) override;
    void RunSetup(const QString& parameters) override;
    void StopTutor() override;
    bool CourseHasVideo() override;
    TSagiPlan& Plan() override;
    TScreenParts& SharedParts() override;
    QMenu* OptionsMenu() override { return optionsMenu_; }
    IScreenRecognizer* Recognizer() override;
    QString ExpandPortalUrl(const QString& url) override;
    void UploadPlan() override;
    void ShowInformation() override;
    void ShowURL(const QString& url) override;
    IWebMagazine* WebMagazine() override;
    void ShowCalibration() override;
    void UpdateHelpTree() override;
    void PrintCurrentNode() override;
    void ShowPlanWindow(bool visible);
    bool ConfirmClose() override;
    void HandleOnClose(TVekForm& screen) override;
    void HandleOnDestroy(TVekForm& screen) override;

protected:
    void HandleMessage(TMessage& message) override;
    bool CloseQuery() override;
    bool eventFilter(QObject* receiver, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PostStep(TApplicationState state);
    void Step();
    void ShowCurrentNode();
    void EndScreen(ResultCode result);
    void ShowPortalPage();
    void WMScreenClosed();
    void WMScreenCommand(Command command);
    void SaveLearnersWords();
    void SaveProfileAfterChange();

    // StartUp.cpp
    void RunStartUpStep(TApplicationState state);
    void Initialize();
    void OpenDummyWaveOut();
    void LoadUserProfile();
    void CheckMicrophone();
    void CreateCalibrationWindow();
    void SetupRecognizer();
    void SetUpPlan();
    void RestoreOrBuildPlan();
    void ImportExchangeWords();

    // Closing.cpp
    bool StartUpClosed();
    void InsistOnClose();
    void CloseStep();
    bool SaveLearnerData();
    void SaveBeforeSuddenEnd();
    void EndRequested(TEndRequest request);
    TPlanSnapshot TakeSnapshot();
    void CloseApplication();
    void ApplicationException(const std::exception& error);

    // Windows.cpp
    void SetUpWindows();
    void PlaceFrame(const TLearnerOptions& options);
    void FitClassicFrameToScreen();
    void TakeWindowDecoration(const QWidget& window);
    void HandlePlanCommands();
    void PlacePlanWindow(const TLearnerOptions& options);
    void CreateSharedMainMenu();
    void ShowWindows();
    void BringWorkingWindowForward();
    void FocusScreen();
    void RememberWindows();
    void ArrangeWindows();
    void SetThumbnailMode(bool on);
    void HandleRecognizerCommands();
    void ShowRecognizerState();

    // ApplicationEvents.cpp
    void InstallApplicationEvents();
    void AppActiveChanged();
    // The recognizer listens only while the program is active and shows the screen itself, not its thumbnail.
    void RestOrWakeRecognizer();
    bool FocusMayFollowMouse() const;
    void FocusMouseWindow();
    bool ApplicationMessageHook(QEvent& event);
    void ShowContextHelp();

    TCourseData& courseData_;
    std::unique_ptr<TProfileStore> store_;
    TChangeFileWriter changeFiles_;
    TWaveOut dummyWaveOut_;
    std::unique_ptr<TSplashWindow> splash_;
    QScrollArea scroller_{this};
    TFrameSurface* surface_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    TFormPtr<TSagiPlanForm> plan_;
    std::unique_ptr<TPlanPrinting> printing_;
    // There from the moment that the plan is loaded. Nothing is saved without it.
    std::unique_ptr<TNavigator> navigator_;
    TFormPtr<TVekForm> screen_;
    std::unique_ptr<TExchangeServer> exchange_;
    std::unique_ptr<TScreenRecognizer> recognizer_;
    // Made when a screen first opens a page of the magazine.
    std::unique_ptr<TNetzineForm> magazine_;
    // In the face-lift layout only.
    TPortalContainer* portalContainer_ = nullptr;
    std::unique_ptr<TPortalWrapper> portal_;
    bool portalShown_ = false;
    bool windowsPlaced_ = false;
    bool planPlacedByDefault_ = false;
    TFormPtr<TMixerCalibrateFormBase> calibration_;
    bool calibrationCheckPosted_ = false;
    // Of the frame's window and the plan's own, the plan's was active last: the learner works there. A message box or
    // another program in between changes nothing, so that the frame need not wait for the window system to give the
    // keys back after a box.
    bool learnerInPlan_ = false;
    // The learner worked in the frame's window when the last screen closed.
    bool closingScreenWasActive_ = false;

    ResultCode lastModalResult_ = ResultCode::None;
    // Work of the plan's that waits for this screen to be left, and then for the step after it.
    QPointer<TVekForm> screenToLeave_;
    std::function<void()> afterScreen_;
    std::function<void()> betweenScreens_;
    // A step, or the message that leads to one, is on its way.
    bool inTransit_ = false;
    bool shiftCtrlStart_ = false;
    bool altHeld_ = false;
    bool closeConfirmed_ = false;
    // The learner asked to close while no screen was there to close; the close waits for the next step.
    bool closeRequested_ = false;
    bool closedWhileStarting_ = false;
    bool closeForced_ = false;
    bool closeDone_ = false;
    bool failed_ = false;

    QTimer insistTimer_;
    TEndRequestWatcher endRequests_;
    TMessageHook hook_;
    TMenuPlaceTrace menuPlaces_;
    TInputPlaceTrace inputPlaces_;
};
