#include "plan/window/SagiPlanForm.h"

#include "base/images/ImageIndex.h"
#include "base/images/ImageMod.h"
#include "base/program/CourseSettings.h"
#include "base/program/LearnerOptions.h"
#include "base/program/Messages.h"
#include "base/style/ColorSchemes.h"
#include "base/style/LayoutMetrics.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "plan/window/FilterPane.h"
#include "plan/window/HelpPane.h"
#include "plan/window/MenuHintWindow.h"
#include "plan/window/PlanTreeView.h"
#include "plan/window/SearchSagiPlanDialog.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Streams.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QSplitter>
#include <QToolButton>

namespace {

constexpr int ToolBarHeight = 22;
constexpr int SplitterHeight = 5;
constexpr int SmallestPlanPane = 120;
constexpr int UsualPlanPane = 240;
constexpr int SmallestHelpPane = 80;
constexpr int TypingPauseMs = 2000;
constexpr int RunStepMs = 2000;
// In the face-lift layout the window starts this far below the top of the frame's title band.
constexpr int TitleBandOffset = 108;

bool HasToolBar()
{
    const TCourseSettings& s = Settings();
    if (s.FaceLiftStyle || ((s.KellithStyle || s.BrisolStyle) && !s.SagiPlanDocked))
        return false;
    return s.SpecialStyle || !s.SagiPlanSimplified;
}

} // namespace

TSagiPlanForm::TSagiPlanForm(IPlanWindowHost& host)
    : TSagiPlan(host), windowHost_(host),
      hook_([this](QObject& receiver, QEvent& event) { return PlanMessageHook(receiver, event); })
{
    setObjectName("SagiPlanForm");
    setWindowTitle(Settings().SagiPlanName);
    SetColor(GetSchemeColor(SchemeColor::Background));
    SetCaptionLanguage(InterfaceLanguage());
    CreatePanes();
    ConnectPanes();
    SetUpTimers();
    HandleNodeCommands();
    HandleOptionCommands();
    HandleTutorCommands();
    HandleProgramCommands();
    HandleExportCommands();
    WatchAllMenuHints();
    UpdateTexts();
}

// The captions come up in the language of the menus and headers. Only the learner's switch between the course's texts
// and their translation shows them in the course's language.
TLanguage TSagiPlanForm::InterfaceLanguage() const
{
    return windowHost_.AdjustDisplayLanguage(ProjectInterface().GetTranslationLanguage());
}

