// The plan as a document, "SagiPlan.xml". A course's structure is read by the same rules.
#include "plan/model/SagiPlan.h"

#include "base/images/ImageIndex.h"
#include "base/program/CourseSettings.h"
#include "base/program/RunOptions.h"
#include "base/program/UserIDs.h"
#include "coursedata/course/AppMessageBox.h"
#include "coursedata/course/DlgIF2.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextIF.h"
#include "coursedata/course/UnitList.h"
#include "plan/model/NodeFactory.h"
#include "plan/model/NodeProperties.h"
#include "plan/model/WordCatalog.h"
#include "platform/core/Paths.h"
#include "platform/core/Streams.h"

#include <algorithm>

namespace {

// By TSagiNodeType.
constexpr std::array<std::string_view, 12> ElementNames = {"",           "",         "course",   "folder",
                                                           "dialog",     "unittext", "exercise", "word",
                                                           "wordfolder", "query",    "trainer",  "conversation"};

TSagiNodeType KindOfElement(const TUnitList& element)
{
    const auto found = std::find(ElementNames.begin() + inCourse, ElementNames.end(), element.Tag);
    if (found == ElementNames.end())
        throw Exception("Unexpected Tag!");
    return TSagiNodeType(found - ElementNames.begin());
}

void DescribeDialog(TNodeProxy3& dialog)
{
    dialog.ImageIndex = ExerciseImage::Dialog;
    // A learner's plan still loads when a later release of the course has dropped a dialogue.
    if (DialogInterface().GetBrowseRecord(dialog.ID).ID == 0)
        return;
    // A course with a dialogue without lines still opens: such a dialogue has no picture, and its screen tells why it
    // shows nothing when it is opened.
    try {
        dialog.Pict = AnsiToWide(DialogInterface().GetTrackImage(dialog.ID));
    } catch (const Exception&) {
        return;
    }
    if (!dialog.Pict.isEmpty() && ExtractFileExt(dialog.Pict).isEmpty())
        dialog.Pict += ".tif";
}

void ReadNode(TNodeProxy3& node, const TUnitList& element)
{
    PropertiesToNode(node, element.Properties);
    node.SagiNodeType = KindOfElement(element);
    if (node.CaptionID != 0)
        node.Name.clear();
    else if (!node.Name.isEmpty())
        node.SetNameStored(true);

    if (node.SagiNodeType == inCourse && node.Name.isEmpty())
        node.Name = QString(ProjectInterface().GetTitle()).replace("\r\n", " ");
    else if (node.SagiNodeType == inDialog)
        DescribeDialog(node);
    else if (node.SagiNodeType == inExercise)
        DescribeExercise(node);
}

void EnrichWords(TUnitList& element, const TPlanNode& node)
{
    if (node.Kind() == inWord)
        AddWordDetails(element.Properties, node.ID());
    for (const TPlanNode* child : node.Children())
        EnrichWords(*element.Children[child->Index()], *child);
}

// The element that the document, written from top, has for the node.
TUnitList& ElementOf(TUnitList& document, const TPlanNode& top, const TPlanNode& node)
{
    if (&node == &top)
        return document;
    return *ElementOf(document, top, *node.Parent()).Children[node.Index()];
}

LoadResult Refuse(const QString& reason = {})
{
    ShowAppMessageBox(GetAppText(AppMsgIncompatibleSagiPlan) + (reason.isEmpty() ? reason : "\n\n" + reason),
                      MessageIcon::Error);
    return LoadResult::Refused;
}

} // namespace

std::unique_ptr<TPlanNode> TSagiPlan::UnitListToNode(const TUnitList& element, bool insideTest, bool recursive) const
{
    auto node = std::make_unique<TPlanNode>(TNodeProxy3());
    ReadNode(node->Proxy, element);
    node->Proxy.Test |= insideTest;
    UpdateNodeCaption(node->Proxy);
    if (recursive) {
        for (const auto& child : element.Children)
            node->Adopt(UnitListToNode(*child, node->Proxy.Test, true));
    }
    return node;
}

LoadResult TSagiPlan::LoadPlan(TStream* stream)
{
    if (!stream || stream->Size() == 0)
        return LoadResult::Empty;
    TUnitList document;
    try {
        stream->SetPosition(0);
        document.LoadFromStream(*stream);
    } catch (const Exception& error) {
        return Refuse(error.Message());
    }
    return LoadPlan(document);
}

namespace {

bool IsPlanOfCourse(const TUnitList& document)
{
    return !document.Unfinished && document.Params.Count() != 0 && document.Tag == ElementNames[inCourse] &&
           document.Params.ReadValue("Registry") == ProjectInterface().GetProjectKey();
}

} // namespace

bool TSagiPlan::CheckPlanDocument(const TUnitList& document) const
{
    if (!IsPlanOfCourse(document))
        return Refuse(), false;
    try {
        UnitListToNode(document, false, true);
    } catch (const Exception& error) {
        return Refuse(error.Message()), false;
    }
    return true;
}

