// A new plan: the course's structure, with the sections that are generated around it.
#include "plan/model/SagiPlan.h"

#include "base/program/AppTexts.h"
#include "base/program/CourseSettings.h"
#include "base/program/FrameState.h"
#include "base/program/UserIDs.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/UnitList.h"
#include "plan/model/GeneratedSections.h"
#include "plan/model/NodeFactory.h"
#include "platform/core/Format.h"

using P = TNodeProxy3;

void TSagiPlan::BuildFromCourse(const TUnitList* course)
{
    if (course && course->Tag == "course")
        ReplaceTree(UnitListToNode(*course, false, !Settings().IgnoreCourseStructure), &TSagiPlan::PrepareBuiltPlan);
}

void TSagiPlan::PrepareBuiltPlan()
{
    TPlanNode& course = *GetFirstPlanNode();
    for (const TPlanNode* node : course.Collect())
        ReserveUserID(node->ID());
    DisableTemplates();
    if (TPlanNode* repository = FindSection(&P::Repository); repository && repository != &course)
        DeleteNode(*repository);
    ChooseBranch();
    MarkSections();

    BuildFeatureSections(*this);
    BuildWordSections(*this);
    AddIndexCardBox(true);
    AddExam(true);
    AddCurriculum(true);
    AddExamTraining(true);
    BuildSentenceSection(*this);

    SetSubtreeExpanded(course, false);
    for (TPlanNode* node : course.Collect())
        ApplyNodeDisplayState(*node, true);
    for (TPlanNode* node : course.Collect(HasFlag(&P::InitShuffled)))
        ShuffleChildren(*node);
    FindVocabularySections();
    AssignSortDescriptors();
    ComputeDerivedValues();
    SetExpanded(course, true);
}

void TSagiPlan::DisableTemplates()
{
    TPlanNode* templates = FindSection(&P::Templates);
    for (TPlanNode* node : templates ? templates->Collect() : TNodeList()) {
        SetVisible(*node, false);
        SetDisabled(*node, true);
    }
}

void TSagiPlan::ChooseBranch()
{
    for (const TBranch& branch : Settings().BranchList) {
        TPlanNode* node = FindNodeByID(branch.NodeID);
        if (!node || node == GetFirstPlanNode())
            throw Exception(Format("Branch %d not found!", branch.NodeID));
        if (branch.NodeID == FrameState().SelectedBranch)
            MoveChildren(*node, *node->Parent(), node->ChildCount());
        DeleteNode(*node);
    }
}

void TSagiPlan::MarkSections()
{
    for (TPlanNode* node : Root().Collect()) {
        TNodeProxy3& proxy = node->Proxy;
        if (node->Kind() == inFolder) {
            proxy.Test |= proxy.QuickCheck || proxy.ExamExercises;
            proxy.Disabled |= proxy.QuickCheck;
            proxy.Hidden |= proxy.Review && !proxy.QuickCheck;
        }
        proxy.Hidden |= IsExerciseOfType(proxy, TExerciseType::Extro);
    }
    for (TPlanNode* quickCheck : Root().Collect(HasFlag(&P::QuickCheck)))
        FillQuickCheck(*quickCheck);
}

void TSagiPlan::FindVocabularySections()
{
    dictionaryFolder_ = Root().Find(IsOfKind(inWordFolder));
    globalDictionary_ = FindSection(&P::DictionaryGlobal);
}

void TSagiPlan::AssignSortDescriptors()
{
    for (TPlanNode* folder : Root().Collect(IsOfKind(inWordFolder))) {
        const bool keepsOrder =
            folder == DictionaryFolder() || folder->Proxy.DictionaryIndexCardBox ||
            folder->Proxy.DictionaryCompartment ||
            (FindFlaggedAncestor(folder, &P::DictionaryContentFeature) && !folder->Find(IsOfKind(inWord)));
        folder->Proxy.SortDescriptor = keepsOrder ? NeverSorted : SortByCaption;
        ApplySortDescriptor(*folder);
    }
}

void TSagiPlan::ApplyNodeDisplayState(TPlanNode& node, bool initial)
{
    const TUpdate update(*this);
    TNodeProxy3& proxy = node.Proxy;
    const TNodeProxy3& parent = node.Parent()->Proxy;
    if (node.Kind() == inFolder && (proxy.WordFolder || parent.WordFolder || parent.SagiNodeType == inWordFolder))
        proxy.SagiNodeType = inWordFolder;
    if (node.Kind() == inFolder && (proxy.ResultsFolder || proxy.HideEmptyFolder))
        SetVisible(node, !proxy.ResultsFolder && node.ChildCount() > 0);
    // This comes first, so that no locked folder starts out open.
    if (proxy.Excluded || proxy.Disabled)
        SetDisabled(node, true);
    if (initial) {
        SetExpanded(node, proxy.InitExpanded && !proxy.InitCollapsed);
        proxy.SetTestable(proxy.IsVocabulary() || !ExerciseInterface().IsTest(proxy.ID));
    }
    if (proxy.Hidden)
        SetVisible(node, false);
    if (proxy.GetExpanded())
        SetExpanded(node, true);
    if (proxy.GetTop())
        SetTopNode(&node);
}

