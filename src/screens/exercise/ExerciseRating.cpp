#include "screens/exercise/ExerciseRating.h"

#include "exercises/control/BaseExCtrl.h"
#include "platform/core/Numbers.h"

namespace {

constexpr int FullScore = 100;
constexpr int HalfScore = 50;

bool HasOwnScore(const TExerciseResult& result)
{
    return result.Score >= 0;
}

int Percentage(const TExerciseResult& result)
{
    return HasOwnScore(result) ? result.Score : MulDiv(result.Correct, FullScore, result.Total);
}

} // namespace

ScoreClass RateExerciseResult(const TExerciseResult& result)
{
    const int percent = Percentage(result);
    if (percent == FullScore)
        return ScoreClass::Good;
    // Half of the items right is medium, but a control's own score has to be better than half.
    const bool medium = HasOwnScore(result) ? percent > HalfScore : percent >= HalfScore;
    return medium ? ScoreClass::Medium : ScoreClass::Bad;
}

std::optional<int> GetContentScore(const TExerciseResult& result)
{
    if (result.Total <= 0)
        return std::nullopt;
    if (!HasOwnScore(result) && result.Answered == 0)
        return 0;
    return std::max(Percentage(result), 0);
}
