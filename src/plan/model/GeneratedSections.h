// The sections that a course only names, and that a new plan fills from the course's catalogues.
#pragma once

#include "plan/model/PlanNode.h"

class TSagiPlan;

// Exercises by content, intention, grammar and pronunciation feature.
void BuildFeatureSections(TSagiPlan& plan);
// Words by language level and by topic, and then the global dictionary of all words in the plan.
void BuildWordSections(TSagiPlan& plan);
// The scrambled sentences, for speaking practice.
void BuildSentenceSection(TSagiPlan& plan);

// Spreads more than groupSize children over numbered folders. Returns those, or else the node itself.
TNodeList SplitIntoGroups(TSagiPlan& plan, TPlanNode& node, int groupSize);
