#include "frame/StateMachine.h"

#include "frame/launcher/LaunchControl.h"
#include "frame/portal/PortalPage.h"
#include "frame/portal/PortalPlan.h"

#include "base/images/ImageMod.h"
#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "base/program/MessageLog.h"
#include "base/program/Messages.h"
#include "base/program/RunOptions.h"
#include "coursedata/container/Bag.h"
#include "coursedata/course/AppMessageBox.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "frame/CourseStart.h"
#include "frame/Exchange.h"
#include "frame/FrameSurface.h"
#include "frame/Splash.h"
#include "frame/dialogs/BranchSelection.h"
#include "frame/dialogs/ExternalProfile.h"
#include "frame/navigation/Navigator.h"
#include "frame/profile/StoredOptions.h"
#include "frame/profile/ZippedProfile.h"
#include "frame/recognizer/ScreenRecognizer.h"
#include "plan/window/SagiPlanForm.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Streams.h"
#include "platform/gui/Application.h"
#include "screens/base/ScreenParts.h"
#include "screens/trainer/TrainerFilter.h"
#include "speech/Recognizer.h"
#include "speech/calibration/CalibrateForm.h"
#include "widgets/services/Documents.h"

#include <QCoreApplication>
#include <QScrollBar>

#include <cstdlib>

namespace {

// A learner who cancels, or closes, has not met with a failure.
struct ECancelled : EAbort
{
};

// The noise level in dB when no calibration has measured one.
constexpr float DefaultNoiseLevel = 50.0f;
constexpr auto CalibrationSection = "MixerSettings";
constexpr auto CalibrationCaption = "SagiSpeech";

void SetProgramIcon()
{
    if (const auto icon = ImageModule().GetImageData("PROGRAMICON.PNG"))
        QGuiApplication::setWindowIcon(QPixmap::fromImage(*icon));
}

std::unique_ptr<TZippedProfile> ChooseExternalProfile()
{
    ReadConfigIni();
    SetAppTitle(ProjectInterface().GetTitle());
    std::unique_ptr<TZippedProfile> profile = OpenExternalProfile();
    if (!profile)
        throw ECancelled();
    profile->OverrideCourseSettings();
    return profile;
}

void SelectBranch()
{
    if (!FrameState().FirstRun || Settings().BranchList.empty())
        return;
    TBranchSelectionForm form;
    if (form.exec() != QDialog::Accepted)
        throw ECancelled();
    FrameState().SelectedBranch = form.ChosenBranch();
}

} // namespace

void TStateMachineForm::RunStartUpStep(TApplicationState state)
{
    try {
        if (StartUpClosed())
            throw ECancelled();
        switch (state) {
        case asConnect:
            ImageModule().LoadLogoImages();
            SetProgramIcon();
            return PostStep(asInitialize);
        case asInitialize:
            Initialize();
            return PostStep(asLogin);
        case asLogin:
            CheckMicrophone();
            CreateCalibrationWindow();
            LoadUserProfile();
            return PostStep(asRecognizer);
        case asRecognizer:
            SetupRecognizer();
            return PostStep(asSetup);
        default:
            SetUpPlan();
            return PostStep(FrameState().ApplicationState);
        }
    } catch (const ECancelled&) {
        // The learner, or the close that forced it, ended the start-up; there is nothing to report.
    } catch (const std::exception& error) {
        failed_ = true;
        navigator_.reset();
        splash_.reset();
        // A recognizer that cannot be set up ends the run after its message, whatever failed inside it: no exit
        // page, no save and no further step.
        if (state == asRecognizer) {
            closeDone_ = true;
            hide();
            ShowError(MessageOf(error), FrameState().AppTitle);
            return QCoreApplication::exit(EXIT_FAILURE);
        }
        HandleException(error);
    }
    PostStep(asAbort);
}

void TStateMachineForm::Initialize()
{
    OpenCourseData(courseData_);
    std::unique_ptr<TZippedProfile> external = RunOptions().ExternalProfile ? ChooseExternalProfile() : nullptr;
    CopyCourseSettings();
    splash_ = std::make_unique<TSplashWindow>(ApplyCourseSettings(external ? external->Name() : QString()));
    // Until the frame shows, the start picture is the Player's window.
    splash_->installEventFilter(this);
    splash_->show();
    ProcessMessages();

    store_ = external ? std::move(external) : CreateProfileStore();
    RunOptions().PlanChangeSaves =
        !RunOptions().PlanDeltaFiles && !Settings().DontUseRegistry && store_->SavesEveryChange();
    ReadMachinePreferences();
    OpenDummyWaveOut();
    OpenCourseContent(courseData_, store_->IsFirstRun());
    InstallApplicationEvents();
    if (StartUpClosed())
        throw ECancelled();
    SelectBranch();
}

// For a sound card that clips the start of a sound when it wakes up. The machine preference is 1 to open it, 0 (its
// default) to open it on the systems whose sound stacks put cards to sleep, which are all that this runs on, and any
// other value to leave it closed.
void TStateMachineForm::OpenDummyWaveOut()
{
    const int preference = RunOptions().DummyWaveOutOpen;
    if (preference == 0 || preference == 1)
        dummyWaveOut_.Open({.SamplesPerSec = 22050});
}

