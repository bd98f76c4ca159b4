// Classes and rounding of scores, which are percentages, and of learning times.
#pragma once

// The values are the digits of the "\R" code with which texts show a rating.
enum class ScoreClass
{
    None,
    Good,
    Medium,
    Bad
};

// By the course's two result levels; a negative value is no score.
ScoreClass GetScoreClass(int score);

constexpr int RoundScore(int percent)
{
    constexpr int Full = 100, FullFrom = 80, Half = 50;
    return percent >= FullFrom ? Full : percent >= Half ? Half : 0;
}

inline constexpr int SecondsPerMinute = 60;

constexpr int ConvertSecondsMinutes(int value, bool toMinutes)
{
    return toMinutes ? value / SecondsPerMinute : value * SecondsPerMinute;
}

constexpr int RoundUpToMinute(int seconds)
{
    return seconds % SecondsPerMinute < 1 ? seconds : (seconds / SecondsPerMinute + 1) * SecondsPerMinute;
}
