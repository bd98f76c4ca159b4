#include "screens/exercise/ExerciseControls.h"

#include "base/program/CourseSettings.h"
#include "base/style/FontDefs.h"
#include "coursedata/course/ExIF.h"
#include "coursedata/course/PrjIF.h"
#include "coursedata/course/TextMarkup.h"
#include "exercises/ordering/OrderingControls.h"
#include "exercises/text/VekCtrl.h"
#include "plan/model/PlanNode.h"
#include "platform/core/StringList.h"
#include "screens/exercise/Exercise.h"
#include "screens/exercise/ExerciseTraits.h"

namespace {

using Type = TExerciseType;
using Mode = TVekControlMode;

constexpr int DefaultTabStep = 40;

enum class Feature
{
    Sentences = 1,
    Preview = 2,
    Voice = 4,
    Variant = 8
};

struct TTextKind
{
    Type ExerciseType;
    Mode ControlMode;
    TFlags<Feature> Features{};
};

constexpr TFlags<Feature> GapFeatures{Feature::Sentences, Feature::Preview, Feature::Voice};

constexpr TTextKind TextKinds[] = {
    {Type::DragDrop, Mode::DragDrop, GapFeatures | Feature::Variant},
    {Type::FillGap, Mode::FillIn, GapFeatures},
    {Type::MultipleChoice, Mode::MultipleChoice, Feature::Sentences},
    {Type::Answer, Mode::Answer, {Feature::Sentences, Feature::Preview}},
    {Type::PictureChoice, Mode::PictureChoice, {Feature::Sentences, Feature::Variant}},
    {Type::SpeechRecognition, Mode::FillIn, GapFeatures},
    {Type::Intro, Mode::Intro},
    {Type::ItemRecognition, Mode::DragDrop},
    {Type::MarkText, Mode::Marking, Feature::Sentences},
    {Type::Extro, Mode::Extro},
    {Type::VoiceCommands, Mode::FillIn},
};

const TTextKind* FindTextKind(Type type)
{
    const auto kind = std::ranges::find(TextKinds, type, &TTextKind::ExerciseType);
    return kind != std::end(TextKinds) ? kind : nullptr;
}

QStringList ExpandedLines(const TExercise& exercise, const TPlanNode* node)
{
    QString text = ExpandTextReferences(StripDoubleParenComments(exercise.MEX.join("\r\n")),
                                        ProjectInterface().GetTranslationLanguage());
    if (node && (exercise.Type == Type::Intro || exercise.Type == Type::Extro))
        text = ExpandExtroProps(text, node->Proxy);
    if (exercise.Type == Type::Extro)
        text = ExpandResultRanges(text, node ? &node->Proxy : nullptr);
    return SplitLines(text);
}

std::vector<int> TabStopsOrDefault(const TExercise& exercise)
{
    return exercise.TabStops.empty() ? std::vector{DefaultTabStep} : exercise.TabStops;
}

void ApplyOptions(TVekControl& control, const TTextKind& kind, const TExercise& exercise, const TExerciseRole& role)
{
    const auto applies = [&](Feature feature, ExerciseOption option) {
        return kind.Features.Has(feature) && exercise.Options.Has(option);
    };
    control.Mode = kind.ControlMode;
    control.ItemCodes = applies(Feature::Variant, ExerciseOption::ControlVariant);
    control.CycleChoices = kind.ControlMode == Mode::FillIn && applies(Feature::Voice, ExerciseOption::ToggleGaps);
    control.SoundItems =
        exercise.Type == Type::ItemRecognition || applies(Feature::Voice, ExerciseOption::ItemRecognition);
    control.SpeechInput = applies(Feature::Voice, ExerciseOption::SpokenGaps) && Settings().GlobalVoiceEnabled &&
                          !role.IsTest && !role.IsSentenceExercise;
    control.ItemRecognition = kind.Features.Has(Feature::Sentences) && HasSentenceRecognitionAfterSolving(exercise);
    if (applies(Feature::Preview, ExerciseOption::StaticBefore) && !role.IsSentenceExercise) {
        control.ClickInPreview = true;
        control.SetPreview(true);
        control.SetOwnCursor(ProgramCursor::Static);
    }
}

template <class Control>
std::unique_ptr<Control> Create(const TExercise& exercise, QWidget* parent)
{
    auto control = std::make_unique<Control>(parent);
    control->hide();
    control->SetBounds(exercise.Layout.Exercise);
    control->SetLanguage(exercise.Language);
    return control;
}

template <class Control>
std::unique_ptr<Control> CreateOrdering(const TExercise& exercise, std::vector<int> stops, QWidget* parent)
{
    auto control = Create<Control>(exercise, parent);
    control->SetLines(std::move(stops));
    control->LoadData(ExpandedLines(exercise, nullptr));
    return control;
}

} // namespace

bool HasSolvedSentences(TExerciseType type)
{
    const TTextKind* kind = FindTextKind(type);
    return kind && kind->Features.Has(Feature::Sentences);
}

std::unique_ptr<TBaseExerciseControl> CreateControlFor(const TExercise& exercise, const TExerciseRole& role,
                                                       const TPlanNode* node, QWidget* parent)
{
    if (const TTextKind* kind = FindTextKind(exercise.Type)) {
        auto control = Create<TVekControl>(exercise, parent);
        ApplyOptions(*control, *kind, exercise, role);
        if (!exercise.MDATA.empty())
            control->ExerciseData = ParseExerciseData(exercise.MDATA, exercise.Language);
        control->SetTabStops(TabStopsOrDefault(exercise));
        control->SetText(ExpandedLines(exercise, node));
        return control;
    }
    if (exercise.Type == Type::ScrambledSentence)
        return CreateOrdering<TScrambledArray>(exercise, TabStopsOrDefault(exercise), parent);
    if (exercise.Type == Type::ScrambledTable)
        return CreateOrdering<TScrambledTable>(exercise, exercise.TabStops, parent);

    auto control = Create<TNoneControl>(exercise, parent);
    control->SetFont(GetFont(FontId::ExerciseText));
    if (exercise.Type == Type::SentenceTraining)
        control->resize(0, 0);
    return control;
}
