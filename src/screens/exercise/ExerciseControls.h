// Makes the control that fits an exercise's type, and fills it with the exercise.
#pragma once

#include "base/VekTypes.h"

#include <memory>

class QWidget;
class TBaseExerciseControl;
class TPlanNode;
struct TExercise;
struct TExerciseRole;

// The control is still hidden. The node, which may be null, has the results that a closing page shows.
// Throws for malformed answers or placeholders.
std::unique_ptr<TBaseExerciseControl> CreateControlFor(const TExercise& exercise, const TExerciseRole& role,
                                                       const TPlanNode* node, QWidget* parent);

// Solving an exercise of this type leaves sentences that the learner can repeat.
bool HasSolvedSentences(TExerciseType type);
