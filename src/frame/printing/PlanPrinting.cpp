#include "frame/printing/PlanPrinting.h"

#include "base/DebugIF.h"
#include "base/SystemHelpers.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/Messages.h"
#include "coursedata/course/AppMessageBox.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/PrjIF.h"
#include "frame/printing/VekPrint.h"
#include "media/tutor/VidMgr.h"
#include "plan/window/PlanMenus.h"
#include "plan/window/PlanTreeView.h"
#include "plan/window/SagiPlanForm.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/ScopeExit.h"
#include "platform/gui/Application.h"
#include "platform/gui/Keyboard.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Printer.h"
#include "screens/dialogue/Dialog.h"
#include "screens/exercise/Exercise.h"
#include "screens/results/Results.h"
#include "speech/Recognizer.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QTimer>

#include <set>

namespace {

[[nodiscard]] auto Hourglass()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return TScopeExit([] { QGuiApplication::restoreOverrideCursor(); });
}

QString CourseTitle()
{
    QString title = ProjectInterface().GetTitle();
    return title.replace("\r\n", " ").replace(u'\n', u' ');
}

bool IsDialogOrExercise(const TPlanNode& node)
{
    return node.Kind() == inDialog || (node.Kind() == inExercise && ExerciseInterface().GetExerciseType(node.ID()) !=
                                                                        TExerciseType::SentenceTraining);
}

void Guarded(const std::function<void()>& work)
{
    // A job that fails on the way ends there, or the next print would find it still running.
    try {
        work();
    } catch (const Exception& error) {
        AbandonPrinterDocument();
        ShowAppMessageBox(error.Message(), MessageIcon::Error);
    } catch (...) {
        AbandonPrinterDocument();
        throw;
    }
}

// What a batch print holds while it opens screens: no time or result is stored, the recognizer and the tutor rest,
// the tree is disabled and follows the screens without opening any.
class TBatchPrint
{
public:
    explicit TBatchPrint(TSagiPlanForm& plan)
        : plan_(plan), batch_(FrameState().PlanFolderPrinting, true), sync_(plan),
          videoEnabled_(VideoManager().Enabled())
    {
        if (TRecognizer* recognizer = FindRecognizer(); recognizer && recognizer->IsInitialized())
            recognizer->Suspend();
        VideoManager().SetPlaybackEnabled(false);
        plan_.CourseBuilderTree().setEnabled(false);
    }
    TBatchPrint(const TBatchPrint&) = delete;
    TBatchPrint& operator=(const TBatchPrint&) = delete;

    ~TBatchPrint()
    {
        plan_.CourseBuilderTree().setEnabled(true);
        // An inactive program goes on listening when it is active again.
        if (TRecognizer* recognizer = FindRecognizer();
            recognizer && recognizer->IsInitialized() && ApplicationIsActive())
            recognizer->Resume();
        VideoManager().SetPlaybackEnabled(videoEnabled_);
    }

private:
    TSagiPlanForm& plan_;
    TScopedValue<bool> batch_;
    TSagiPlan::TSelectionSync sync_;
    bool videoEnabled_;
};

} // namespace

// The nodes that were selected when the print began, selected again at its end, whatever the printed screens
// selected in between.
class TPlanPrinting::TSelectionMarks
{
public:
    explicit TSelectionMarks(TSagiPlan& plan) : plan_(plan), focused_(plan.FocusedNode())
    {
        for (TPlanNode* node : plan.SelectedNodes()) {
            plan.SetPrintSelected(*node, true);
            marked_.emplace_back(node);
        }
    }
    TSelectionMarks(const TSelectionMarks&) = delete;
    TSelectionMarks& operator=(const TSelectionMarks&) = delete;

    ~TSelectionMarks()
    {
        const TPlanTree::TUpdate update(plan_, PlanChange::Selection);
        const TSagiPlan::TSelectionSync sync(plan_);
        plan_.ClearSelection();
        for (const TNodeHandle& handle : marked_) {
            if (TPlanNode* node = handle.Get()) {
                plan_.SetPrintSelected(*node, false);
                plan_.SetSelected(*node, true);
            }
        }
        if (TPlanNode* node = focused_.Get(); node && node->IsSelected())
            plan_.SetFocusedNode(node);
    }

private:
    TSagiPlan& plan_;
    TNodeHandle focused_;
    std::vector<TNodeHandle> marked_;
};

