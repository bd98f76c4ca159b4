// Checks what the learner typed against all answers of a sentence. This is the way into the answer checker;
// README.md beside it tells how it works. A check changes nothing in the exercise data.
#pragma once

#include "answers/CheckResults.h"
#include "answers/ExerciseData.h"

struct TSentenceData;

enum class CheckOption : std::uint8_t
{
    ErrorInfo = 1,
    CorrectedText = 2,
    Exact = 4,         // a misspelt word counts as no word of the answer
    OptionalParts = 8, // the corrected sentence includes those that were not typed
    Case = 16
};
using TCheckOptions = TFlags<CheckOption>;

inline constexpr TCheckOptions EvaluationOptions{CheckOption::ErrorInfo, CheckOption::CorrectedText, CheckOption::Case};
inline constexpr TCheckOptions SolutionOptions = EvaluationOptions | CheckOption::OptionalParts;

// The typed text comes from NarrowTypedText. Gives nothing for a sentence without checking answers.
std::optional<TSentenceErrorInfo> CheckSentence(std::string_view typed, const TSentence& sentence,
                                                TCheckOptions options);
// A result for each item whose sentence exists and has answers, in item order.
// Case is reported only in a sentence that is otherwise right.
TSentencesCheckRes CheckSentences(const std::vector<TSentenceData>& items, const TSentences& sentences,
                                  TCheckOptions options);
