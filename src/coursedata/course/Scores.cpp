#include "coursedata/course/Scores.h"

#include "base/program/CourseSettings.h"

ScoreClass GetScoreClass(int score)
{
    if (score < 0)
        return ScoreClass::None;
    if (score >= Settings().GlobalResultLevel2)
        return ScoreClass::Good;
    return score >= Settings().GlobalResultLevel1 ? ScoreClass::Medium : ScoreClass::Bad;
}
