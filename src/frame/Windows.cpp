#include "frame/StateMachine.h"

#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/LearnerOptions.h"
#include "frame/FrameSurface.h"
#include "frame/Splash.h"
#include "frame/layout/FrameLayout.h"
#include "frame/layout/WindowPlacement.h"
#include "frame/printing/PlanPrinting.h"
#include "plan/window/SagiPlanForm.h"
#include "platform/gui/Application.h"
#include "screens/base/NavItems.h"
#include "screens/base/ScreenParts.h"
#include "screens/base/VekForms.h"
#include "screens/results/Results.h"
#include "speech/Recognizer.h"
#include "speech/calibration/CalibrateForm.h"
#include "widgets/services/Broadcasts.h"

#include <QScreen>
#include <QScrollBar>

namespace {

QSize DecorationSize()
{
    return ToQSize(Decoration().Extra());
}

TDesktopGeometry CurrentDesktop()
{
    TDesktopGeometry desktop{ScreenSize(), {}};
    for (const QScreen* monitor : QGuiApplication::screens())
        desktop.WorkAreas.push_back(FromQRect(monitor->availableGeometry()));
    return desktop;
}

void SetOuterBounds(QWidget& window, int left, int top, int width, int height)
{
    window.move(left, top);
    if (width > 0 && height > 0)
        window.resize((QSize(width, height) - DecorationSize()).boundedTo(window.screen()->virtualSize()));
}

// A maximized window gives the bounds that it will return to.
void GetOuterBounds(const QWidget& window, int& left, int& top, int& width, int& height)
{
    const QRect inner = window.isMaximized() ? window.normalGeometry() : window.geometry();
    const QPoint corner = inner.topLeft() - (window.geometry().topLeft() - window.pos());
    left = corner.x();
    top = corner.y();
    width = inner.width() + DecorationSize().width();
    height = inner.height() + DecorationSize().height();
}

// Where the screen cuts a window off on the right or at the bottom, the window moves in as far as that edge needs. Its
// client area may take `room` of the screen. One that lies on another monitor beyond the screen stays there.
void MoveIntoScreen(QWidget& window, QSize room)
{
    const QSize spare = room - window.size();
    const auto within = [](int place, int spare, int end) { return place < end ? std::min(place, spare) : place; };
    window.move(within(window.x(), spare.width(), ScreenSize().Width),
                within(window.y(), spare.height(), ScreenSize().Height));
}

bool IsNormal(const QWidget& window)
{
    return (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) == 0;
}

bool HasPlanWindow()
{
    return Settings().SagiPlan && !Settings().SagiPlanDocked;
}

} // namespace

void TStateMachineForm::SetUpWindows()
{
    TLearnerOptions& options = LearnerOptions();
    planPlacedByDefault_ = options.SagiPlanH == TLearnerOptions::None;
    DefaultWindowPlacement(options, CurrentDesktop());
    ValidateWindowPlacement(options, CurrentDesktop());

    PlaceFrame(options);
    windowsPlaced_ = true;
    HandlePlanCommands();
    if (Settings().SagiPlanDocked)
        surface_->Dock(*plan_);
    else
        PlacePlanWindow(options);
}

void TStateMachineForm::PlaceFrame(const TLearnerOptions& options)
{
    setWindowTitle(FrameState().AppTitle);
    surface_->setMinimumSize(ToQSize(MinFrameClientSize()));
    SetOuterBounds(*this, options.WindowX, options.WindowY, options.WindowW, options.WindowH);
    if (Settings().FaceLiftStyle) {
        CreateSharedMainMenu();
        if (options.WindowMaximized)
            setWindowState(Qt::WindowMaximized);
    } else {
        // The classic frame is as large as what it shows, and keeps that size: the window manager offers no maximise.
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        FitClassicFrameToScreen();
    }
}

// Too wide or too low for the screen still, the frame scrolls, rather than lose its left edge with the plan; each
// scroll bar takes room beside or below the content, where the screen has it.
void TStateMachineForm::FitClassicFrameToScreen()
{
    const TDecoration& decoration = Decoration();
    const QSize room(ScreenSize().Width - 2 * decoration.FixedFrame,
                     ScreenSize().Height - 2 * decoration.FixedFrame - decoration.Caption);
    const TClassicFrameFit fit =
        FitClassicFrame(FromQSize(room), {scroller_.verticalScrollBar()->sizeHint().width(),
                                          scroller_.horizontalScrollBar()->sizeHint().height()});
    surface_->setMinimumSize(ToQSize(fit.Surface));
    const QSize wanted = ToQSize(fit.Surface) + ToQSize(fit.Bars);
    setFixedSize(wanted.boundedTo(room));
    // A frame that the screen had to cut down to its size lies wholly on it, scroll bars included.
    if (size() != wanted)
        MoveIntoScreen(*this, room);
}