TPlanNode& TSagiPlan::AddGenerated(TPlanNode& parent, TNodeProxy3 proxy, TNodeFlag flag)
{
    if (flag)
        proxy.*flag = true;
    UpdateNodeCaption(proxy);
    return AddChild(parent, std::move(proxy));
}

TPlanNode* TSagiPlan::AddIndexCardBox(bool readOnly)
{
    TPlanNode* section = FindSection(&P::DictionaryMyIndexCardBoxes);
    if (!section)
        return nullptr;
    const TUpdate update(*this);
    const TCourseSettings& s = Settings();
    const TFolderLook boxLook{AppCaptionIndexCardBox, s.PictIndexCardBox, s.WaveIndexCardBox,
                              s.InstructionIndexCardBox};
    TPlanNode& box = AddGenerated(*section, MakeFolder(inWordFolder, boxLook, readOnly), &P::DictionaryIndexCardBox);
    box.Proxy.SortDescriptor = SortByCaption;
    for (int i = 0; i < CompartmentCount; ++i) {
        const TFolderLook look{AppCaptionCompartment1 + i, s.PictCompartments[i], s.WaveCompartments[i],
                               s.InstructionCompartment};
        AddGenerated(box, MakeFolder(inWordFolder, look, true), &P::DictionaryCompartment).Proxy.SortDescriptor =
            NeverSorted;
    }
    SetSubtreeExpanded(box, true);
    return &box;
}

TPlanNode* TSagiPlan::AddExam(bool readOnly)
{
    TPlanNode* section = FindSection(&P::MyExams);
    if (!section)
        return nullptr;
    const TUpdate update(*this);
    const TCourseSettings& s = Settings();
    const TFolderLook examLook{AppCaptionExamVek, s.PictExam, s.WaveExam, s.InstructionExam, s.ExamIntro};
    const TFolderLook contentLook{AppCaptionExamContentVek, s.PictExamContent, s.WaveExamContent,
                                  s.InstructionExamContent};
    const TFolderLook exercisesLook{AppCaptionExamExercisesVek, s.PictExamExercises, s.WaveExamExercises,
                                    s.InstructionExamExercises};

    TPlanNode& exam = AddGenerated(*section, MakeFolder(inFolder, examLook, readOnly), &P::Exam);
    TNodeProxy3& content = AddGenerated(exam, MakeFolder(inFolder, contentLook, true), &P::ExamContent).Proxy;
    content.StopResultPropagation = content.StopTimePropagation = true;
    AddGenerated(exam, MakeFolder(inFolder, exercisesLook, true), &P::ExamExercises).Proxy.Test = true;
    SetSubtreeExpanded(exam, true);
    return &exam;
}

TPlanNode* TSagiPlan::AddCurriculum(bool readOnly)
{
    TPlanNode* section = FindSection(&P::MyCurriculums);
    if (!section)
        return nullptr;
    const TUpdate update(*this);
    const TCourseSettings& s = Settings();
    const TFolderLook look{s.MyCourseOfStudyCaptionID, s.PictMyCourseOfStudy, s.WaveMyCourseOfStudy,
                           s.InstructionMyCourseOfStudy};
    const TFolderLook goalLook{s.LearningGoalCaptionID, s.PictLearningGoal, s.WaveLearningGoal, 0, s.LearningGoalIntro};
    TPlanNode& curriculum = AddGenerated(*section, MakeFolder(inFolder, look, readOnly), &P::MyCurriculum);
    AddGenerated(curriculum, MakeFolder(inQuery, goalLook, true));
    return &curriculum;
}

TPlanNode* TSagiPlan::AddExamTraining(bool readOnly)
{
    TPlanNode* section = FindSection(&P::MyExamTrainer);
    if (!section)
        return nullptr;
    const TUpdate update(*this);
    const TCourseSettings& s = Settings();
    const TFolderLook look{s.MyExamTrainingCaptionID, s.PictMyExamTraining, s.WaveMyExamTraining,
                           s.InstructionMyExamTraining, s.MyExamTrainingIntro};
    const TFolderLook trainerLook{s.MyExamTrainingSettingCaptionID, s.PictMyExamTrainingSetting,
                                  s.WaveMyExamTrainingSetting};
    TPlanNode& training = AddGenerated(*section, MakeFolder(inFolder, look, readOnly), &P::MyExamTraining);
    AddGenerated(training, MakeFolder(inTrainer, trainerLook, true));
    return &training;
}
