#include "base/program/HintCounters.h"

#include "platform/core/Clock.h"

#include <array>

namespace {

using TShowings = std::array<int, hintExerciseDictionary + 1>;

constexpr TShowings InitialShowings()
{
    TShowings showings{};
    showings.fill(3);
    showings[hintExerciseErrorBubble] = 1;
    return showings;
}

constinit TShowings showingsLeft = InitialShowings();

} // namespace

bool ShouldShowHint(THintType hint)
{
    int& left = showingsLeft.at(hint);
    if (left == 0)
        return false;
    --left;
    return true;
}

THintType PickRandomHint(const std::vector<THintType>& hints)
{
    std::vector<THintType> candidates;
    for (const THintType hint : hints)
        if (showingsLeft.at(hint) > 0)
            candidates.push_back(hint);
    if (candidates.empty())
        return hintNothing;
    const THintType chosen = candidates.at(Random(int(candidates.size())));
    --showingsLeft[chosen];
    return chosen;
}

void EnableHintOnce(THintType hint)
{
    showingsLeft.at(hint) = 1;
}

void DisableHint(THintType hint)
{
    showingsLeft.at(hint) = 0;
}

void ResetHintCounters()
{
    showingsLeft = InitialShowings();
}
