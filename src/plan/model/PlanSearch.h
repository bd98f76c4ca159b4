// Finds nodes of the plan by words of their captions, exercises, grammar texts, translations and notes.
#pragma once

#include "plan/model/PlanNode.h"

// The terms are separated by commas or blanks, and one in double quotes may contain blanks. All must occur.
// Disabled nodes never match.
bool NodeMatchesSearch(const TPlanNode& node, const QString& terms, bool wholeWords);
