// Parts that the plan builds for the learner from what the course has: exams, placement tests and curricula.
#include "plan/model/SagiPlan.h"

#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/Scores.h"
#include "plan/model/NodeFactory.h"
#include "platform/core/Numbers.h"

#include <algorithm>
#include <set>

namespace {

constexpr int DefaultExerciseSeconds = 120;
constexpr int DialogSeconds = 600;
// Learning an exercise takes this much longer than answering it in an exam.
constexpr double LearningTimeFactor = 2.5;
constexpr int FewestNodesInStep = 3;
// From this place on, in percent, a course keeps its exercises however good the learner is.
constexpr int AlwaysKeptFrom = 80;
constexpr int EasyGrammarDroppedAbove = 30;

// The better the learner is in a category, the more of its early exercises are left out.
std::set<const TPlanNode*> MasteredExercises(TPlanNode& course, const TCategoryThresholds& thresholds,
                                             bool grammarLevel)
{
    const TNodeList exercises = course.Collect(IsOfKind(inExercise));
    std::set<const TPlanNode*> mastered;
    int number = 0;
    for (const TPlanNode* exercise : exercises) {
        const auto category = std::size_t(ExerciseInterface().GetCategoryIndex(exercise->ID()));
        const int threshold = category < thresholds.size() ? thresholds[category] : NoThreshold;
        const int place = MulDiv(++number, 100, int(exercises.size()));
        if (grammarLevel
                ? exercise->Proxy.Level == 1 && thresholds[int(TSkillCategory::Grammar)] > EasyGrammarDroppedAbove
                : place < std::min(threshold, AlwaysKeptFrom))
            mastered.insert(exercise);
    }
    return mastered;
}

bool IsFolderWithoutWork(const TPlanNode& node)
{
    return node.Kind() == inFolder && std::ranges::all_of(node.Children(), [](const TPlanNode* child) {
               return child->Kind() == inDialog || IsExerciseOfType(child->Proxy, TExerciseType::ItemRecognition);
           });
}

// The last node of the step that begins at the first one.
TPlanNode& EndOfStep(TPlanNode& first, const TPlanNode& course, int budget)
{
    TPlanNode* last = &first;
    double seconds = 0;
    for (int counted = 0; (seconds < budget || counted < FewestNodesInStep) && last->Next(&course);) {
        last = last->Next(&course);
        const bool isDialog = last->Kind() == inDialog;
        seconds += isDialog ? DialogSeconds : std::trunc(last->Proxy.ExamDuration * LearningTimeFactor);
        counted = isDialog ? 0 : counted + 1;
    }
    return *last;
}

// An exercise that a test times by its own duration.
bool IsTimedExercise(const TPlanNode& node)
{
    return node.Kind() == inExercise && node.Proxy.GetTestable() &&
           ExerciseInterface().GetExerciseClass(node.Proxy.ID).Has(ExerciseClass::Written);
}

void SetExerciseExamDuration(TNodeProxy3& exercise)
{
    exercise.ExamDuration = exercise.Duration != 0
                                ? exercise.Duration
                                : ExerciseInterface().GetDuration(exercise.ID, DefaultExerciseSeconds);
}

// The nodes from the first to the last, and the folders that lead to them.
std::set<const TPlanNode*> NodesOfStep(const TPlanNode& first, const TPlanNode& last)
{
    std::set<const TPlanNode*> nodes{&last};
    for (const TPlanNode* node = &first; node != &last; node = node->Next())
        nodes.insert(node);
    for (const TPlanNode* node = first.Parent(); node; node = node->Parent())
        nodes.insert(node);
    return nodes;
}

} // namespace

