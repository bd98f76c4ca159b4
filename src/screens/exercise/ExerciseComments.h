// What the tutor says on the exercise screen: intros, hints on how to use the Player, and comments on a result.
#pragma once

#include "coursedata/course/Scores.h"
#include "media/tutor/VidIF.h"

struct TExercise;

// In the order of CommentPrefixes.
enum class CommentMode
{
    Plain,
    Exam,
    SentenceTraining
};

// One of the course's comments for that occasion.
void PlayComment(const QString& name, TMediaCallback done = {});
void PlayRatingComment(ScoreClass rating, CommentMode mode);
// Unless the course shows a test's result on a page of its own.
void PlayExamComment(int percent);
// Tells of the dictionary or the translation key, now and then. Returns whether it did.
bool PlayUsageHint(const TExercise& exercise);

// These give sequences for the video manager, in which an alternative that is listed twice is twice as likely.
QString GetUsageIntro(const TExercise& exercise, bool spokenGaps);
// Introduces the exercise's subject where it can.
QString GetIntro(const TExercise& exercise, bool spokenGaps, bool dontPlayHints);
// Follows GetIntro.
QString GetLevelHint(const TExercise& exercise);
