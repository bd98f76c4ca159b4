// Where the plan needs more of the dictionary than a word's index record.
#pragma once

#include "plan/model/PlanNode.h"

#include <QStringList>

class TPropertyList;

// The words worth learning in the texts of some exercises and dialogues, and a line for each dialogue whose lines could
// not be read: why, after its caption and ID where it has a caption.
struct TWordScan
{
    std::vector<int> WordIDs;
    QStringList Unread;
};

TWordScan ScanForWords(const TNodeList& nodes);
// Adds the word, its translations and its examples to the attributes of a "word" element.
void AddWordDetails(TPropertyList& attributes, int wordID);