// The window manager tells the size of its decoration once a window is on show, and again when its theme changes it;
// the layouts then follow the real one. A maximized window may lose its borders, which tells nothing of a normal one.
void TStateMachineForm::TakeWindowDecoration(const QWidget& window)
{
    if (!windowsPlaced_ || !window.isVisible() || !IsNormal(window))
        return;
    const TDecoration before = Decoration();
    if (!TakeDecoration(FromQRect(window.frameGeometry()), FromQRect(window.geometry()),
                        window.minimumSize() != window.maximumSize()))
        return;
    // The resizable windows keep the outer sizes that they were given, which the learner's options store.
    const auto keepOuterSize = [&](QWidget& resizable) {
        if (IsNormal(resizable))
            resizable.resize(resizable.size() + ToQSize(before.Extra()) - DecorationSize());
    };
    if (Settings().FaceLiftStyle) {
        keepOuterSize(*this);
        surface_->Arrange();
    } else if (isVisible()) {
        FitClassicFrameToScreen();
    }
    if (!HasPlanWindow())
        return;
    keepOuterSize(*plan_);
    // One that the learner has not placed yet takes the height of the screen's window with this decoration.
    if (planPlacedByDefault_) {
        TLearnerOptions options = LearnerOptions();
        options.SagiPlanX = options.SagiPlanY = options.SagiPlanW = options.SagiPlanH = TLearnerOptions::None;
        DefaultWindowPlacement(options, CurrentDesktop());
        plan_->resize(plan_->width(), options.SagiPlanH - DecorationSize().height());
    }
}

void TStateMachineForm::moveEvent(QMoveEvent* event)
{
    TForm::moveEvent(event);
    TakeWindowDecoration(*this);
}

void TStateMachineForm::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    TakeWindowDecoration(*this);
}

void TStateMachineForm::HandlePlanCommands()
{
    plan_->Menus().Handle(PlanCommand::Quit, [this] { RequestClose(); });
    printing_ = std::make_unique<TPlanPrinting>(*plan_, [this] { return screen_.get(); });
    printing_->HandleCommands(plan_->Menus());
    if (calibration_)
        plan_->Menus().Handle(PlanCommand::Calibrate, [this] { calibration_->ShowPopup(); });
    HandleRecognizerCommands();
}

void TStateMachineForm::PlacePlanWindow(const TLearnerOptions& options)
{
    plan_->installEventFilter(this);
    plan_->setWindowFlag(Qt::WindowStaysOnTopHint, options.StayOnTop);
    SetOuterBounds(*plan_, options.SagiPlanX, options.SagiPlanY, options.SagiPlanW, options.SagiPlanH);
    if (!Settings().KellithStyle) {
        // The window manager owns the system menu, so the command has a key: one that types no accented letter.
        QAction* arrange = addAction("Arrange windows", QKeySequence("Ctrl+Shift+W"), [this] { ArrangeWindows(); });
        arrange->setShortcutContext(Qt::ApplicationShortcut);
    }
}

void TStateMachineForm::CreateSharedMainMenu()
{
    using enum PlanCommand;
    const std::vector<PlanCommand> special =
        Settings().QuornelStyle ? std::vector{Special} : std::vector<PlanCommand>();
    const std::vector<PlanCommand> groups[] = {{Video, Tutor, Transcription},
                                               {Translate},
                                               {PlanCommand::Search},
                                               {PlanCommand::Recognizer, Calibrate},
                                               special,
                                               {Upload},
                                               {Backup, Restore},
                                               {PrintContent},
                                               {Info, ResultBoost}};
    TPlanMenus& menus = plan_->Menus();
    optionsMenu_ = new QMenu(this);
    connect(optionsMenu_, &QMenu::aboutToShow, [&menus] { menus.UpdateVisibility(); });
    plan_->WatchMenuHints(*optionsMenu_);
    optionsMenu_->addActions(menus.LanguageItems());
    for (const auto& group : groups) {
        optionsMenu_->addSeparator();
        for (const PlanCommand command : group)
            optionsMenu_->addAction(&menus.Item(command));
    }
}

void TStateMachineForm::ShowWindows()
{
    if (isVisible())
        return BringWorkingWindowForward();
    ShowPlanWindow(true);
    show();
    activateWindow();
    splash_.reset();
}

// The learner who left the last screen from the plan's own window goes on there, unless a window of the plan's lies
// above it, such as the search: then the new screen comes in front of the plan, below that window.
void TStateMachineForm::BringWorkingWindowForward()
{
    if (!HasPlanWindow() || isMinimized())
        return;
    QWidget& front = !closingScreenWasActive_ && plan_->CanShowPlan() ? static_cast<QWidget&>(*plan_) : *this;
    front.raise();
    if (ApplicationIsActive())
        front.activateWindow();
}

void TStateMachineForm::UpdateHelpTree()
{
    plan_->UpdateHelpTree();
}

void TStateMachineForm::PrintCurrentNode()
{
    if (auto* results = dynamic_cast<TResultsForm*>(screen_.get()); results && printing_)
        printing_->PrintResults(*results);
    else
        plan_->Menus().Item(PlanCommand::Print).trigger();
}