void TStateMachineForm::LoadUserProfile()
{
    store_->LoadOptions(!shiftCtrlStart_);
    ApplyLanguageOptions();
    surface_ = new TFrameSurface(*scroller_.verticalScrollBar());
    scroller_.setWidget(surface_);
    if (Settings().FaceLiftStyle)
        surface_->CreateSharedParts(*this);
    if (Settings().FaceLiftStyle && Settings().PortalBrowserVisible) {
        portalContainer_ = new TPortalContainer(surface_);
        portal_ = std::make_unique<TPortalWrapper>(*portalContainer_);
        portal_->PortalQuery = [this] { return plan_ ? BuildPortalQuery(*plan_) : QString(); };
        // The page may come first now, and the thumbnail item marks a page that is new.
        portal_->OnPageRenewed = [this] {
            surface_->Arrange();
            if (TScreenParts* parts = surface_->SharedParts())
                parts->NavBar.Invalidate();
        };
        surface_->SetPortal(portalContainer_);
    }
}

// Without a recognizer, plan and screens leave out whatever is spoken.
void TStateMachineForm::SetupRecognizer()
{
    TRecognizer* recognizer = FindRecognizer();
    if (!recognizer)
        Settings().DisableRecognizer = true;
    if (Settings().DisableRecognizer)
        return;
    if (!Baggage().Tagged)
        recognizer->OnText = [](const QString& text) { LogMessage(text, 0, LogKind::Information); };
    if (const QString& activator = ProjectInterface().GetActivator(); Settings().Vocaro && !activator.isEmpty())
        recognizer->SetActivator(activator);
    recognizer->OnChange = [this] { PostMessage(this, AppMessage::RecognizerState); };
    recognizer->Initialize(calibration_ ? calibration_->GetNoiseLevel() : DefaultNoiseLevel);
    recognizer->SetFullDuplex(LearnerOptions().Duplex);
    recognizer_ = std::make_unique<TScreenRecognizer>(*recognizer);
    // The face-lift layout's voice-command panel was made before there was a recognizer to show.
    if (TScreenParts* parts = surface_ ? surface_->SharedParts() : nullptr) {
        recognizer->SetIndicator(&parts->VocaroPanel);
    }
}

IScreenRecognizer* TStateMachineForm::Recognizer()
{
    return Settings().DisableRecognizer ? nullptr : recognizer_.get();
}

// Without a microphone the course runs on without speech, after one word to the learner.
void TStateMachineForm::CheckMicrophone()
{
    if (Settings().DisableRecognizer || TRecognizer::CanOpenMicrophone())
        return;
    ShowAppMessageBox(GetAppText(AppMsgNoMicroPhone), MessageIcon::Error);
    Settings().DisableRecognizer = true;
}

// The window lives hidden from here on, reached from the notification area, the menus and the screens' links.
void TStateMachineForm::CreateCalibrationWindow()
{
    if (Settings().NoMixerPopup)
        return;
    if (Settings().FaceLiftStyle)
        calibration_ = CreateForm<TMixerCalibrateFormEx>();
    else
        calibration_ = CreateForm<TMixerCalibrateForm>();
    calibration_->SectionName = CalibrationSection;
    calibration_->PauseRecognizer = true;
    calibration_->InitializeMixer();
    calibration_->setWindowTitle(CalibrationCaption);
    calibration_->UpdateTrayIcon(false);
    SetOptionsCompanion({[this](const IRegistryObject& store) { calibration_->LoadMixerSettings(store); },
                         [this](IRegistryObject& store) { calibration_->SaveMixerSettings(store); }});
}

void TStateMachineForm::SetUpPlan()
{
    plan_ = CreateForm<TSagiPlanForm>(*this);
    RestoreOrBuildPlan();
    plan_->RefreshView();
    plan_->ArrangePanes();
    navigator_->ChooseFirstNode();
    SetUpWindows();

    exchange_ = std::make_unique<TExchangeServer>([this] { ImportExchangeWords(); });
    ImportExchangeWords();
    if (const QString& child = Settings().ChildExecutable; !child.isEmpty() && !LaunchExternalProgram(child))
        ShowError(Format("%s cannot be started!", child));
}

void TStateMachineForm::RestoreOrBuildPlan()
{
    bool restored = false;
    TMemoryStream layout;
    if (!Settings().PersistentSagiPlan) {
        LearnerOptions().SagiPlanPaneHeight = TLearnerOptions::None;
        store_->DiscardPlan();
    } else if (shiftCtrlStart_) {
        store_->SetPlanAside();
    } else {
        layout.Bytes() = store_->LoadLayout();
        restored = store_->RestorePlan(
            [this](const TUnitList& document) { return plan_->LoadPlan(document) == LoadResult::Loaded; });
    }
    if (!restored)
        plan_->BuildFromCourse(store_->CourseStructure());
    if (!plan_->GetFirstPlanNode())
        throw Exception("The course has no structure!");
    try {
        plan_->LoadColumnLayout(layout.Size() > 0 ? &layout : nullptr);
    } catch (const Exception& error) {
        store_->SetLayoutAside(error.Message());
    }

    navigator_ = std::make_unique<TNavigator>(*plan_);
    navigator_->SelectExercises = [plan = plan_.get()](const QString& filter, TNodeList& exercises) {
        return TTrainerFilterManager::SelectExercises(*plan, filter, exercises);
    };
    // Change files count only together with the plan that they change.
    if (!restored && RunOptions().PlanDeltaFiles)
        SaveWholePlan();
}

void TStateMachineForm::ImportExchangeWords()
{
    try {
        ImportExchangeFile(*plan_);
    } catch (const std::exception& error) {
        HandleException(error);
    }
}
