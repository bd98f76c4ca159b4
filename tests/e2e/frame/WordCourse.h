// The tiny course's word folders, and the learner's own dictionary that a course with them keeps ("VT").
#pragma once

#include "coursedata/course/UnitList.h"
#include "support/containers/TableWriter.h"

#include <QString>

#include <string>
#include <vector>

namespace WordCourse {

// Node IDs below 200 would be taken for result codes.
inline constexpr int WordFolder = 1300;
inline constexpr int MyWords = 1310;
inline constexpr int CardBoxes = 1320;
inline constexpr int AllWords = 1340;

// The course's "Words" folder: the learner's words, the card boxes, level A1 and all words.
std::string WordsFolder();
// "word0", "word1" and "word2", with column types that the learner's copy can take. The first has a sound.
TTableWriter Dictionary();
constexpr char FirstWordSound[] = "WORD0.WAV";

// The folder of the learner's copy of the dictionary, as the Player has left it under the home folder; empty while
// there is none.
QString LearnersDictionaryFolder();
// The word nodes of a stored plan that the dictionary stored in that folder lacks, or the course's where the folder
// holds none.
std::vector<int> WordsMissingFromTheDictionary(TUnitList& plan, const QString& dictionaryFolder);

} // namespace WordCourse