LoadResult TSagiPlan::LoadPlan(const TUnitList& document)
{
    if (!IsPlanOfCourse(document))
        return Refuse();
    std::unique_ptr<TPlanNode> course;
    try {
        const auto busy = ShowBusy();
        course = UnitListToNode(document, false, true);
    } catch (const Exception& error) {
        return Refuse(error.Message());
    }
    ReplaceTree(std::move(course), &TSagiPlan::PrepareLoadedPlan);
    storedCurrentNode_ = {document.GetCurrentParentID(), document.GetCurrentID()};
    return LoadResult::Loaded;
}

void TSagiPlan::ReplaceTree(std::unique_ptr<TPlanNode> course, void (TSagiPlan::*prepare)())
{
    const auto busy = ShowBusy();
    {
        const TScopedValue replacing(replacing_, true);
        const TUpdate update(*this);
        DeleteChildren(Root());
        Attach(std::move(course), Root());
        (this->*prepare)();
    }
    storedCurrentNode_ = {};
    records_.clear();
    saveRequested_ = false;
    recordedRevision_ = Revision();
    PlanReplaced();
}

void TSagiPlan::PrepareLoadedPlan()
{
    for (TPlanNode* node : Root().Collect()) {
        ApplyNodeDisplayState(*node, false);
        ReserveUserID(node->ID());
    }
    DisableTemplates();
    FindVocabularySections();
    UpdateCompartmentNumbers();
    ComputeDerivedValues();
    if (TPlanNode* extro = FindFirstExtroExercise())
        ShowExtroResults(*extro);
    RefillResultsFolders();
}

void TSagiPlan::ComputeDerivedValues()
{
    RecomputeWordNodes();
    UpdateExamDurations(*GetFirstPlanNode());
    PropagateResults();
}

void TSagiPlan::NodeToElement(TUnitList& element, TPlanNode& node, bool noChildren, bool compact)
{
    if (node.Kind() < inCourse || node.Kind() > inConversation)
        throw Exception("Unexpected node type!");
    node.Proxy.SetExpanded(node.IsExpanded());
    node.Proxy.SetTop(&node == TopNode());

    element.Tag = ElementNames[node.Kind()];
    if (compact)
        element.Properties.WriteValue("ID", std::to_string(unsigned(node.ID())));
    else
        NodeToProperties(node.Proxy, element.Properties);
    if (node.Kind() == inCourse)
        WriteCourseExtras(element, node);
    if (noChildren || compact)
        return;
    for (TPlanNode* child : node.Children())
        NodeToElement(element.AddChild(), *child);
}

// These are for the portal, which reads the plan without knowing the course.
void TSagiPlan::WriteCourseExtras(TUnitList& element, const TPlanNode& course) const
{
    const TCategoryFolderResultWrapper results = SumCategories(course);
    for (int index = int(TSkillCategory::Grammar); index <= int(TSkillCategory::Writing); ++index) {
        const auto category = TSkillCategory(index);
        const auto write = [&](CategoryResultField field, int value) {
            element.Properties.WriteValue(CategoryResultPropName(category, field), std::to_string(value));
        };
        write(CategoryResultField::AvailableCount, results.GetCategory(category).AvailableCount);
        write(CategoryResultField::ResultCount, results.GetCategory(category).ResultCount);
        write(CategoryResultField::ResultSum, results.GetCategory(category).ResultSum);
    }
    if (Settings().TestMode || Settings().HelpPath.startsWith("CEF", Qt::CaseInsensitive)) {
        if (const TPlanNode* extro = FindFirstExtroExercise(); extro && extro->Proxy.Elapsed >= 1)
            element.Properties.WriteValue("TestDone", "True");
    }
}

void TSagiPlan::BuildPlanDocument(TUnitList& document)
{
    NodeToElement(document, GetFirstPlanNode() ? *GetFirstPlanNode() : Root());
    document.SetRuntime(true);
    document.Params.WriteValue("Registry", ProjectInterface().GetProjectKey());
    // Saving the whole plan drops the change files, and must not lose the place that they had recorded.
    if (RunOptions().PlanDeltaFiles && storedCurrentNode_ != TPlanNodeKey()) {
        document.SetCurrentParentID(storedCurrentNode_.ParentID);
        document.SetCurrentID(storedCurrentNode_.ID);
    }
}

void TSagiPlan::SavePlanToStream(TStream& stream, bool enrich)
{
    const auto busy = ShowBusy();
    TUnitList document;
    BuildPlanDocument(document);
    TPlanNode* top = GetFirstPlanNode();
    if (enrich && top) {
        if (const TPlanNode* myWords = top->Find([](const TPlanNode& node) { return node.Proxy.DictionaryMyWords; }))
            EnrichWords(ElementOf(document, *top, *myWords), *myWords);
    }
    document.SaveToStream(stream);
}
