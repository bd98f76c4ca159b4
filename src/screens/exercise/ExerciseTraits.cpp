#include "screens/exercise/ExerciseTraits.h"

#include "base/program/CourseSettings.h"
#include "coursedata/course/ExIF.h"

using enum TExerciseType;

bool HasVoiceCommands(const TExercise& exercise)
{
    return exercise.Options.Has(ExerciseOption::VoiceCommands) || exercise.Type == VoiceCommands;
}

bool HasVoiceItems(const TExercise& exercise)
{
    return exercise.Options.Has(ExerciseOption::ItemRecognition) || exercise.Type == ItemRecognition;
}

bool IsScoredBySpeech(const TExercise& exercise)
{
    return exercise.Type == SpeechRecognition ||
           exercise.Options.HasAll({ExerciseOption::SentenceRecognition, ExerciseOption::NothingToSolve});
}

bool HasSentenceRecognitionAfterSolving(const TExercise& exercise)
{
    return exercise.Options.Has(ExerciseOption::SentenceRecognition) &&
           (exercise.Options.Has(ExerciseOption::NothingToSolve) || !Settings().NoSentenceRecognitionOnSolved);
}

bool IsCheckable(const TExercise& exercise)
{
    switch (exercise.Type) {
    case SentenceTraining:
    case SpeechRecognition:
    case Intro:
    case ItemRecognition:
    case Extro:
    case VoiceCommands:
        return false;
    default:
        return !exercise.Options.HasAny(
            {ExerciseOption::StaticBefore, ExerciseOption::NothingToSolve, ExerciseOption::VoiceCommands});
    }
}

THelpTopic GetExerciseHelpTopic(const TExercise& exercise, ExercisePhase phase)
{
    const TCourseSettings& settings = Settings();
    if (phase == ExercisePhase::Preview)
        return {"TStaticBefore", settings.HelpContextStaticBefore};
    if (HasVoiceCommands(exercise))
        return {"TVocaro", settings.HelpContextVocaro};
    if (phase == ExercisePhase::Solved && HasSentenceRecognitionAfterSolving(exercise))
        return {"TSentenceRecognition", settings.HelpContextSentenceRecognition};
    if (phase == ExercisePhase::Solved)
        return {"TListening", settings.HelpContextListening};
    if (exercise.Type == FillGap && exercise.Options.Has(ExerciseOption::ToggleGaps))
        return {"TFillTextToggle", settings.HelpContextFillTextToggle};

    const std::map<TExerciseType, THelpTopic> topics = {
        {DragDrop, {"TDragDrop", settings.HelpContextDragDrop}},
        {FillGap, {"TFillText", settings.HelpContextFillText}},
        {MultipleChoice, {"TMultipleChoice", settings.HelpContextMultipleChoice}},
        {Answer, {"TAnswer", settings.HelpContextAnswer}},
        {ScrambledSentence, {"TScrambledSentence", settings.HelpContextScrambledSentence}},
        {ScrambledTable, {"TScrambledTable", settings.HelpContextScrambledTable}},
        {SentenceTraining, {"TSentenceTraining", settings.HelpContextSentenceTraining}},
        {PictureChoice, {"TPictureChoice", settings.HelpContextPictureChoice}},
        {SpeechRecognition, {"TSpeechRecognition", settings.HelpContextSpeechRecognition}},
        {Intro, {"", settings.HelpContextIntro}},
        {ItemRecognition, {"TItemRecognition", settings.HelpContextItemRecognition}},
        {MarkText, {"TMarkText", settings.HelpContextMarkText}},
        {Extro, {"", settings.HelpContextExtro}},
    };
    const auto topic = topics.find(exercise.Type);
    return topic != topics.end() ? topic->second : THelpTopic{};
}
