// Which commands apply to the selected nodes.
#include "plan/model/PlanEditor.h"

#include "base/program/CourseSettings.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/dictionary/DictIF2.h"
#include "plan/model/NodeFactory.h"

namespace {

using P = TNodeProxy3;

bool IsWithin(TPlanNode& node, TNodeFlag flag)
{
    return TPlanTree::FindFlaggedAncestor(&node, flag) != nullptr;
}

bool IsCopyable(const TPlanNode& node)
{
    return node.Kind() != inCourse && node.Kind() != inQuery && node.Kind() != inTrainer &&
           !node.HasAnyFlag({&P::MyCurriculum, &P::MyExamTrainer, &P::MyExamTraining, &P::QuickCheck, &P::Review,
                             &P::MyExams, &P::Exam, &P::DictionaryMyIndexCardBoxes, &P::DictionaryIndexCardBox,
                             &P::DictionaryCompartment});
}

bool HasWordsToTakeOver(const TPlanNode& node)
{
    if (node.Kind() == inExercise)
        return !ExerciseInterface().HasOptionFlag(node.ID(), ExerciseOption::NoDictionary);
    return node.Kind() == inFolder || node.Kind() == inDialog;
}

void AddSubtreeCommands(TNodeMenuState& state, const TPlanNode& node)
{
    const bool hasAudio = HasExportableAudio(node, false);
    state.HasWords |= node.Kind() == inWord;
    state.HasPrintableScreens |=
        node.Kind() == inDialog ||
        (node.Kind() == inExercise && !IsExerciseOfType(node.Proxy, TExerciseType::SentenceTraining));
    state.AudioExport |= hasAudio;
    state.PlayerExport |= hasAudio && node.Kind() != inExercise;
}

} // namespace

bool HasExportableAudio(const TPlanNode& node, bool forTrainer)
{
    if (node.Kind() == inWord) {
        const TDictionaryInfo* entry = DictionaryInterface().FindBrowseRecord(node.ID());
        return entry && (forTrainer ? entry->HasTrainerAudio() : entry->HasAudio);
    }
    return !forTrainer &&
           (node.Kind() == inDialog ||
            (node.Kind() == inExercise && ExerciseInterface().HasOptionFlag(node.ID(), ExerciseOption::Listening)));
}

TNodeMenuState TPlanEditor::MenuState() const
{
    TNodeMenuState state;
    const TNodeList selected = plan_.SelectedNodes();
    if (selected.size() == 1)
        AddSingleNodeCommands(state, *selected.front());
    for (const TPlanNode* node : plan_.CollectSelected())
        AddSubtreeCommands(state, *node);

    const bool hasOwnExercises = plan_.FindSection(&P::CourseMyExercises) != nullptr;
    for (TPlanNode* node : selected) {
        // The trainer takes the words that the learner chose, not those somewhere in a chosen unit.
        if (node->Proxy.IsVocabulary())
            state.AudioTrainer |= node->Find([](const TPlanNode& n) { return HasExportableAudio(n, true); }) != nullptr;
        state.AddWords |= HasWordsToTakeOver(*node);
        state.Review |= node->Kind() == inWord && IsWithin(*node, &P::DictionaryMyWords);
        state.Reset |= plan_.CanReset(node);
        state.Delete |= !node->Proxy.GetReadOnly();
        state.Copy |= IsCopyable(*node) && (node->Proxy.IsVocabulary() || hasOwnExercises);
        if (!node->Proxy.IsVocabulary())
            ++(node->Proxy.GetBookmarkVisible() ? state.Bookmarked : state.Unmarked);
    }
    return state;
}

void TPlanEditor::AddSingleNodeCommands(TNodeMenuState& state, TPlanNode& node) const
{
    const TNodeProxy3& proxy = node.Proxy;
    if (node.Kind() == inFolder) {
        const bool inExams = IsWithin(*node.Parent(), &P::MyExams);
        const bool inCurricula = IsWithin(*node.Parent(), &P::MyCurriculums);
        state.NewFolder =
            ((!inExams && !inCurricula) || IsWithin(node, &P::ExamContent)) && plan_.CanDropOn(nullptr, &node);
        state.NewTest =
            state.NewFolder && !inExams && !IsWithin(node, &P::MyCurriculums) && !IsWithin(node, &P::MyExamTrainer);
    } else if (node.Kind() == inWordFolder) {
        state.LoadNode = IsWithin(node, &P::DictionaryMyWords);
        state.NewFolder = state.LoadNode || proxy.DictionaryMyIndexCardBoxes;
        state.SortWords = proxy.SortDescriptor != NeverSorted;
    }
    state.NewWord = Settings().VT && plan_.CanAddWord(&node);
    state.NewExam = proxy.MyExams;
    const bool takesNodes = !proxy.GetReadOnly() || node.HasAnyFlag({&P::CourseMyExercises, &P::DictionaryIndexCardBox,
                                                                     &P::DictionaryMyWords, &P::ExamContent});
    state.Paste =
        takesNodes && (node.Kind() == inFolder || node.Kind() == inWordFolder) && !proxy.MyExams && !proxy.Exam;
    const TPlanNode* content = node.PrevSibling();
    state.DefineExam = proxy.ExamExercises && (node.ChildCount() > 0 || (content && content->ChildCount() > 0));
}
