#include "plan/model/SagiPlan.h"

#include "base/BFMisc.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/UserIDs.h"
#include "coursedata/course/ConvIF.h"
#include "coursedata/course/DlgIF2.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "coursedata/dictionary/DictIF2.h"
#include "platform/core/Format.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Numbers.h"

#include <QTimer>

#include <algorithm>

namespace {

QString ExerciseCaption(const TNodeProxy3& exercise)
{
    QString caption = exercise.Name.isEmpty() ? ExerciseInterface().GetHeadline(exercise.ID) : exercise.Name;
    if (!caption.contains(u'['))
        return caption;
    return ExpandExtroProps(ExpandTextReferences(caption, ProjectInterface().GetTranslationLanguage()), exercise);
}

QString BuildCaption(const TNodeProxy3& node, TLanguage language)
{
    if (node.CaptionID != 0)
        return TextpoolInterface().GetText(node.CaptionID, language, true);
    switch (node.SagiNodeType) {
    case inExercise:
        return ExerciseCaption(node);
    case inWord:
        return IsUserRangeID(node.ID) ? node.Name : DictionaryInterface().GetWord(node.ID);
    case inDialog:
        return node.Name.isEmpty() ? DialogInterface().GetBrowseRecord(node.ID).Title : node.Name;
    case inConversation:
        return node.Name.isEmpty() ? ConversationInterface().GetBrowseRecord(node.ID).Title : node.Name;
    default:
        return node.Name;
    }
}

TApplicationState ScreenKindOf(const TNodeProxy3& node)
{
    switch (node.SagiNodeType) {
    case inCourse:
    case inFolder:
        return node.ResultsFolder ? asResults : asFolder;
    case inDialog:
        return asDialog;
    case inExercise:
        return asExercise;
    case inWordFolder:
        return asWordFolder;
    case inWord:
        return asWordBrowse;
    case inQuery:
        return asQuery;
    case inTrainer:
        return asTrainer;
    case inConversation:
        return asConversation;
    default:
        return asNone;
    }
}

} // namespace

TSagiPlan::TSagiPlan(IPlanHost& host) : host_(host), captionLanguage_(ProjectInterface().GetTranslationLanguage()) {}

TSagiPlan::~TSagiPlan() = default;

void TSagiPlan::SetCaptionLanguage(TLanguage language)
{
    if (std::exchange(captionLanguage_, language) == language)
        return;
    const TUpdate update(*this);
    for (TPlanNode* node : Root().Collect())
        UpdateNodeCaption(node->Proxy);
}

void TSagiPlan::UpdateNodeCaption(TNodeProxy3& proxy, TLanguage language)
{
    proxy.CaptionText = BuildCaption(proxy, language);
}

QString TSagiPlan::FormatProxyCaption(const TNodeProxy3& proxy, TCaptionFlags flags)
{
    QString text = proxy.CaptionText.isEmpty() ? proxy.Name : proxy.CaptionText;
    if (proxy.CaptionNumber > 0)
        text = Format("%d - %s", proxy.CaptionNumber, text);
    if (!proxy.CaptionPrefix.isEmpty() && flags.Has(CaptionFlag::Prefix))
        text = Format(flags.Has(CaptionFlag::PrefixWithStop) ? "%s. %s" : "%s - %s", proxy.CaptionPrefix, text);
    if (proxy.CaptionIndex > 0)
        text = Format(flags.Has(CaptionFlag::SixDigitIndex) ? "%s %.6d" : "%s %d", text, proxy.CaptionIndex);
    return proxy.SagiNodeType == inWord || flags.Has(CaptionFlag::KeepSuperscripts) ? text : RemoveSuperscripts(text);
}

QString TSagiPlan::GetNodeCaption(const TPlanNode* node, TCaptionFlags flags)
{
    return node ? FormatProxyCaption(node->Proxy, flags) : QString();
}

TApplicationState TSagiPlan::GetScreenKind(int& parentID, int& id) const
{
    const TPlanNode* node = FindNode(parentID, id);
    if (!node)
        node = GetFirstPlanNode();
    if (!node)
        return asNone;
    parentID = node->Key().ParentID;
    id = node->ID();
    return ScreenKindOf(node->Proxy);
}

void TSagiPlan::OpenNode(TPlanNode* node)
{
    if (!node)
        return;
    TFrameState& frame = FrameState();
    const TApplicationState screen = ScreenKindOf(node->Proxy);
    if (screen == asNone)
        return ShowMessage(AnsiToWide(StateDisplayName(frame.ApplicationState)));
    frame.TargetParentID = node->Key().ParentID;
    frame.TargetNodeID = node->ID();
    frame.TargetState = screen;
    opening_ = true;
    host_.GoToTarget();
}

