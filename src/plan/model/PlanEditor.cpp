#include "plan/model/PlanEditor.h"

#include "base/program/CourseSettings.h"
#include "base/program/UserIDs.h"
#include "coursedata/course/AppMessageBox.h"
#include "coursedata/course/Scores.h"
#include "coursedata/course/TextIF.h"
#include "coursedata/course/UnitList.h"
#include "coursedata/dictionary/DictIF2.h"
#include "plan/model/NodeFactory.h"
#include "plan/model/NodeProperties.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"

#include <algorithm>

namespace {

using P = TNodeProxy3;
using TUpdate = TPlanTree::TUpdate;

std::vector<TNodeHandle> Handles(const TNodeList& nodes)
{
    return {nodes.begin(), nodes.end()};
}

// The selected nodes that do not lie below another selected one.
TNodeList TopmostSelected(const TSagiPlan& plan)
{
    TNodeList nodes;
    for (TPlanNode* node : plan.SelectedNodes()) {
        if (nodes.empty() || !nodes.back()->Contains(node))
            nodes.push_back(node);
    }
    return nodes;
}

void WriteSubtree(TUnitList& element, const TPlanNode& node)
{
    NodeToProperties(node.Proxy, element.Properties, true);
    for (const TPlanNode* child : node.Children())
        WriteSubtree(element.AddChild("node"), *child);
}

std::unique_ptr<TPlanNode> ReadSubtree(const TUnitList& element)
{
    auto node = std::make_unique<TPlanNode>(TNodeProxy3());
    PropertiesToNode(node->Proxy, element.Properties);
    if (node->Kind() < inCourse)
        throw Exception("Unexpected node type!");
    for (const auto& child : element.Children)
        node->Adopt(ReadSubtree(*child));
    return node;
}

AttachMode AttachModeFor(const TPlanNode& target, DropPlace place)
{
    if (place == DropPlace::Above)
        return AttachMode::InsertBefore;
    const bool takesChildren = target.Proxy.IsFolder() || target.Kind() == inWordFolder;
    return place == DropPlace::On && takesChildren ? AttachMode::AddChildLast : AttachMode::InsertAfter;
}

void InventScores(TNodeProxy3& node, bool fullMarks)
{
    const auto invent = [&](int count, int& sum, int& available) {
        if (count < 1)
            return;
        const int score = fullMarks ? 100 : Random(100);
        sum = node.SagiNodeType == inWord ? RoundScore(score) : score;
        available = 1;
        constexpr int DaysBack = 60;
        node.Date = std::floor(Now()) - Random(DaysBack) + double(Random(SecsPerDay)) / SecsPerDay;
    };
    invent(node.ContentResultCount, node.ContentResultSum, node.ContentAvailableCount);
    invent(node.PronunciationResultCount, node.PronunciationResultSum, node.PronunciationAvailableCount);
    invent(node.DictationResultCount, node.DictationResultSum, node.DictationAvailableCount);
    if (node.SagiNodeType == inExercise && node.Test)
        node.SetDone(true);
}

int InventSeconds(const TNodeProxy3& node)
{
    if (node.SagiNodeType == inDialog)
        return 8 * SecondsPerMinute + Random(4 * SecondsPerMinute);
    return std::max(0, Random(SecondsPerMinute) + int(2.5 * node.ExamDuration) - SecondsPerMinute / 2);
}

} // namespace

TPlanNode* TPlanEditor::FirstSelected() const
{
    const TNodeList selected = plan_.SelectedNodes();
    return selected.empty() ? nullptr : selected.front();
}

void TPlanEditor::NewFolder()
{
    TPlanNode* node = FirstSelected();
    if (!node || Settings().ReadOnlySP || node->Kind() == inWord)
        return;
    const TUpdate update(plan_);
    if (node->Proxy.MyExamTrainer)
        ShowInSection(plan_.AddExamTraining(false));
    else if (node->Proxy.MyCurriculums)
        ShowInSection(plan_.AddCurriculum(false));
    else if (node->Proxy.MyExams)
        ShowInSection(plan_.AddExam(false));
    else if (node->Kind() == inWordFolder)
        AddWordFolder(*node);
    else
        AddFolder(*node, false);
    plan_.SetExpanded(*node, true);
}

// An exam, a curriculum or a training goes into its section, wherever the learner asked for it; nothing is opened.
void TPlanEditor::ShowInSection(const TPlanNode* added) const
{
    if (added)
        plan_.RebuildScreenOf({added->Parent()});
}

