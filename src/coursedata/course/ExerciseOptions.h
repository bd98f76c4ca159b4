// The bits of an exercise's OPTIONFLAGS, and what follows from them for its scores.
#pragma once

#include "base/VekTypes.h"
#include "platform/core/Flags.h"

#include <cstdint>

enum class ExerciseOption : std::uint32_t
{
    ImmediatePlayback = 1u << 0, // starts as if solved
    NothingToSolve = 1u << 2,    // with SentenceRecognition, a sentence exercise
    ControlVariant = 1u << 3,    // of drag and drop, and of picture choice
    ToggleGaps = 1u << 4,
    SentenceRecognition = 1u << 5,
    VoiceCommands = 1u << 6,
    ItemRecognition = 1u << 7,
    SpokenGaps = 1u << 10,
    StaticBefore = 1u << 12, // the text is shown first, the exercise after a click
    SpokenOnly = 1u << 13,
    Listening = 1u << 14, // has audio of its own, which is numbered in print and exported
    NoPictureFading = 1u << 15,
    NoDictionary = 1u << 16,
    TestPool = 1u << 20,
    ReadingComprehension = 1u << 21,
    NoStaticGrammar = 1u << 22, // the grammar is a command instead of a panel
    GrammarInCourseLanguage = 1u << 23
};
using TExerciseOptions = TFlags<ExerciseOption>;

// Written exercises get a content score, spoken ones a pronunciation score.
enum class ExerciseClass : std::uint8_t
{
    Written = 1,
    Spoken = 2
};
using TExerciseClass = TFlags<ExerciseClass>;

TExerciseClass GetExerciseClass(TExerciseOptions options, TExerciseType type);
