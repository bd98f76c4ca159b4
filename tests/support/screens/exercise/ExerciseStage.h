// The exercise screen on a screen stage: the exercise table with the columns that the screen reads, and the screen
// opened on an exercise as the plan opens it.
#pragma once

#include "screens/exercise/Exercise.h"
#include "support/screens/ScreenStage.h"

// "_EX"; a row gives its columns in this order: ID EXTYPE MEX$ MDATA$ OPTIONFLAGS GRAMMAR EXERCISELANGUAGE
// INSTRUCTION, the bounds of the exercise (EXX EXY EXW EXH), of the grammar (GRX ...) and of the picture (IMGX ...),
// IMAGE$ TABS$ TRACKS$, and more that the screens read less often.
TTableWriter ExerciseTable();

// Patches the tables into the course and reads its texts and exercises again.
void LoadExercises(TScreenStage& stage, const TContainerWriter& tables);

// Opens the screen on an exercise of the unit, which the plan then shows whole.
TExerciseForm& OpenExercise(TScreenStage& stage, int unit, int id);