TPlanNode* TPlanEditor::AddFolder(TPlanNode& parent, bool isTest, const QString& name)
{
    if (Settings().ReadOnlySP || !parent.Proxy.IsFolder() || !plan_.CanDropOn(nullptr, &parent))
        return nullptr;
    const TUpdate update(plan_);
    TNodeProxy3 proxy = MakeNamedNode(inFolder, isTest ? AppCaptionNewTest : AppCaptionNew);
    if (!name.isEmpty())
        proxy.Name = Format("«%s»", name);
    proxy.Test = isTest || plan_.FindFlaggedAncestor(&parent, &P::Test);
    proxy.SetGrayed(plan_.FindFlaggedAncestor(&parent, &P::ExamContent));
    TPlanNode& folder = plan_.InsertRecorded(parent, std::move(proxy));
    plan_.PropagateResults();
    plan_.SetExpanded(parent, true);
    plan_.OpenNode(&parent);
    return &folder;
}

void TPlanEditor::AddWordFolder(TPlanNode& parent)
{
    if (parent.Proxy.DictionaryMyIndexCardBoxes) {
        plan_.AddIndexCardBox(false);
    } else if (plan_.FindFlaggedAncestor(&parent, &P::DictionaryMyWords)) {
        TNodeProxy3 folder = MakeNamedNode(inWordFolder, AppCaptionNew);
        folder.SortDescriptor = SortByCaption;
        plan_.InsertRecorded(parent, std::move(folder));
        plan_.ApplySortDescriptor(parent);
    }
    // The selection that stays on the folder opens nothing.
    plan_.RebuildScreenOf({&parent});
}

bool TPlanEditor::CanRename(const TPlanNode& node)
{
    return !Settings().ReadOnlySP && !node.Proxy.GetReadOnly() &&
           (node.Kind() == inFolder || node.Kind() == inWordFolder);
}

void TPlanEditor::Rename(TPlanNode& node, const QString& name)
{
    if (!CanRename(node) || Trim(name).isEmpty())
        return;
    const TUpdate update(plan_);
    node.Proxy.CaptionText.clear();
    node.Proxy.Name = name;
    node.Proxy.SetNameStored(true);
    node.Proxy.CaptionID = node.Proxy.CaptionIndex = 0;
    plan_.RecordProperties(node);
    plan_.RebuildScreenOf({node.Parent()});
}

bool TPlanEditor::ConfirmDeletion(const TNodeList& nodes) const
{
    const QString question =
        Format(GetAppText(nodes.size() == 1 ? AppMsgDelItem1 : AppMsgDelItem2), plan_.GetNodeCaption(nodes.front()));
    return ShowAppMessageBox(question, MessageIcon::Question, MessageButtons::YesNoCancel) == MessageButton::Yes;
}

void TPlanEditor::DeleteSelected()
{
    // The question names what the learner selected, though only what is the learner's own goes.
    const TNodeList selected = plan_.SelectedNodes();
    TNodeList nodes = selected;
    std::erase_if(nodes, [](const TPlanNode* node) { return node->Proxy.GetReadOnly() || node->Depth() == 0; });
    const std::vector<TNodeHandle> handles = Handles(nodes);
    if (nodes.empty() || Settings().ReadOnlySP || !ConfirmDeletion(selected) || !handles.front().Get())
        return;

    const TUpdate update(plan_);
    const TNodeHandle parent = handles.front().Get()->Parent();
    for (const TNodeHandle& handle : handles) {
        TPlanNode* node = handle.Get();
        if (!node)
            continue;
        if (TPlanNode* trainer = node->PrevSibling();
            trainer && node->Proxy.ExamExercises && node->Parent()->Proxy.MyExamTraining) {
            trainer->Proxy.TrainerData = BuildTrainerFilter(trainer->Proxy.TrainerData);
            plan_.RecordProperties(*trainer);
        }
        node->Kind() == inWord ? DeleteWord(*node) : plan_.DeleteRecorded(*node);
    }
    plan_.PropagateResults();
    if (parent.Get()) {
        plan_.MakeOnlySelected(*parent.Get());
        plan_.RebuildScreenOf({parent.Get()});
    }
}