void TStateMachineForm::ShowPlanWindow(bool visible)
{
    if (plan_ && HasPlanWindow())
        plan_->setVisible(visible);
}

// A learner who walks through the plan with the keyboard stays there.
void TStateMachineForm::FocusScreen()
{
    const bool isInPlan = lastModalResult_ == ResultCode::GoToTarget && plan_->isAncestorOf(focusWidget());
    if (screen_ && !isInPlan && !screen_->isAncestorOf(focusWidget()))
        (screen_->focusWidget() ? screen_->focusWidget() : screen_.get())->setFocus();
}

void TStateMachineForm::RememberWindows()
{
    TLearnerOptions& options = LearnerOptions();
    if (isVisible()) {
        GetOuterBounds(*this, options.WindowX, options.WindowY, options.WindowW, options.WindowH);
        options.WindowMaximized = isMaximized();
    }
    if (plan_->isWindow() && plan_->isVisible())
        GetOuterBounds(*plan_, options.SagiPlanX, options.SagiPlanY, options.SagiPlanW, options.SagiPlanH);
    options.SagiPlanPaneHeight = plan_->GetPlanPaneHeight();
}

void TStateMachineForm::ArrangeWindows()
{
    constexpr int taskBarRoom = 60;
    // On a screen lower than the content the frame scrolls, and its scroll bar must stay on the screen too. On one
    // narrower than the frame, the frame keeps its left edge in sight, and the plan, with no room beside it, its width.
    const int left =
        std::max(ScreenSize().Width - std::max(width(), Settings().ContentClientWidth) - DecorationSize().width(), 0);
    // A few pixels beside the frame, which thin borders leave, are no room for the plan either.
    const int planWidth = left >= plan_->minimumWidth() + DecorationSize().width()
                              ? left
                              : std::min(plan_->width() + DecorationSize().width(), ScreenSize().Width);
    showNormal();
    move(left, 0);
    SetOuterBounds(*plan_, 0, 0, planWidth, ScreenSize().Height - taskBarRoom);
}

void TStateMachineForm::SetThumbnailMode(bool on)
{
    TScreenParts* parts = surface_->SharedParts();
    if (!parts || std::exchange(FrameState().ThumbnailMode, on) == on)
        return;
    StopAllMedia();
    if (screen_) {
        screen_->HandleCommand(Command::Stop);
        screen_->ClearNavBar();
        screen_->BuildNavBar();
    }
    parts->NavBar.ChangeItem(on ? Command::ThumbnailModeOn : Command::ThumbnailModeOff, [on](TNavBarItem& item) {
        item.ID = on ? Command::ThumbnailModeOff : Command::ThumbnailModeOn;
        UpdateNavItemHint(item);
    });
    if (on)
        FrameState().PortalPageUpdated = false;
    RestOrWakeRecognizer();
    surface_->ShowScreen(screen_.get());
    parts->VideoDisplay.SetBackgroundMode(on);
    surface_->UpdateThumbnail();
    FocusScreen();
}

// The plan's switches of speech recognition: on and off, full duplex, and the boost of its scores.
void TStateMachineForm::HandleRecognizerCommands()
{
    using enum PlanCommand;
    TPlanMenus& menus = plan_->Menus();
    TRecognizer* recognizer = TStateMachineForm::Recognizer() ? FindRecognizer() : nullptr;
    // Full duplex can be switched only where the sound card allowed it when the recognizer was set up.
    menus.Item(Duplex).setEnabled(recognizer && recognizer->FoundFullDuplex());
    if (!recognizer) {
        menus.Item(PlanCommand::Recognizer).setChecked(false);
        menus.Item(PlanCommand::Recognizer).setEnabled(false);
        menus.Handle(PlanCommand::Recognizer, [] {});
        menus.Handle(Duplex, [] {});
        return;
    }
    ShowRecognizerState();
    menus.Handle(PlanCommand::Recognizer,
                 [&menus, recognizer] { recognizer->SetActive(menus.Item(PlanCommand::Recognizer).isChecked()); });
    menus.Item(Duplex).setChecked(recognizer->IsFullDuplex());
    menus.Handle(Duplex, [&menus, recognizer] {
        LearnerOptions().Duplex = menus.Item(Duplex).isChecked();
        recognizer->SetFullDuplex(LearnerOptions().Duplex);
        menus.Item(Duplex).setChecked(recognizer->IsFullDuplex());
    });
    menus.Handle(ResultBoost, [&menus, recognizer] {
        const bool on = menus.Item(ResultBoost).isChecked();
        recognizer->SetOptions({on, on, on, on, on});
        recognizer->SetPhoneScoreMode(on);
    });
}

void TStateMachineForm::ShowRecognizerState()
{
    if (TRecognizer* recognizer = FindRecognizer(); recognizer && plan_)
        plan_->Menus().Item(PlanCommand::Recognizer).setChecked(recognizer->IsActive());
}