TPlanPrinting::TPlanPrinting(TSagiPlanForm& plan, std::function<TVekForm*()> currentScreen)
    : plan_(plan), currentScreen_(std::move(currentScreen))
{}

void TPlanPrinting::HandleCommands(TPlanMenus& menus)
{
    using enum PlanCommand;
    menus.Handle(PrintPlan, [this] { Guarded([this] { PrintSagiPlanClick(); }); });
    menus.Handle(PrintContent, [this] { Guarded([this] { PrintContentItemClick(); }); });
    menus.Handle(Print, [this] { Guarded([this] { PrintItemClick(); }); });
    menus.Handle(BookPrint, [this] { Guarded([this] { BookPrintItemClick(); }); });
    menus.Handle(PrintCards, [this] { Guarded([this] { PrintCardsItemClick(); }); });
}

bool TPlanPrinting::AskForPrinter()
{
    if (running_ || !VekPrint::SelectPrinter())
        return false;
    plan_.Repaint();
    if (TVekForm* screen = currentScreen_())
        screen->Repaint();
    return true;
}

QString TPlanPrinting::GetPrintTitle() const
{
    TPlanNode* node = plan_.FocusedNode();
    return node ? VekPrint::RowCaption(*node) : QString();
}

QString TPlanPrinting::GetPrintPath(const TPlanNode& node) const
{
    QStringList parts;
    for (const TPlanNode* at = &node; at && !at->IsRoot(); at = at->Parent())
        parts.prepend(VekPrint::RowCaption(*at));
    return parts.join(" - ");
}

void TPlanPrinting::PrintSagiPlanClick()
{
    if (!AskForPrinter())
        return;
    const auto hourglass = Hourglass();
    VekPrint::BeginPrintJob(CourseTitle());
    VekPrint::PrintPlanRows(plan_, CourseTitle(), false);
    VekPrint::EndPrintJob();
}

bool TPlanPrinting::IsPrintableContentNode(const TPlanNode& node)
{
    const TNodeProxy3& proxy = node.Proxy;
    if (proxy.Test || proxy.CourseMyExercises || proxy.MyExams || proxy.MyExamTrainer)
        return false;
    if (node.Kind() == inExercise) {
        if (VekPrint::IsLeftOutOfContent(ExerciseInterface().GetExerciseType(node.ID())))
            return false;
    }
    return true;
}

TPlanNode* TPlanPrinting::ContentNodeAfter(TPlanNode* node)
{
    if (!node)
        return nullptr;
    TPlanNode* next = node->FirstChild() ? node->FirstChild() : nullptr;
    const auto after = [](TPlanNode* at) -> TPlanNode* {
        for (; at && !at->IsRoot(); at = at->Parent())
            if (TPlanNode* sibling = at->NextSibling())
                return sibling;
        return nullptr;
    };
    if (!next)
        next = after(node);
    while (next && !IsPrintableContentNode(*next))
        next = after(next);
    return next;
}

void TPlanPrinting::PrintContentItemClick()
{
    if (!AskForPrinter())
        return;
    const auto hourglass = Hourglass();
    VekPrint::BeginPrintJob(CourseTitle());
    VekPrint::PrintPlanRows(plan_, CourseTitle(), true, &ContentNodeAfter);
    VekPrint::EndPrintJob();
}

// A word that several folders hold, such as a topic and the whole dictionary, is printed once.
TNodeList TPlanPrinting::CollectWords() const
{
    std::set<int> seen;
    return plan_.CollectSelected(
        [&](const TPlanNode& node) { return node.Kind() == inWord && seen.insert(node.ID()).second; });
}

void TPlanPrinting::PrintItemClick()
{
    if (!AskForPrinter())
        return;
    TPlanNode* node = plan_.FocusedNode();
    const bool words = node && (node->Kind() == inWord || node->Kind() == inWordFolder);
    // Nothing to print makes no job, rather than a blank page.
    if (words ? CollectWords().empty() : plan_.CollectSelected(IsDialogOrExercise).empty())
        return;
    VekPrint::BeginPrintJob(GetPrintTitle());
    if (words)
        PrintWordLists();
    else
        PrintNodes(false);
    VekPrint::EndPrintJob();
    TellUnprinted();
}