// A word takes its copies along: those in the same box or, from the global dictionary, all of the learner's.
void TPlanEditor::DeleteWord(TPlanNode& word)
{
    const int id = word.ID();
    const bool isGlobal = word.Parent()->Proxy.DictionaryGlobal;
    const TPlanNode* ownBox = plan_.FindFlaggedAncestor(&word, &P::DictionaryIndexCardBox);
    TUniqueProxyNodeList boxesToRefill;
    TNodeList copies = plan_.FindNodesByID(id);
    std::erase_if(copies, [&](TPlanNode* copy) {
        const TPlanNode* box = plan_.FindFlaggedAncestor(copy, &P::DictionaryIndexCardBox);
        const bool goes =
            isGlobal ? box || plan_.FindFlaggedAncestor(copy, &P::DictionaryMyWords) : box && box == ownBox;
        return copy->Kind() != inWord || !(goes || copy == &word);
    });
    for (TPlanNode* copy : copies) {
        if (copy->Parent()->Proxy.DictionaryCompartment)
            boxesToRefill.Add(copy->Parent()->Parent());
        plan_.DeleteRecorded(*copy);
    }
    for (TPlanNode* box : boxesToRefill.Nodes())
        plan_.RefillIndexCardBox(box);
    if (isGlobal && IsUpperRangeID(id))
        DictionaryInterface().DeleteEntry(id);
}

void TPlanEditor::SetBookmarks(bool insert)
{
    TNodeList nodes = plan_.SelectedNodes();
    std::erase_if(nodes, [&](const TPlanNode* node) {
        return node->Proxy.IsVocabulary() || node->Proxy.GetBookmarkVisible() == insert;
    });
    const std::vector<TNodeHandle> handles = Handles(nodes);
    const auto hasText = [](const TPlanNode* node) { return !node->Proxy.BookmarkText.isEmpty(); };
    const bool keepTexts = !insert && std::ranges::any_of(nodes, hasText) &&
                           ShowAppMessageBox(GetAppText(AppMsgRemoveTextNote), MessageIcon::Question,
                                             MessageButtons::YesNoCancel) != MessageButton::Yes;

    const TUpdate update(plan_);
    bool changed = false;
    for (const TNodeHandle& handle : handles) {
        if (!handle.Get() || (keepTexts && hasText(handle.Get())))
            continue;
        TNodeProxy3& node = handle.Get()->Proxy;
        node.SetBookmarkVisible(insert);
        node.SetBookmarkCollapsed(false);
        node.BookmarkText.clear();
        node.BookmarkDate = insert ? Now() : 0;
        node.BookmarkLeft = node.BookmarkTop = node.BookmarkWidth = node.BookmarkHeight = 0;
        plan_.RecordProperties(*handle.Get());
        changed = true;
    }
    plan_.PropagateResults();
    if (changed && plan_.CurrentScreen())
        plan_.CurrentScreen()->InitializeForm();
}

void TPlanEditor::RevealBookmarks()
{
    const TUpdate update(plan_);
    for (TPlanNode* node : plan_.Root().Collect([](const TPlanNode& n) { return n.Proxy.GetBookmarkVisible(); }))
        plan_.MakeFullyVisible(*node);
}

std::string TPlanEditor::SaveSelection() const
{
    TUnitList nodes("nodes");
    for (const TPlanNode* node : TopmostSelected(plan_))
        WriteSubtree(nodes.AddChild("node"), *node);
    return nodes.SaveToBytes();
}

void TPlanEditor::PasteIntoNode(std::string_view nodes)
{
    TPlanNode* target = FirstSelected();
    if (!target || Settings().ReadOnlySP)
        return;
    TUnitList document;
    document.LoadFromBytes(nodes);
    std::vector<std::unique_ptr<TPlanNode>> sources;
    sources.reserve(document.Children.size());
    for (const auto& element : document.Children)
        sources.push_back(ReadSubtree(*element));

    const TUpdate update(plan_);
    plan_.SetFocusedNode(target);
    for (const auto& source : sources)
        plan_.CopyNode(*source, *target, AttachMode::AddChildLast);
    FinishArrival(*target);
    plan_.OpenNode(target);
}

bool TPlanEditor::CanDrag(const TPlanNode& node)
{
    return !Settings().ReadOnlySP && !TSagiPlan::IsLockedNode(node) && node.Kind() != inCourse &&
           node.Kind() != inUnitText;
}

bool TPlanEditor::AcceptsDrop(const TPlanNode& target)
{
    const TNodeProxy3& node = target.Proxy;
    if (Settings().ReadOnlySP)
        return false;
    if (node.IsVocabulary())
        return !node.DictionaryMyIndexCardBoxes && !target.Parent()->Proxy.DictionaryIndexCardBox;
    return (!node.GetReadOnly() && !node.MyExams && !node.Exam) || node.CourseMyExercises || node.ExamContent;
}

