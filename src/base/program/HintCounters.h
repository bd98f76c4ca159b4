// Keeps the tutor from nagging: each kind of hint is given a few times in a run, and no more once the learner has
// used what it is about.
#pragma once

#include "base/VekTypes.h"

#include <vector>

// Uses up one showing.
bool ShouldShowHint(THintType hint);
// One of those that have a showing left, which it uses up; hintNothing when there is none.
THintType PickRandomHint(const std::vector<THintType>& hints);
void EnableHintOnce(THintType hint);
void DisableHint(THintType hint);
void ResetHintCounters();
