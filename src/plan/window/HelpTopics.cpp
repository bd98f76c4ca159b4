#include "plan/window/HelpTopics.h"

#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "plan/model/PlanTree.h"
#include "platform/core/StringList.h"

namespace {

using P = TNodeProxy3;

constexpr int ShowingsPerTopic = 3;
// As a node's own help tip: no topic in this place.
constexpr const char* NoTopic = "*";

void Fill(TStringCycle& cycle, const QStringList& topics)
{
    cycle.RepeatCount = ShowingsPerTopic;
    cycle.SetText(JoinLines(topics));
    cycle.RemoveStrings(JoinLines(SplitCommaText(Settings().HelpTipExcludes)));
}

QStringList FeatureTopics()
{
    QStringList topics{"Calibrate"};
    if (!Settings().NoTranslations)
        topics << "TTranslate";
    topics << "Calibrate";
    if (!Settings().VT && !Settings().BusinessStyle)
        topics << "TMyExercises"
               << "TestOverview";
    topics << "Netzine"
           << "Print"
           << "Calibrate";
    if (Settings().VirtualClassroom)
        topics << "TVirtualClassroom";
    if (FrameState().WordFolderPresent)
        topics << "TVocabularyFunction";
    return topics;
}

bool IsWithin(TPlanNode& node, TNodeFlag flag)
{
    return TPlanTree::FindFlaggedAncestor(&node, flag) != nullptr;
}

QString FolderHowTo(TPlanNode& folder)
{
    if (IsWithin(folder, &P::MyCurriculums))
        return "TCoursePlannerHowTo";
    if (folder.Proxy.CourseMyExercises)
        return "TMyExercises";
    if (IsWithin(folder, &P::MyExams))
        return "TExamHowTo";
    return folder.Proxy.QuickCheck ? "TQuickCheck" : folder.Proxy.Review ? "TReview" : folder.Proxy.Test ? "TTest" : "";
}

QString HowToTopic(TPlanNode& node, const QString& helpKeyword)
{
    switch (node.Kind()) {
    case inFolder:
        return FolderHowTo(node);
    case inDialog:
        return "TDialogHowTo";
    case inExercise:
        return node.Proxy.Test ? "TTestHowTo" : helpKeyword.isEmpty() ? "" : "TExerciseHowTo";
    case inWord:
    case inWordFolder:
        return "TVocabularyHowTo";
    case inQuery:
        return "TCoursePlannerHowTo";
    case inConversation:
        return "TConversationHowTo";
    default:
        return {};
    }
}

} // namespace

THelpTopics::THelpTopics()
{
    Fill(windowTopics_, {"TWindows", "TNavigation", "TNavigationVocaro"});
    Fill(tipTopics_, {"TSPHowTo", "TSPContent", "TSPUsage"});
    Fill(featureTopics_, FeatureTopics());
}

QString THelpTopics::SubjectTopic(TPlanNode& node, const QString& helpKeyword)
{
    const TNodeProxy3& proxy = node.Proxy;
    if (proxy.IsVocabulary())
        return IsWithin(node, &P::DictionaryMyIndexCardBoxes) ? "IndexCardbox"
               : node.Kind() == inWord                        ? "TMyWords"
                                                              : "WordFolder";
    switch (node.Kind()) {
    case inDialog:
        return proxy.Interactive ? "TInteractiveDialog" : "TDialog";
    case inExercise:
        return helpKeyword;
    case inQuery:
        return "TCoursePlanner";
    case inConversation:
        return "TConversation";
    case inCourse:
    case inFolder:
        break;
    default:
        return {};
    }
    if (IsWithin(node, &P::MyCurriculums))
        return "TCoursePlanner";
    if (IsWithin(node, &P::MyExams))
        return "TExam";
    if (proxy.Review && !proxy.QuickCheck)
        return "TExerciseHowTo";
    return proxy.QuickCheck || proxy.Test ? "TTestHowTo" : windowTopics_.Next();
}

QStringList THelpTopics::TopicsFor(TPlanNode& node, const QString& helpKeyword, bool nodeMenuShown)
{
    const auto choose = [&](const char* property, const std::function<QString()>& usual) {
        QString topic = TPlanTree::GetNodePropText(&node, property);
        if (topic.isEmpty())
            topic = usual();
        return topic.isEmpty() ? TPlanTree::GetInheritedPropText(&node, property) : topic;
    };
    const bool isVocabulary = node.Proxy.IsVocabulary();
    QStringList topics{
        choose("HelpTip1", [&] { return HowToTopic(node, helpKeyword); }),
        choose("HelpTip2", [&] { return SubjectTopic(node, helpKeyword); }),
        choose("HelpTip3",
               [&] { return nodeMenuShown  ? "TSPContextMenu"
                            : isVocabulary ? "TSPVocabulary"
                                           : tipTopics_.Next(); }),
        choose("HelpTip4", [&] { return isVocabulary ? "TVocabularyExport" : featureTopics_.Next(); })};
    if (topics.first().isEmpty() && node.Proxy.IsFolder() && !Settings().BusinessStyle)
        topics.first() = "TTopLevel";
    if (!Settings().HelpPaneNoVideos)
        topics << choose("HelpTip5", [&] { return Settings().VT && isVocabulary ? NoTopic : "TGuidedTour"; });

    topics.removeIf([](const QString& topic) { return topic.isEmpty() || topic == NoTopic; });
    topics.removeDuplicates();
    return topics;
}