void TSagiPlanForm::CreatePanes()
{
    filter_ = new TFilterPane(*this, this);
    splitter_ = new QSplitter(Qt::Vertical, this);
    tree_ = new TPlanTreeView(*this, splitter_);
    help_ = new THelpPane(splitter_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(CreateToolBar());
    column->addWidget(filter_);
    column->addWidget(splitter_, 1);
    filter_->setHidden(!Settings().FilterPaneEnabled);
    help_->hide();
    setFocusProxy(tree_);
    tree_->setFocus();
}

void TSagiPlanForm::ConnectPanes()
{
    filter_->OnChosen = [this] { PostMessage(this, AppMessage::FocusPlanTree); };
    tree_->OnNodeMenu = [this](QPoint position) { ShowNodeMenu(position); };
    tree_->OnKey = [this](const QKeyEvent& event) { return HandleTreeKey(event); };
    help_->OnOpen = [this](const QString& file) { OpenHelp(file); };
}

void TSagiPlanForm::SetUpTimers()
{
    incrementalTimer_.setSingleShot(true);
    incrementalTimer_.setInterval(TypingPauseMs);
    incrementalTimer_.callOnTimeout([this] { typedWord_.clear(); });
    runTimer_.setInterval(RunStepMs);
    runTimer_.callOnTimeout([this] {
        if (ICourseScreen* screen = CurrentScreen())
            screen->CloseWithResult(ResultCode::Next);
    });
}

void TSagiPlanForm::WatchAllMenuHints()
{
    menuHint_ = std::make_unique<TMenuHintWindow>(*this);
    for (QMenu* menu : {&menus_.NodePopupMenu, &menus_.ActionsPopupMenu, &menus_.OptionsPopupMenu,
                        &menus_.InternetPopupMenu, &menus_.HelpPopupMenu, &menus_.TutorMenu, &menus_.CompartmentMenu})
        WatchMenuHints(*menu);
}

// The panes show the plan, which goes before the widgets would.
TSagiPlanForm::~TSagiPlanForm()
{
    hide();
    tree_->Detach();
}

QWidget* TSagiPlanForm::CreateToolBar()
{
    const TCourseSettings& s = Settings();
    auto* bar = new QWidget(this);
    bar->setAutoFillBackground(true);
    bar->setPalette(QPalette(ToQColor(GetSchemeColor(SchemeColor::NavBar))));
    bar->setFixedHeight(ToolBarHeight);
    bar->setHidden(!HasToolBar());
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins({});
    row->setSpacing(0);
    const auto addButton = [&](bool shown) {
        auto* button = new QToolButton(bar);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setHidden(!shown);
        row->addWidget(button);
        return button;
    };

    const std::pair<QMenu*, bool> menus[] = {
        {&menus_.ActionsPopupMenu, s.ActionsToolButtonVisible},
        {&menus_.OptionsPopupMenu, s.OptionsToolButtonVisible},
        {&menus_.InternetPopupMenu, s.InternetToolButtonVisible && !menus_.InternetPopupMenu.isEmpty()},
        {&menus_.HelpPopupMenu, s.HelpToolButtonVisible}};
    for (const auto& [menu, shown] : menus) {
        QToolButton* button = addButton(shown);
        connect(button, &QToolButton::clicked, this,
                [button, menu = menu] { menu->popup(button->mapToGlobal(button->rect().bottomLeft())); });
        menuButtons_.emplace_back(button, menu);
    }
    row->addStretch();
    modeButton_ = addButton(s.ModeToolButtonVisible && s.SagiPaneSupport);
    modeButton_->setObjectName("ModeToolButton");
    connect(modeButton_, &QToolButton::clicked, this, [this] {
        LearnerOptions().Compact = !LearnerOptions().Compact;
        ApplyViewMode();
        // Without a node to collapse to, the plan keeps what the learner opened.
        if (CompactView && FocusedNode())
            CollapseToNode(FocusedNode());
    });
    return bar;
}

void TSagiPlanForm::UpdateTexts()
{
    menus_.UpdateTexts();
    if (search_)
        search_->UpdateTexts();
    for (const auto& [button, menu] : menuButtons_)
        button->setText(menu->title());
    modeButton_->setIcon(
        ImageModule().ToolImageList14.Icon(CompactView ? ToolImage::FullView : ToolImage::CompactView));
    modeButton_->setToolTip(GetAppText(CompactView ? AppHintToComplete : AppHintToCompact));
    tree_->Header().FollowCaptions();
    tree_->Header().viewport()->update();
    filter_->Invalidate();
}

int TSagiPlanForm::HeaderHeight() const
{
    return tree_->Header().sizeHint().height();
}

void TSagiPlanForm::RefreshView()
{
    if (Settings().FilterPaneEnabled && GetFirstPlanNode())
        filter_->Build();
    menus_.SetCourseHasExercises(Root().Find(IsOfKind(inExercise)) != nullptr);
    UpdateHelpTree();
}

void TSagiPlanForm::ArrangePanes()
{
    const TCourseSettings& s = Settings();
    help_->setHidden(!s.SagiPaneSupport || !s.HelpPaneEnabled);
    if (!s.SagiPaneSupport)
        return;
    tree_->setMinimumHeight(SmallestPlanPane);
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(s.FaceLiftStyle ? 1 : SplitterHeight);
    splitter_->setStretchFactor(0, 1);
    const int helpHeight = THelpPane::RowCount * THelpPane::RowHeight;
    const int stored = LearnerOptions().SagiPlanPaneHeight;
    const int planHeight = stored > 0 ? stored : UsualPlanPane;
    // The help keeps its five rows, and the plan takes the rest of the window.
    if (s.FaceLiftStyle) {
        help_->setFixedHeight(helpHeight);
        return splitter_->setSizes({planHeight, helpHeight});
    }
    help_->setMinimumHeight(SmallestHelpPane);
    splitter_->setSizes({planHeight, helpHeight});
    // Until the window is laid out, the splitter would hand the room that it gains to the plan.
    if (!help_->isHidden()) {
        planPaneHeight_ = planHeight;
        splitter_->installEventFilter(this);
    }
}

bool TSagiPlanForm::eventFilter(QObject* watched, QEvent* event)
{
    const bool laidOut = event->type() == QEvent::Show || (event->type() == QEvent::Resize && splitter_->isVisible());
    if (watched == splitter_ && laidOut && planPaneHeight_ > 0) {
        const int room = splitter_->height() - splitter_->handleWidth();
        const int plan = std::clamp(std::exchange(planPaneHeight_, 0), SmallestPlanPane,
                                    std::max(SmallestPlanPane, room - SmallestHelpPane));
        splitter_->setSizes({plan, room - plan});
    }
    return TForm::eventFilter(watched, event);
}

int TSagiPlanForm::GetPlanPaneHeight() const
{
    return tree_->height();
}

void TSagiPlanForm::SaveColumnLayout(TStream& stream) const
{
    stream.WriteBytes(tree_->Header().SaveLayout());
}

void TSagiPlanForm::LoadColumnLayout(TStream* stream)
{
    tree_->Header().SetCompact(false);
    try {
        if (stream) {
            stream->SetPosition(0);
            tree_->Header().LoadLayout(stream->ReadToEnd());
        }
    } catch (const Exception&) {
        ApplyViewMode();
        throw;
    }
    ApplyViewMode();
}

void TSagiPlanForm::ApplyViewMode()
{
    CompactView = LearnerOptions().Compact;
    tree_->Header().SetCompact(CompactView);
    UpdateTexts();
}

bool TSagiPlanForm::CanShowPlan() const
{
    return std::ranges::none_of(findChildren<QWidget*>(Qt::FindDirectChildrenOnly),
                                [](const QWidget* child) { return child->isWindow() && child->isVisible(); });
}

void TSagiPlanForm::ShowFilteredBranch()
{
    TPlanNode* branch = filter_->SelectedBranch();
    if (!branch)
        return;
    const TUpdate update(*this);
    SetSubtreeExpanded(Root(), false);
    for (TPlanNode* node : branch->Collect(HasFlag(&TNodeProxy3::InitExpanded)))
        SetExpanded(*node, true);
    MakeOnlySelected(*branch);
    ScrollToNode(*branch, Scroll::IntoView);
}

void TSagiPlanForm::UpdateHelpTree()
{
    ICourseScreen* screen = CurrentScreen();
    if (TPlanNode* node = screen && Settings().HelpPaneEnabled ? FindNode(screen->NodeKey()) : nullptr)
        help_->ShowTopicsFor(*node, screen->GetHelpKeyword(), menus_.NodePopupMenu.isVisible());
}

void TSagiPlanForm::Paint()
{
    if (!Settings().FaceLiftStyle)
        return;
    Canvas().FillRect(ClientRect(), clWhite);
    Canvas().GradientFill(TRect::Bounds(0, -TitleBandOffset, width(), GetLayoutMetric(LayoutMetric::TitleBandHeight)),
                          GetSchemeColor(SchemeColor::TitleBandTop), GetSchemeColor(SchemeColor::TitleBandBottom));
}

void TSagiPlanForm::HandleMessage(TMessage& message)
{
    if (message.Is(AppMessage::SwitchLanguage)) {
        const TProjectInterface& project = ProjectInterface();
        SetCaptionLanguage(windowHost_.AdjustDisplayLanguage(message.Param() ? project.GetTranslationLanguage()
                                                                             : project.GetCourseLanguage()));
    } else if (message.Is(AppMessage::FocusPlanTree) && isVisible()) {
        tree_->setFocus();
    }
}

bool TSagiPlanForm::CloseQuery()
{
    windowHost_.RequestQuit();
    return false;
}

void TSagiPlanForm::StructureAboutToChange()
{
    if (tree_)
        tree_->Detach();
}

void TSagiPlanForm::TreeChanged(TPlanChanges changes)
{
    if (!tree_)
        return;
    if (filter_->SelectedBranch() && changes.HasAny({PlanChange::Structure, PlanChange::Visibility}))
        filter_->UpdateRows();
    tree_->Follow(changes);
    filter_->Invalidate();
    if (search_ && changes.HasAny({PlanChange::Structure, PlanChange::Values}))
        search_->RefreshRows();
}

void TSagiPlanForm::ScrollToNode(TPlanNode& node, Scroll how)
{
    tree_->RequestScroll(node, how == Scroll::ToTop);
}

void TSagiPlanForm::NodeShown(TPlanNode* node)
{
    if (node && Settings().FilterPaneEnabled)
        filter_->SyncFilterToNode(*node);
    // The frame selects the node before its screen has been set up.
    QTimer::singleShot(0, this, &TSagiPlanForm::UpdateHelpTree);
}

void TSagiPlanForm::WatchMenuHints(QMenu& menu)
{
    menuHint_->Watch(menu);
}

void TSagiPlanForm::PlanReplaced()
{
    if (filter_->SelectedBranch())
        RefreshView();
}

void TSagiPlanForm::SetBusy(bool busy)
{
    busy ? QGuiApplication::setOverrideCursor(Qt::WaitCursor) : QGuiApplication::restoreOverrideCursor();
}