void TSagiPlan::OpenNodeByKey(int parentID, int id)
{
    OpenNode(FindNode(parentID, id));
}

void TSagiPlan::RebuildScreenOf(const std::vector<const TPlanNode*>& nodes) const
{
    ICourseScreen* screen = CurrentScreen();
    const TPlanNode* shown = screen ? FindNode(screen->NodeKey()) : nullptr;
    if (shown && std::ranges::find(nodes, shown) != nodes.end())
        screen->Rebuild();
}

void TSagiPlan::SelectOnly(TPlanNode& node)
{
    const TUpdate update(*this, PlanChange::Selection);
    ClearSelection();
    SetSelected(node, true);
    SetFocusedNode(&node);
}

void TSagiPlan::SelectNode(int parentID, int id)
{
    FollowShownNode(parentID, id, true);
}

void TSagiPlan::FollowShownNode(int parentID, int id, bool select)
{
    const TUpdate update(*this);
    TPlanNode* node = FindNode(parentID, id);
    if (node) {
        if (select && !node->IsSelected()) {
            SelectOnly(*node);
            CollapseToNode(node);
        }
        ExpandAncestors(*node);
        if (select)
            ScrollToNode(*node, Scroll::IntoView);
        WriteSelectDeltas(parentID, id);
    }
    NodeShown(node);
}

void TSagiPlan::CollapseToNode(TPlanNode* node)
{
    if (!CompactView && !Settings().AutoCollapseSP)
        return;
    const TUpdate update(*this);
    SetSubtreeExpanded(Root(), false);
    if (!node)
        return;
    SetFocusedNode(node);
    SetSelected(*node, true);
    SetExpanded(*node, true);
    ScrollToNode(*node, Scroll::IntoView);
}

void TSagiPlan::MakeOnlySelected(TPlanNode& node)
{
    SelectOnly(node);
    QTimer::singleShot(0, &eventContext_,
                       [this, handle = TNodeHandle(&node)] { CourseBuilderTreeChange(handle.Get()); });
}

void TSagiPlan::CourseBuilderTreeChange(TPlanNode* node)
{
    if (!node || node != FocusedNode() || !node->IsSelected() || SelectedNodes().size() > 1 || selectionSyncDepth_ > 0)
        return;
    // A node that the learner chose while no screen is up is opened once the next one is.
    if (!CurrentScreen()) {
        openChosen_ = chosenInTransit_.Get() == node;
        return;
    }
    const TPlanNodeKey shown = CurrentScreen()->NodeKey();
    // The screen may ask the learner, and anything can happen while it does.
    const TNodeHandle wanted(node);
    if (node->Key() != shown && !CurrentScreen()->CanLeave())
        return SelectNode(shown.ParentID, shown.ID);
    if (GetNodeKey(wanted.Get()) != shown)
        OpenNode(wanted.Get());
    CollapseToNode(wanted.Get());
}

bool TSagiPlan::IsInTransit()
{
    return opening_ || !CurrentScreen();
}

void TSagiPlan::TakeChoice()
{
    if (selectionSyncDepth_ > 0 || !IsInTransit())
        return;
    chosenInTransit_ = TNodeHandle(FocusedNode());
    openChosen_ = false;
}

void TSagiPlan::ScreenShown(int parentID, int id)
{
    opening_ = false;
    TPlanNode* chosen = std::exchange(chosenInTransit_, {}).Get();
    const bool keepsChoice = chosen && selectionSyncDepth_ == 0 && chosen == FocusedNode() && chosen->IsSelected() &&
                             chosen->Key() != TPlanNodeKey{parentID, id};
    FollowShownNode(parentID, id, !keepsChoice);
    if (keepsChoice && std::exchange(openChosen_, false)) {
        QTimer::singleShot(0, &eventContext_,
                           [this, handle = TNodeHandle(chosen)] { CourseBuilderTreeChange(handle.Get()); });
    }
}

void TSagiPlan::ShowCurrentItem()
{
    TPlanNode* node = CurrentScreen() ? FindNode(CurrentScreen()->NodeKey()) : nullptr;
    if (!node)
        return;
    const TUpdate update(*this);
    SelectOnly(*node);
    ScrollToNode(*node, Scroll::IntoView);
}

QString BuildTrainerFilter(const QString& source)
{
    const int categories = StrToIntDef(source.section(u'|', 1, 1), 0);
    return Format("%s|%d|%d|%s|%d|%s", source.section(u'|', 0, 0), categories, 0, "False", 0, "False");
}
