// Where the plan needs more of the dictionary than a word's index record.
#pragma once

#include "plan/model/PlanNode.h"

class TPropertyList;

// The IDs of the words worth learning in the texts of those exercises and dialogues.
std::vector<int> ScanForWords(const TNodeList& nodes);
// Adds the word, its translations and its examples to the attributes of a "word" element.
void AddWordDetails(TPropertyList& attributes, int wordID);
