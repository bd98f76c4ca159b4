// From what a control has counted to the rating that the tutor comments on and the score that the plan keeps.
#pragma once

#include "coursedata/course/Scores.h"

#include <optional>

struct TExerciseResult;

ScoreClass RateExerciseResult(const TExerciseResult& result);
// Nothing when there was nothing to answer.
std::optional<int> GetContentScore(const TExerciseResult& result);
