// Words read from a dictionary file become a new word folder at the top of the learner's words.
#pragma once

#include "plan/model/PlanNode.h"

#include <functional>
#include <vector>

class TSagiPlan;

// Null, and no change, without a section for the learner's words.
TPlanNode* AddImportedWordFolder(TSagiPlan& plan, const std::vector<int>& wordIDs,
                                 const std::function<void()>& onProgress = {});
