// Makes the exercise table of the sample course from its records.
#pragma once

#include "Pool.h"
#include "Source.h"

TTableWriter ExerciseTable(const std::vector<TRecord>& records, TPool& pool);