void TSagiPlan::UpdateExamDurations(TPlanNode& node)
{
    TNodeProxy3& proxy = node.Proxy;
    if (proxy.IsFolder() && !proxy.MyExams) {
        for (TPlanNode* child : node.Children())
            UpdateExamDurations(*child);
    } else if (IsTimedExercise(node)) {
        SetExerciseExamDuration(proxy);
    } else {
        proxy.ExamDuration = 0;
    }
    // The learner's exams keep the times chosen for them, but their exercises store none: without theirs, a test of
    // the learner's own among them would lose its clock at every load.
    if (proxy.MyExams)
        for (TPlanNode* exercise : node.Collect(IsTimedExercise))
            SetExerciseExamDuration(exercise->Proxy);
}

TPlanNode& TSagiPlan::BuildExamCopy(TPlanNode& source, TPlanNode& target, AttachMode mode,
                                    const TCategoryThresholds& thresholds, TExamPruning pruning, bool grammarLevel)
{
    const TUpdate update(*this);
    TPlanNode& copy = CopyTo(source, target, mode, CopyMode::NewFolderIDs);
    PruneExamCopy(copy, thresholds, pruning, grammarLevel);
    return copy;
}

void TSagiPlan::PruneExamCopy(TPlanNode& copy, const TCategoryThresholds& thresholds, TExamPruning pruning,
                              bool grammarLevel)
{
    const auto mastered = MasteredExercises(copy, thresholds, grammarLevel);
    DeleteBelow(copy, [&](const TPlanNode& node) { return mastered.contains(&node); });
    if (pruning.Has(ExamPruning::LoneDialogs))
        DeleteBelow(copy,
                    [](const TPlanNode& node) { return node.Kind() == inDialog && node.Parent()->ChildCount() == 1; });
    if (pruning.Has(ExamPruning::GrammarIntros))
        DeleteBelow(copy, [](const TPlanNode& node) { return IsExerciseOfType(node.Proxy, TExerciseType::Intro); });
    if (pruning.Has(ExamPruning::EmptyFolders)) {
        const auto isUseless = pruning.Has(ExamPruning::FoldersWithoutWork) ? IsFolderWithoutWork : IsEmptyFolder;
        DeleteBelow(copy, [&](const TPlanNode& node) { return node.Kind() == inConversation || isUseless(node); });
    }
    ResetSubtree(copy);
}

// What is copied from the hidden templates is shown as it will be when the plan is next loaded.
void TSagiPlan::ShowCopyOfTemplate(TPlanNode& top)
{
    for (TPlanNode* node : top.Collect()) {
        SetVisible(*node, true);
        SetDisabled(*node, false);
        node->Proxy.SetStateFlag({npsExpanded, npsTop}, false);
        ApplyNodeDisplayState(*node, false);
    }
    SetSubtreeExpanded(top, false);
    MakeFullyVisible(top);
    SetExpanded(top, true);
}

// The learner may delete the part as a whole, but not change it.
void TSagiPlan::FinishGeneratedPart(TPlanNode& top)
{
    for (TPlanNode* node : top.Collect()) {
        TNodeProxy3& proxy = node->Proxy;
        ClearNodeResults(proxy);
        proxy.Date = proxy.Elapsed = 0;
        proxy.Hidden = proxy.Disabled = proxy.Excluded = false;
        proxy.SetReadOnly(node != &top);
        UpdateNodeCaption(proxy);
    }
    ShowCopyOfTemplate(top);
    UpdateExamDurations(top);
    PropagateResults();
}

TPlanNode* TSagiPlan::CreateExamFromList(TPlanNode& anchor, const TNodeList& exercises, int seconds)
{
    const auto busy = ShowBusy();
    const TUpdate update(*this);
    const TCourseSettings& s = Settings();
    const TFolderLook look{AppCaptionExamVek, s.PictCreatedExam, s.WaveCreatedExam, s.InstructionCreatedExam,
                           s.CreatedExamIntro};
    TPlanNode& exam = AddGenerated(*anchor.Parent(), MakeFolder(inFolder, look, false), &TNodeProxy3::ExamExercises);
    for (const TPlanNode* exercise : exercises)
        CopyTo(*exercise, exam, AttachMode::AddChildLast, CopyMode::NewFolderIDs);
    for (TPlanNode* node : exam.Collect())
        node->Proxy.Test = true;
    exam.Proxy.ExamDuration = seconds;
    FinishGeneratedPart(exam);
    return &exam;
}

