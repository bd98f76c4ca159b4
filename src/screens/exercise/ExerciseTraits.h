// What an exercise's type and options say about how it is worked, and which help topic explains that.
#pragma once

#include <QString>

struct TExercise;

bool HasVoiceCommands(const TExercise& exercise);
bool HasVoiceItems(const TExercise& exercise);
// Its result is a pronunciation score.
bool IsScoredBySpeech(const TExercise& exercise);
bool HasSentenceRecognitionAfterSolving(const TExercise& exercise);
// It has answers to check from the start.
bool IsCheckable(const TExercise& exercise);

enum class ExercisePhase
{
    Preview,
    Working,
    Solved
};

struct THelpTopic
{
    QString Keyword;
    QString Context;
};

// Both are empty for a type without a topic.
THelpTopic GetExerciseHelpTopic(const TExercise& exercise, ExercisePhase phase);
