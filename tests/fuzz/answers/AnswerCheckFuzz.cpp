// The input is a typed sentence on the first line, and the data text of an exercise on the lines behind it.
#include "answers/AnswerCheck.h"
#include "answers/Punctuation.h"

#include <algorithm>
#include <cstdlib>

namespace {

void CheckWithinBounds(std::string_view typed, const TSentence& sentence, TCheckOptions options)
{
    const auto result = CheckSentence(typed, sentence, options);
    if (!result)
        return;
    if (result->Corrected.size() > MaxAnswerLength ||
        result->Positions.empty() != (result->Category == CheckCategory::Terrific))
        std::abort();
    for (const TErrorPosInfo& error : result->Positions) {
        if (error.Position < 0 || error.Length < 0 || error.Position + error.Length > int(typed.size()))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view typed = input.substr(0, input.find('\n'));
    TMDataField reader(size % 2 ? LANG_FRENCH : LANG_GERMAN);
    reader.SetTextFormat(true);
    try {
        const TExerciseData exercise = reader.Parse(input.substr(std::min(typed.size() + 1, input.size())));
        for (int index = 0; index < exercise.Sentences.Count(); ++index) {
            CheckWithinBounds(typed, exercise.Sentences[index], EvaluationOptions);
            CheckWithinBounds(typed, exercise.Sentences[index], SolutionOptions | CheckOption::Exact);
        }
    } catch (const EParserError&) {
        // Refusing a text is fine,
    } catch (const EMatchInfo&) {
        // and so is refusing an answer with too many choices of punctuation.
    }
    return 0;
}