TPlanNode* TSagiPlan::CreateExamFromFeatures(TPlanNode& anchor, int courseID, int minutes,
                                             const TCategoryThresholds& thresholds)
{
    TPlanNode* source = FindNodeByID(courseID);
    if (!source)
        return nullptr;
    const auto busy = ShowBusy();
    const TUpdate update(*this);
    const TCourseSettings& s = Settings();
    const TFolderLook look{s.CourseOfStudyCaptionID, s.PictCourseOfStudy, s.WaveCourseOfStudy,
                           s.InstructionCourseOfStudy, s.CourseOfStudyIntro};
    TPlanNode& curriculum = AddGenerated(*anchor.Parent(), MakeFolder(inFolder, look, false));

    TExamPruning pruning{ExamPruning::LoneDialogs, ExamPruning::EmptyFolders, ExamPruning::GrammarIntros};
    pruning.Set(ExamPruning::FoldersWithoutWork, source->Proxy.LearningGoalIndex != 1);
    TPlanNode& course =
        BuildExamCopy(*source, curriculum, AttachMode::AddChildLast, thresholds, pruning, source->Proxy.GrammarFeature);
    if (minutes > 0)
        CutIntoSteps(course, curriculum, std::min(minutes, INT_MAX / SecondsPerMinute) * SecondsPerMinute);
    else
        MoveChildren(course, curriculum, course.ChildCount());
    DeleteNode(course);
    FinishGeneratedPart(curriculum);
    return &curriculum;
}

void TSagiPlan::CutIntoSteps(TPlanNode& course, TPlanNode& curriculum, int seconds)
{
    const TCourseSettings& s = Settings();
    int stepNumber = 0;
    for (TPlanNode* first = &course; first;) {
        TPlanNode& last = EndOfStep(*first, course, seconds);
        const auto nodes = NodesOfStep(*first, last);
        const TNodeTest isOutside = [&](const TPlanNode& node) { return !nodes.contains(&node); };

        TPlanNode& step = AddGenerated(
            curriculum, MakeFolder(inFolder, {.CaptionID = s.StepCaptionID, .Intro = s.CourseOfStudyIntro}, false));
        step.Proxy.CaptionIndex = ++stepNumber;
        for (const TPlanNode* child : course.Children()) {
            if (isOutside(*child))
                continue;
            TNodeProxy3& unit = CopyTo(*child, step, AttachMode::AddChildLast, CopyMode::NewFolderIDs, isOutside).Proxy;
            unit.Instruction = s.InstructionCourseOfStudyUnit;
            unit.Intro = s.CourseOfStudyIntro;
        }
        first = last.Next(&course);
    }
    DeleteBelow(curriculum, [&](const TPlanNode& node) { return &node != &course && IsEmptyFolder(node); });
}

TPlanNode* TSagiPlan::CopyToMasterCourse(TPlanNode& anchor, bool grammarOnly)
{
    const TPlanNode* master = FindMasterCourse();
    if (!master)
        return nullptr;
    const auto busy = ShowBusy();
    const TUpdate update(*this);
    TPlanNode& test = CopyTo(*master, anchor, AttachMode::InsertAfter, CopyMode::NewFolderIDs);
    test.Proxy.MasterCourse = 0;
    test.Proxy.CaptionID = Settings().EvaluationCaptionID;
    if (grammarOnly) {
        DeleteBelow(test, [&](const TPlanNode& node) {
            return node.Parent() == &test && node.Proxy.Category != SkillShortNames[int(TSkillCategory::Grammar)];
        });
    }
    FinishGeneratedPart(test);
    return &test;
}