void TPlanPrinting::PrintWordLists()
{
    const TNodeList words = CollectWords();
    if (words.empty())
        return;
    const TNodeList selected = plan_.SelectedNodes();
    const QString title =
        selected.size() == 1 && plan_.FocusedNode() ? VekPrint::RowCaption(*plan_.FocusedNode()) : QString();
    VekPrint::PrintWordList(title, plan_, words);
}

void TPlanPrinting::PrintCardsItemClick()
{
    if (!AskForPrinter())
        return;
    TNodeList words = CollectWords();
    if (words.empty())
        return;
    const auto hourglass = Hourglass();
    VekPrint::BeginPrintJob(GetPrintTitle());
    VekPrint::PrintCards(plan_, std::move(words));
    VekPrint::EndPrintJob();
}

std::shared_ptr<TPlanPrinting::TSelectionMarks> TPlanPrinting::MarkSelection()
{
    if (std::shared_ptr<TSelectionMarks> marks = marks_.lock())
        return marks;
    auto marks = std::make_shared<TSelectionMarks>(plan_);
    marks_ = marks;
    return marks;
}

void TPlanPrinting::BookPrintItemClick()
{
    if (!AskForPrinter())
        return;
    const auto marks = MarkSelection();
    TNodeList nodes = plan_.CollectSelected();
    std::erase_if(nodes, [](TPlanNode* node) {
        return (node->Proxy.IsFolder() && node->ChildCount() == 0) ||
               (node->Kind() == inExercise &&
                ExerciseInterface().GetExerciseType(node->ID()) == TExerciseType::SentenceTraining);
    });
    int pages = 0;
    for (const TPlanNode* node : nodes)
        pages += VekPrint::GetNodePrintPageCount(*node);
    VekPrint::BeginPrintJob(GetPrintTitle());
    VekPrint::PrintBookCover(GetPrintTitle(), GetUserDisplayName(),
                             QLocale().toString(ToQDateTime(Now()).date(), QLocale::ShortFormat), pages);
    if (!nodes.empty()) {
        VekPrint::PrintNewPage();
        VekPrint::PrintBookContents(plan_, nodes);
    }
    PrintNodes(true);
    VekPrint::EndPrintJob();
    TellUnprinted();
}

// The screen on show, rather than the focused node, which a selection of several nodes may have moved.
TPlanNode* TPlanPrinting::NodeToReturnTo() const
{
    const TVekForm* screen = currentScreen_();
    TPlanNode* shown = screen ? plan_.FindNode(screen->NodeKey()) : nullptr;
    return shown ? shown : plan_.FocusedNode();
}

// Screens close only from the event loop of their own level, so this pumps events rather than running a loop.
TVekForm* TPlanPrinting::OpenAndWait(TPlanNode& node)
{
    const TNodeHandle handle(&node);
    bool painted = false;
    const TMessageHook hook([&](QObject& receiver, QEvent& event) {
        const TMessage* message = TMessage::From(event);
        if (message && message->Is(AppMessage::ScreenPainted) && &receiver == currentScreen_())
            painted = true;
        return false;
    });
    plan_.OpenNode(&node);
    // A screen that is never painted, as in a minimised window, is printed after a while all the same.
    bool late = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.callOnTimeout([&] { late = true; });
    deadline.start(FirstPaintTimeoutMs);
    while (!painted && !late)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    if (!painted)
        TracePoint("Printing without a first paint: " + std::to_string(node.ID()));
    TVekForm* screen = currentScreen_();
    return screen && handle.Get() && screen->NodeKey() == handle.Get()->Key() ? screen : nullptr;
}