bool TPlanEditor::HasSelectedReadOnlyOrGlobal() const
{
    return std::ranges::any_of(plan_.SelectedNodes(), [](const TPlanNode* node) {
        return node->Proxy.GetReadOnly() || node->Parent()->Proxy.DictionaryGlobal;
    });
}

void TPlanEditor::DropSelection(TPlanNode& target, DropPlace place, bool isCopy)
{
    if (!AcceptsDrop(target))
        return;
    isCopy |= HasSelectedReadOnlyOrGlobal();
    const TUpdate update(plan_);
    const AttachMode mode = AttachModeFor(target, place);
    TNodeList nodes = TopmostSelected(plan_);
    // Each goes directly behind the target, so the last must go first for the order to be kept.
    if (mode == AttachMode::InsertAfter)
        std::ranges::reverse(nodes);
    bool focusedMoved = false;
    std::vector<TNodeHandle> leftFolders;
    for (TPlanNode* node : nodes) {
        if (node->Contains(&target))
            continue;
        TPlanNode* from = node->Parent();
        if (isCopy)
            plan_.CopyNode(*node, target, mode);
        else if (CanDrag(*node) && plan_.MoveNode(*node, target, mode)) {
            focusedMoved |= node->Contains(plan_.FocusedNode());
            leftFolders.emplace_back(from);
        }
    }
    TPlanNode& arrival = *plan_.NewParent(target, mode);
    FinishArrival(arrival);
    if (focusedMoved)
        return plan_.OpenNode(plan_.FocusedNode());
    std::vector<const TPlanNode*> changed{&arrival};
    for (const TNodeHandle& folder : leftFolders)
        changed.push_back(folder.Get());
    plan_.RebuildScreenOf(changed);
}

void TPlanEditor::FinishArrival(TPlanNode& target)
{
    FixExamContent(target);
    plan_.RecomputeWordNodes();
    if (target.Proxy.DictionaryIndexCardBox) {
        plan_.RefillIndexCardBox(&target);
        plan_.ApplySortDescriptor(target);
    }
    plan_.UpdateExamDurations(target.IsRoot() ? *target.FirstChild() : target);
    plan_.PropagateResults();
}

// An exam's content is only the pool from which its exercises are drawn.
void TPlanEditor::FixExamContent(TPlanNode& node)
{
    TPlanNode* content = plan_.FindFlaggedAncestor(&node, &P::ExamContent);
    if (!content)
        return;
    plan_.DeleteBelow(*content, [](const TPlanNode& n) { return n.Kind() == inDialog || n.Kind() == inConversation; });
    for (TPlanNode* member : content->Collect()) {
        member->Proxy.SetGrayed(true);
        if (member->Kind() == inExercise)
            member->Proxy.SetDone(true);
    }
    plan_.RecordWholePlan();
}

void TPlanEditor::SelectSameKind()
{
    const TPlanNode* first = FirstSelected();
    if (!first)
        return;
    const TUpdate update(plan_);
    plan_.ClearSelection();
    for (TPlanNode* sibling : first->Parent()->Children())
        plan_.SetSelected(*sibling, sibling->Kind() == first->Kind() && sibling->IsVisible() && !sibling->IsDisabled());
}

void TPlanEditor::SelectWordFrom(const QString& text)
{
    const TPlanNode* focused = plan_.FocusedNode();
    if (!focused)
        return;
    for (TPlanNode* word : focused->Parent()->Children()) {
        if (word->Kind() == inWord && word->IsVisible() &&
            CompareWordCaptions(plan_.GetNodeCaption(word), text, Qt::CaseSensitive) >= 0)
            return plan_.MakeOnlySelected(*word);
    }
}

void TPlanEditor::FillDemoResults(bool fullMarks)
{
    const TUpdate update(plan_);
    for (TPlanNode* node : plan_.CollectSelected()) {
        if (node->Kind() == inWord || node->Kind() == inExercise)
            InventScores(node->Proxy, fullMarks);
        node->Proxy.Elapsed = InventSeconds(node->Proxy);
    }
    plan_.RecomputeWordNodes();
    plan_.PropagateResults();
    plan_.RecordWholePlan();
}

void TPlanEditor::ClearSelectedTimes()
{
    const TUpdate update(plan_);
    for (TPlanNode* node : plan_.CollectSelected())
        node->Proxy.Elapsed = 0;
    plan_.RecomputeWordNodes();
    plan_.PropagateResults();
    plan_.RecordWholePlan();
}