void TPlanPrinting::PrintNodes(bool bookMode)
{
    const auto marks = MarkSelection();
    const TNodeList nodes = plan_.CollectSelected(IsDialogOrExercise);
    if (nodes.empty() || running_)
        return;
    unprinted_.clear();
    plan_.AddElapsedTime();
    const TScopedValue running(running_, true);
    const TNodeHandle back(NodeToReturnTo());
    const TBatchPrint batch(plan_);
    const VekPrint::TPrintInputHold input;
    // The last printed screen ends while the batch still runs, so that it stores no result. This runs also while a
    // failed page unwinds, when nothing may be thrown.
    const auto restore = TScopeExit([&] {
        try {
            if (TPlanNode* node = back.Get())
                OpenAndWait(*node);
        } catch (const std::exception& error) {
            HandleException(error);
        }
    });
    pageNo_ = 1;
    audioTrack_ = 1;
    // In a book, the first screen printed starts a page after the contents; a book without screens ends there.
    bool first = !bookMode;
    for (TPlanNode* node : nodes) {
        if (input.StopRequested())
            break;
        // Known before the node is opened, which may end it.
        const int pages = VekPrint::GetNodePrintPageCount(*node);
        const bool printable = VekPrint::IsNodePrintable(*node);
        const int pageNo = pageNo_, audioTrack = audioTrack_;
        const QString caption = VekPrint::RowCaption(*node);
        const int id = node->ID();
        const std::optional<QString> failure = PrintNode(*node, bookMode, first);
        if (!failure)
            continue;
        // A node that is not printed keeps its numbers, so that the later pages agree with the contents.
        TracePoint(Format("Not printed: %d", id).toStdString());
        unprinted_ << (failure->isEmpty() ? Format("%s (%d) not printed!", caption, id)
                                          : Format("%s (%d) not printed: %s", caption, id, *failure));
        pageNo_ = pageNo + pages;
        audioTrack_ = audioTrack + (printable ? 1 : 0);
    }
}

// A screen whose set-up failed has told the learner why, and shows nothing of its node: printing it would give a blank
// page, or one with the exercise shown before.
std::optional<QString> TPlanPrinting::PrintNode(TPlanNode& node, bool bookMode, bool& first)
{
    const TNodeHandle handle(&node);
    TVekForm* screen = OpenAndWait(node);
    if (!screen || !handle.Get())
        return QString();
    const auto* dialog = dynamic_cast<const TDialogForm*>(screen);
    const auto* exercise = dynamic_cast<const TExerciseForm*>(screen);
    if ((dialog && dialog->TrackCount() == 0) || (exercise && !exercise->ExerciseControl()))
        return QString();
    try {
        if (PrintScreen(node, *screen, bookMode, first))
            return std::nullopt;
    } catch (const EPrintJob&) {
        throw; // the job itself is lost, not just this node
    } catch (const Exception& error) {
        return error.Message();
    }
    return QString();
}

// One box after the job for all the nodes left out, so that the rest is printed without waiting for an answer.
void TPlanPrinting::TellUnprinted()
{
    if (!unprinted_.isEmpty())
        ShowAppMessageBox(std::exchange(unprinted_, {}).join(u'\n'), MessageIcon::Error);
}

bool TPlanPrinting::PrintScreen(TPlanNode& node, TVekForm& screen, bool bookMode, bool& first)
{
    const QString path = GetPrintPath(node);
    if (auto* dialog = dynamic_cast<TDialogForm*>(&screen); dialog && node.Kind() == inDialog) {
        if (!std::exchange(first, false))
            VekPrint::PrintNewPage();
        VekPrint::PrintDialogNode(*dialog, path, pageNo_, audioTrack_, bookMode);
    } else if (auto* exercise = dynamic_cast<TExerciseForm*>(&screen); exercise && node.Kind() == inExercise) {
        if (!std::exchange(first, false))
            VekPrint::PrintNewPage();
        const bool solution = VekPrint::PrintsGrammarAsSolution(node.ID());
        int track = audioTrack_;
        VekPrint::PrintExerciseNode(*exercise, path,
                                    solution ? VekPrint::ExercisePage::WithGrammar : VekPrint::ExercisePage::Whole,
                                    pageNo_, audioTrack_, false, bookMode);
        // The solution page carries its exercise's track, which the contents count once.
        if (VekPrint::PrintsSolutionPage(node.ID())) {
            VekPrint::PrintNewPage();
            VekPrint::PrintExerciseNode(*exercise, path, VekPrint::ExercisePage::Solution, pageNo_, track, true,
                                        bookMode);
        }
    } else {
        return false;
    }
    return true;
}

void TPlanPrinting::PrintResults(TResultsForm& screen)
{
    Guarded([&] {
        if (!AskForPrinter())
            return;
        // The results screen names its job as the program names its window.
        VekPrint::BeginPrintJob(FrameState().AppTitle);
        VekPrint::PrintResultsScreen(screen);
        VekPrint::EndPrintJob();
    });
}
